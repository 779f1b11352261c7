/*
 * Tests ReadDeploySwitches on command lines split the way start-up splits them, with
 * PathSwitchNames so unquoted paths keep their blanks. It covers names in any case and with every
 * accepted prefix, lines without any deployment switch, and the help question mark. It also covers
 * each kind of value that is left at its default with exactly one problems line.
 */
#include "deploy/deploy_switches.h"

#include <string>
#include <vector>

#include "base/command_line.h"
#include "gtest/gtest.h"

namespace deploy {
namespace {

DeploySwitches Read(const std::wstring& line) {
  return ReadDeploySwitches(base::CommandLine(
      base::CommandLine::SplitWindowsCommandLine(line, PathSwitchNames())));
}

TEST(DeploySwitchesTest, NamesIgnoreCaseAndPathsKeepBlanks) {
  // Mixes the /, - and -- prefixes with several letter cases; none of them may raise a problem.
  const DeploySwitches switches =
      Read(L"setup.exe /S /NoRestart -SUPPRESSMSGBOXES --ExitCodes=MSI "
           L"/Log=D:\\部署 日志\\setup.log /RESULT=D:\\out\\r.json "
           L"/Dir=C:\\部署 测试\\Vela 2013");
  EXPECT_EQ(L"C:\\部署 测试\\Vela 2013", switches.install_dir);
  EXPECT_EQ(L"D:\\部署 日志\\setup.log", switches.log_file);
  EXPECT_EQ(L"D:\\out\\r.json", switches.result_file);
  EXPECT_TRUE(switches.no_restart);
  EXPECT_TRUE(switches.suppress_msg_boxes);
  EXPECT_EQ(ExitCodeStyle::kMsi, switches.exit_codes);
  EXPECT_FALSE(switches.show_help);
  EXPECT_TRUE(switches.problems.empty());
}

TEST(DeploySwitchesTest, NoSwitchesChangeNothing) {
  // /s, /NI and /test are not deployment switches, so every field keeps its default and nothing is
  // reported.
  const DeploySwitches switches = Read(L"setup.exe /s /NI /test");
  EXPECT_TRUE(switches.install_dir.empty());
  EXPECT_TRUE(switches.log_file.empty());
  EXPECT_TRUE(switches.result_file.empty());
  EXPECT_FALSE(switches.no_restart);
  EXPECT_FALSE(switches.suppress_msg_boxes);
  EXPECT_FALSE(switches.show_help);
  EXPECT_EQ(ExitCodeStyle::kDefault, switches.exit_codes);
  EXPECT_TRUE(switches.problems.empty());
}

TEST(DeploySwitchesTest, HelpIsAskedWithAQuestionMark) {
  EXPECT_TRUE(Read(L"setup.exe /?").show_help);
  EXPECT_TRUE(Read(L"setup.exe -?").show_help);
}

// What cannot be taken is left at its default and said in the log.
TEST(DeploySwitchesTest, UnusableValuesAreProblems) {
  struct Case {
    const wchar_t* line;
    const char* problem_part;
  } const cases[] = {
      {L"setup.exe /exitcodes=win", "only \"msi\" is known"},
      {L"setup.exe /exitcodes", "only \"msi\" is known"},
      {L"setup.exe /dir=", "/dir= has no value"},
      {L"setup.exe /log= /s", "/log= has no value"},
      {L"setup.exe /norestart=yes", "takes no value"},
      {L"setup.exe /dir=C:\\a /DIR=C:\\b", "more than once"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.line);
    const DeploySwitches switches = Read(c.line);
    EXPECT_EQ(ExitCodeStyle::kDefault, switches.exit_codes);
    ASSERT_EQ(1u, switches.problems.size());
    EXPECT_NE(std::string::npos, switches.problems[0].find(c.problem_part))
        << switches.problems[0];
  }
  // The defaults left behind: an empty /dir= keeps the folder empty, while a flag given a value is
  // still set.
  EXPECT_TRUE(Read(L"setup.exe /dir=").install_dir.empty());
  EXPECT_TRUE(Read(L"setup.exe /norestart=yes").no_restart);
}

}  // namespace
}  // namespace deploy
