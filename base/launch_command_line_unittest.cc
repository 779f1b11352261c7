/*
 * Checks the command-line builders. QuoteArgument is checked against a table of awkward arguments
 * and in a round trip, where the quoted line is split with CommandLine::SplitWindowsCommandLine
 * and every argument must come back unchanged. Further tables cover the switch-aware builder and
 * the verbatim builder.
 */
#include "base/launch_command_line.h"

#include <string>
#include <vector>

#include "base/command_line.h"
#include "base/utf_string_conversions.h"
#include "gtest/gtest.h"

namespace base {
namespace {

// Arguments with blanks, quotes and backslashes in every position; the
// expected text follows the rules of the Windows command-line parser.
struct QuoteCase {
  const wchar_t* argument;
  const wchar_t* quoted;
};
// The rows with trailing backslashes show doubling before the closing quote. The
// backslash-then-quote rows show 2n+1 backslashes; for example, two backslashes before a quote
// become five. The a\b c row shows that a backslash not followed by a quote stays single even
// inside added quotes.
constexpr QuoteCase kQuoteCases[] = {
    {L"plain", L"plain"},
    {L"", L"\"\""},
    {L"two words", L"\"two words\""},
    {L"tab\there", L"\"tab\there\""},
    {L"C:\\Program Files\\Vela", L"\"C:\\Program Files\\Vela\""},
    {L"C:\\Vela\\", L"\"C:\\Vela\\\\\""},
    {L"C:\\Vela\\\\", L"\"C:\\Vela\\\\\\\\\""},
    {L"say \"hi\"", L"\"say \\\"hi\\\"\""},
    {L"a\\\"b", L"\"a\\\\\\\"b\""},
    {L"a\\\\\"b", L"\"a\\\\\\\\\\\"b\""},
    {L"\"", L"\"\\\"\""},
    {L"\\", L"\"\\\\\""},
    {L"a\\b c", L"\"a\\b c\""},
    {L"中文 路径\\", L"\"中文 路径\\\\\""},
};

TEST(LaunchCommandLineTest, QuoteArgumentTable) {
  for (const auto& c : kQuoteCases) {
    SCOPED_TRACE(WideToUTF8(c.argument));
    EXPECT_EQ(WideToUTF8(c.quoted), WideToUTF8(QuoteArgument(c.argument)));
  }
}

TEST(LaunchCommandLineTest, QuotedArgumentsSplitBackUnchanged) {
  std::vector<std::wstring> arguments;
  for (const auto& c : kQuoteCases) arguments.push_back(c.argument);
  // The program name has no blanks and splits as one item. That is why the comparison starts at
  // index 1 of the split.
  std::wstring command_line = L"C:\\x.exe";
  for (const auto& argument : arguments) command_line += L" " + QuoteArgument(argument);
  const CommandLine::StringVector split =
      CommandLine::SplitWindowsCommandLine(command_line);
  // There must be exactly one item per argument plus the program, so the empty argument has to
  // come back as its own empty item.
  ASSERT_EQ(arguments.size() + 1, split.size());
  for (size_t i = 0; i < arguments.size(); ++i)
    EXPECT_EQ(WideToUTF8(arguments[i]), WideToUTF8(split[i + 1])) << i;
}

// The rows cover an argument with a blank, a switch holding a blank that stays two words, a value
// after "=" quoted only when needed, an empty argument after a switch, and a program name short
// enough to stay unquoted.
TEST(LaunchCommandLineTest, BuildCommandLineTable) {
  const struct {
    const wchar_t* program;
    std::vector<std::wstring> arguments;
    const wchar_t* expected;
  } kCases[] = {
      {L"C:\\Windows\\system32\\regsvr32.exe", {L"/s", L"C:\\Vela 2013\\Bin\\a.dll"},
       L"\"C:\\Windows\\system32\\regsvr32.exe\" /s \"C:\\Vela 2013\\Bin\\a.dll\""},
      {L"C:\\P\\LumoProtect.exe", {L"/fp enable"},
       L"\"C:\\P\\LumoProtect.exe\" /fp enable"},
      {L"C:\\s.exe", {L"-DIR=C:\\Program Files\\Vela\\Bin"},
       L"\"C:\\s.exe\" -DIR=\"C:\\Program Files\\Vela\\Bin\""},
      {L"C:\\s.exe", {L"-DIR=plain"}, L"\"C:\\s.exe\" -DIR=plain"},
      {L"C:\\s.exe", {L"/quiet", L"/norestart"}, L"\"C:\\s.exe\" /quiet /norestart"},
      {L"C:\\s.exe", {L"/s", L""}, L"\"C:\\s.exe\" /s \"\""},
      {L"prog", {L"x\"y"}, L"prog \"x\\\"y\""},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(WideToUTF8(c.expected));
    EXPECT_EQ(WideToUTF8(c.expected),
              WideToUTF8(BuildCommandLine(c.program, c.arguments)));
  }
}

// For a program that reads its raw command line: the arguments exactly as
// written, the program path still quoted.
TEST(LaunchCommandLineTest, BuildVerbatimCommandLineTable) {
  // Unlike BuildCommandLine, a value with blanks or quotes is passed through as written, and an
  // empty argument list leaves just the quoted program.
  const struct {
    const wchar_t* program;
    std::vector<std::wstring> arguments;
    const wchar_t* expected;
  } kCases[] = {
      {L"C:\\Temp\\KZSSO\\KZSSOSetup.exe", {L"-DIR=C:\\Program Files\\Vela\\Bin"},
       L"\"C:\\Temp\\KZSSO\\KZSSOSetup.exe\" -DIR=C:\\Program Files\\Vela\\Bin"},
      {L"C:\\u.exe", {L"/quiet", L"/norestart"}, L"\"C:\\u.exe\" /quiet /norestart"},
      {L"C:\\u.exe", {L"a \"b\""}, L"\"C:\\u.exe\" a \"b\""},
      {L"C:\\u.exe", {}, L"\"C:\\u.exe\""},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(WideToUTF8(c.expected));
    EXPECT_EQ(WideToUTF8(c.expected),
              WideToUTF8(BuildVerbatimCommandLine(c.program, c.arguments)));
  }
}

}  // namespace
}  // namespace base
