#include "tools/flow_checker/graphviz.h"

#include <cstdlib>

namespace flow_checker {

namespace {

// Both shells the tool meets (sh and cmd) take a double-quoted path as one
// word as long as it holds none of these.
bool SafeToQuote(const std::string& path) {
  return path.find_first_of("\"$`%\n") == std::string::npos;
}

}  // namespace

bool RenderSvg(const std::string& dot_file, const std::string& svg_file,
               std::string* error) {
  if (!SafeToQuote(dot_file) || !SafeToQuote(svg_file)) {
    *error = "paths with quotes, '$', '`', '%' or line breaks cannot be "
             "handed to Graphviz";
    return false;
  }
  const std::string command =
      "dot -Tsvg -o \"" + svg_file + "\" \"" + dot_file + "\"";
  if (std::system(command.c_str()) != 0) {
    *error = "\"" + command +
             "\" failed; is Graphviz (Debian package graphviz) installed?";
    return false;
  }
  return true;
}

}  // namespace flow_checker
