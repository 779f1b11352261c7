/*
 * Builds Windows command lines from separate arguments. QuoteArgument applies the parser's quoting
 * rules to one item. BuildCommandLine uses it on the program and on plain arguments but keeps
 * switches as written apart from any value after "=". BuildVerbatimCommandLine quotes only the
 * program.
 */
#include "base/launch_command_line.h"

namespace base {

std::wstring QuoteArgument(std::wstring_view argument) {
  // An argument without blanks, tabs, line breaks, backslashes or quotes passes unchanged. An
  // empty argument still needs quotes to survive as its own item.
  if (!argument.empty() &&
      argument.find_first_of(L" \t\r\n\\\"") == std::wstring_view::npos)
    return std::wstring(argument);
  std::wstring quoted = L"\"";
  size_t backslashes = 0;
  for (wchar_t c : argument) {
    // Backslashes are only counted here, because how many to write depends on what follows them.
    if (c == L'\\') {
      ++backslashes;
      continue;
    }
    // Backslashes are literal unless a double quote follows them.
    quoted.append(c == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
    // For a\"b, the one pending backslash becomes 1*2+1 = 3 before the quote, which the parser
    // reads back as one backslash and a literal quote.
    backslashes = 0;
    quoted.push_back(c);
  }
  quoted.append(backslashes * 2, L'\\');
  quoted.push_back(L'"');
  return quoted;
}

std::wstring BuildCommandLine(std::wstring_view program,
                              const std::vector<std::wstring>& arguments) {
  std::wstring command_line = QuoteArgument(program);
  for (const std::wstring& argument : arguments) {
    command_line.push_back(L' ');
    if (argument.empty() || (argument[0] != L'-' && argument[0] != L'/')) {
      command_line += QuoteArgument(argument);
      continue;
    }
    // Only the first "=" splits. The name and "=" stay as written and the value is quoted, so
    // -DIR=C:\Program Files becomes -DIR="C:\Program Files".
    const size_t equals = argument.find(L'=');
    if (equals == std::wstring::npos) {
      command_line += argument;
    } else {
      command_line.append(argument, 0, equals + 1);
      command_line += QuoteArgument(std::wstring_view(argument).substr(equals + 1));
    }
  }
  return command_line;
}

std::wstring BuildVerbatimCommandLine(std::wstring_view program,
                                      const std::vector<std::wstring>& arguments) {
  std::wstring command_line = QuoteArgument(program);
  for (const std::wstring& argument : arguments) {
    command_line.push_back(L' ');
    command_line += argument;
  }
  return command_line;
}

}  // namespace base
