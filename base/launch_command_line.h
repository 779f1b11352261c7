#ifndef BASE_LAUNCH_COMMAND_LINE_H_
#define BASE_LAUNCH_COMMAND_LINE_H_

#include <string>
#include <string_view>
#include <vector>

namespace base {

// |argument| as one item of a Windows command line, read back by
// CommandLineToArgvW (and the C runtime) as exactly |argument|: enclosed
// in double quotes when it is empty or holds a blank, tab, line break,
// backslash or double quote; inside the quotes a double quote becomes \"
// and the backslashes before a double quote or before the closing quote
// are doubled. Anything else is returned unchanged.
std::wstring QuoteArgument(std::wstring_view argument);

// The command line that starts |program| with |arguments|, joined by single
// blanks. The program is quoted by the rule above. An argument that starts
// with "-" or "/" is a switch the caller wrote and stays as it is (so
// "/fp enable" reaches the program as two words); in a switch with "=",
// only the part after the first "=" is quoted. Every other argument is
// quoted by the rule above.
std::wstring BuildCommandLine(std::wstring_view program,
                              const std::vector<std::wstring>& arguments);

// The command line that starts |program| (quoted by the rule above) with
// |arguments| appended as written, each after a single blank and never
// quoted, for a program that reads its raw command line and expects a
// value such as "-DIR=C:\Program Files\Vela\Bin" as it stands.
std::wstring BuildVerbatimCommandLine(std::wstring_view program,
                                      const std::vector<std::wstring>& arguments);

}  // namespace base

#endif  // BASE_LAUNCH_COMMAND_LINE_H_
