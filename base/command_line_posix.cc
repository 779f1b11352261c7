/*
 * On POSIX, builds the process command line from /proc/self/cmdline, where arguments are separated
 * by NUL. The rest-of-line names are ignored because argv arrives already split.
 */
#include <fstream>
#include <iterator>
#include <string>

#include "base/command_line.h"
#include "base/utf_string_conversions.h"

namespace base {

void CommandLine::Init(const std::vector<std::string>&) {
  std::ifstream in("/proc/self/cmdline", std::ios::binary);
  const std::string raw((std::istreambuf_iterator<char>(in)),
                        std::istreambuf_iterator<char>());
  StringVector argv;
  size_t start = 0;
  while (start < raw.size()) {
    // After a final NUL, start reaches the size and the loop ends. Text without a final NUL still
    // yields its last piece through the npos branch.
    const size_t end = raw.find('\0', start);
    argv.push_back(UTF8ToWide(raw.substr(start, end - start)));
    if (end == std::string::npos) break;
    start = end + 1;
  }
  InitFromArgv(argv);
}

}  // namespace base
