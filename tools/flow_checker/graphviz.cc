#include "tools/flow_checker/graphviz.h"

namespace flow_checker {

bool RenderSvg(const std::string& dot_file, const std::string& svg_file,
               std::string* error) {
  if (!RunProgram("dot", {"-Tsvg", "-o", svg_file, dot_file}, error)) {
    *error += "; is Graphviz (Debian package graphviz) installed?";
    return false;
  }
  return true;
}

std::string QuoteWindowsArgument(const std::string& argument) {
  if (!argument.empty() &&
      argument.find_first_of(" \t\n\v\"") == std::string::npos)
    return argument;
  std::string quoted = "\"";
  size_t backslashes = 0;
  for (char c : argument) {
    if (c == '\\') {
      ++backslashes;
      continue;
    }
    // Backslashes count only before a quote: there each one is doubled and
    // the quote itself escaped.
    quoted.append(c == '"' ? backslashes * 2 + 1 : backslashes, '\\');
    backslashes = 0;
    quoted.push_back(c);
  }
  // Before the closing quote, too.
  quoted.append(backslashes * 2, '\\');
  quoted.push_back('"');
  return quoted;
}

}  // namespace flow_checker
