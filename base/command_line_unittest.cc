#include "base/command_line.h"

#include "gtest/gtest.h"

namespace base {
namespace {

TEST(CommandLineTest, WindowsSwitchSyntax) {
  const CommandLine command_line({L"setup.exe", L"/s", L"-NI", L"--test",
                                  L"--v=1", L"/vmodule=task*=2,x=3",
                                  L"plain", L"-", L"/=odd"});
  EXPECT_EQ(L"setup.exe", command_line.GetProgram());
  EXPECT_TRUE(command_line.HasSwitch("s"));
  EXPECT_TRUE(command_line.HasSwitch("NI"));
  EXPECT_TRUE(command_line.HasSwitch("test"));
  EXPECT_EQ("1", command_line.GetSwitchValueASCII("v"));
  // The value starts after the first "=" and may hold more of them.
  EXPECT_EQ("task*=2,x=3", command_line.GetSwitchValueASCII("vmodule"));
  EXPECT_EQ(5u, command_line.GetSwitches().size());
  EXPECT_EQ((CommandLine::StringVector{L"plain", L"-", L"/=odd"}),
            command_line.GetArgs());
}

TEST(CommandLineTest, SwitchNamesAreMatchedExactly) {
  const CommandLine command_line({L"setup.exe", L"/S", L"/ni"});
  EXPECT_FALSE(command_line.HasSwitch("s"));
  EXPECT_FALSE(command_line.HasSwitch("NI"));
  EXPECT_TRUE(command_line.HasSwitch("S"));
  EXPECT_EQ(L"", command_line.GetSwitchValue("missing"));
}

TEST(CommandLineTest, DoubleDashEndsSwitches) {
  const CommandLine command_line({L"setup.exe", L"/s", L"--", L"/test"});
  EXPECT_TRUE(command_line.HasSwitch("s"));
  EXPECT_FALSE(command_line.HasSwitch("test"));
  EXPECT_EQ(CommandLine::StringVector{L"/test"}, command_line.GetArgs());
}

TEST(CommandLineTest, SplitsLikeTheCRuntime) {
  struct Case {
    const wchar_t* text;
    CommandLine::StringVector expected;
  } const cases[] = {
      {L"setup.exe /s", {L"setup.exe", L"/s"}},
      {L"\"C:\\Program Files\\setup.exe\" /s  -NI",
       {L"C:\\Program Files\\setup.exe", L"/s", L"-NI"}},
      {L"a.exe \"two words\" x\"y z\"w", {L"a.exe", L"two words", L"xy zw"}},
      {L"a.exe \\\\\"quoted\\\\\"", {L"a.exe", L"\\quoted\\"}},
      {L"a.exe \\\"literal", {L"a.exe", L"\"literal"}},
      {L"a.exe C:\\dir\\ next", {L"a.exe", L"C:\\dir\\", L"next"}},
      {L"a.exe \"\"", {L"a.exe", L""}},
      {L"\"C:\\a b\\x.exe\"", {L"C:\\a b\\x.exe"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.text);
    EXPECT_EQ(c.expected, CommandLine::SplitWindowsCommandLine(c.text));
  }
}

}  // namespace
}  // namespace base
