/*
 * Checks ReadUninstallerOptions and UninstallerExitCode. Whole command lines are parsed the way
 * the process does, through SplitWindowsCommandLine with the path switch names, so a path value
 * containing spaces is tested as one value.
 */
#include "uninstaller/uninstaller_options.h"

#include <string>

#include "base/command_line.h"
#include "deploy/deploy_switches.h"
#include "gtest/gtest.h"

namespace uninstaller {
namespace {

UninstallerOptions Read(const std::wstring& line) {
  return ReadUninstallerOptions(base::CommandLine(
      base::CommandLine::SplitWindowsCommandLine(line, deploy::PathSwitchNames())));
}

// The entry's quiet command with what a deployment tool adds to it.
TEST(UninstallerOptionsTest, QuietCommandWithDeploymentSwitches) {
  // The log path holds a space and non-ASCII text, and the test expects it to be kept whole. No
  // problems are expected, since every switch here is one the uninstaller accepts.
  const UninstallerOptions options =
      Read(L"\"C:\\Program Files\\Orvane\\Vela\\VelaUninst.exe\" /S /NoRestart "
           L"/ExitCodes=msi /log=C:\\部署 日志\\uninst.log");
  EXPECT_TRUE(options.silent);
  EXPECT_TRUE(options.no_restart);
  EXPECT_EQ(deploy::ExitCodeStyle::kMsi, options.exit_codes);
  EXPECT_EQ(L"C:\\部署 日志\\uninst.log", options.log_file);
  EXPECT_TRUE(options.problems.empty());
}

TEST(UninstallerOptionsTest, SilentInEverySpelling) {
  // Covers upper and lower case as well as slash, dash and double-dash prefixes.
  for (const wchar_t* line : {L"u.exe /S", L"u.exe /s", L"u.exe -S", L"u.exe --s"}) {
    SCOPED_TRACE(testing::Message() << line);
    EXPECT_TRUE(Read(line).silent);
  }
  const UninstallerOptions plain = Read(L"u.exe");
  EXPECT_FALSE(plain.silent);
  EXPECT_EQ(deploy::ExitCodeStyle::kDefault, plain.exit_codes);
  EXPECT_TRUE(plain.log_file.empty());
}

TEST(UninstallerOptionsTest, SetupOnlySwitchesAreNamedAsIgnored) {
  const UninstallerOptions options = Read(L"u.exe /S /dir=C:\\x /suppressmsgboxes");
  // /S is accepted, while /dir and /suppressmsgboxes belong to the setup, so exactly two problem
  // lines result.
  ASSERT_EQ(2u, options.problems.size());
  for (const std::string& problem : options.problems)
    EXPECT_NE(std::string::npos, problem.find("the uninstaller ignores it")) << problem;
}

TEST(UninstallerOptionsTest, ExitCodesByStyle) {
  struct Case {
    ExitCode code;
    int by_default;
    int msi;
  } const cases[] = {
      {kExitRemoved, 0, 0},
      {kExitDeclined, 1, 1602},
      {kExitNothingToDo, 2, 1605},
      {kExitIncomplete, 3, 1603},
  };
  // Each row checks both styles: the default codes equal the enum values, and the MSI column
  // matches the mapping.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    EXPECT_EQ(c.by_default, UninstallerExitCode(c.code, deploy::ExitCodeStyle::kDefault));
    EXPECT_EQ(c.msi, UninstallerExitCode(c.code, deploy::ExitCodeStyle::kMsi));
  }
}

}  // namespace
}  // namespace uninstaller
