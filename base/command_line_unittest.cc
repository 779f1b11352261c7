/*
 * Tests argv parsing into switches and arguments, and both Windows splitters: the C-runtime rules,
 * and the variant that keeps blanks in the values of named switches. Tables of lines and expected
 * items drive the splitter tests, with each case traced by its text.
 */
#include "base/command_line.h"

#include <string>
#include <vector>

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
  // There are five switches: s, NI, test, v and vmodule. "-" is too short to be a switch, and
  // "/=odd" has no name.
  EXPECT_EQ(5u, command_line.GetSwitches().size());
  EXPECT_EQ((CommandLine::StringVector{L"plain", L"-", L"/=odd"}),
            command_line.GetArgs());
}

TEST(CommandLineTest, SwitchNamesAreMatchedExactly) {
  const CommandLine command_line({L"setup.exe", L"/S", L"/ni"});
  // Names keep their written case, so "s" does not match "/S".
  EXPECT_FALSE(command_line.HasSwitch("s"));
  EXPECT_FALSE(command_line.HasSwitch("NI"));
  EXPECT_TRUE(command_line.HasSwitch("S"));
  EXPECT_EQ(L"", command_line.GetSwitchValue("missing"));
}

TEST(CommandLineTest, DoubleDashEndsSwitches) {
  const CommandLine command_line({L"setup.exe", L"/s", L"--", L"/test"});
  EXPECT_TRUE(command_line.HasSwitch("s"));
  EXPECT_FALSE(command_line.HasSwitch("test"));
  // "/test" comes after "--", so it is an argument.
  EXPECT_EQ(CommandLine::StringVector{L"/test"}, command_line.GetArgs());
}

TEST(CommandLineTest, SplitsLikeTheCRuntime) {
  // In "\\\\\"quoted\\\\\"", each side has two backslashes before a quote. That gives one
  // backslash plus a quote toggle on each side.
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

// Paths with blanks need no quotes in the switches that take one.
TEST(CommandLineTest, RestOfLineSwitchesKeepBlanks) {
  // Matching ignores ASCII case, so /DIR and -Dir qualify. /result is not named and splits as
  // usual.
  const std::vector<std::string> names = {"dir", "log"};
  struct Case {
    const wchar_t* text;
    CommandLine::StringVector expected;
  } const cases[] = {
      {L"s.exe /s /dir=C:\\部署 测试\\Vela 2013",
       {L"s.exe", L"/s", L"/dir=C:\\部署 测试\\Vela 2013"}},
      // The line's own blanks are kept, trailing ones dropped.
      {L"s.exe /DIR=C:\\a  b\\c   ", {L"s.exe", L"/DIR=C:\\a  b\\c"}},
      // The next item that begins with "/" ends the value.
      {L"s.exe /dir=C:\\a b /log=D:\\my logs\\x.log /s",
       {L"s.exe", L"/dir=C:\\a b", L"/log=D:\\my logs\\x.log", L"/s"}},
      {L"s.exe -Dir=C:\\a b -s", {L"s.exe", L"-Dir=C:\\a b -s"}},
      {L"s.exe --dir=C:\\a\t b", {L"s.exe", L"--dir=C:\\a\t b"}},
      // Quoted items are split as usual; so are other switches.
      {L"s.exe /dir=\"C:\\a b\" c", {L"s.exe", L"/dir=C:\\a b", L"c"}},
      {L"s.exe \"/dir=C:\\a b\" c", {L"s.exe", L"/dir=C:\\a b", L"c"}},
      {L"s.exe /result=C:\\a b", {L"s.exe", L"/result=C:\\a", L"b"}},
      {L"s.exe /dir C:\\a b", {L"s.exe", L"/dir", L"C:\\a", L"b"}},
      {L"s.exe /dir=  C:\\a b", {L"s.exe", L"/dir=C:\\a b"}},
      // The program itself is never a switch.
      {L"/dir=x.exe a b", {L"/dir=x.exe", L"a", L"b"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.text);
    EXPECT_EQ(c.expected, CommandLine::SplitWindowsCommandLine(c.text, names));
  }
  // Feeding the split line into the parser shows the blank-containing value reaches GetSwitchValue
  // whole and leaves no stray arguments.
  const CommandLine parsed(CommandLine::SplitWindowsCommandLine(
      L"s.exe /s /dir=C:\\Program Files\\Vela", names));
  EXPECT_EQ(L"C:\\Program Files\\Vela", parsed.GetSwitchValue("dir"));
  EXPECT_TRUE(parsed.GetArgs().empty());
}

}  // namespace
}  // namespace base
