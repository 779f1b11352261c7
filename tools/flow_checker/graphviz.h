#ifndef TOOLS_FLOW_CHECKER_GRAPHVIZ_H_
#define TOOLS_FLOW_CHECKER_GRAPHVIZ_H_

#include <string>
#include <vector>

namespace flow_checker {

// Renders the DOT file |dot_file| to the SVG file |svg_file| with the
// Graphviz "dot" program found on the PATH, started with its arguments as
// they are (no shell, so any path is passed through unchanged). False, with
// |error|, when it is missing or fails.
bool RenderSvg(const std::string& dot_file, const std::string& svg_file,
               std::string* error);

// Starts |program| (looked up on the PATH) with |arguments| and waits for
// it; false, with |error|, when it cannot start or exits other than 0.
bool RunProgram(const std::string& program,
                const std::vector<std::string>& arguments, std::string* error);

// |argument| quoted for a Windows command line, so that the C runtime's
// splitting gives it back unchanged (backslashes before a quote doubled).
std::string QuoteWindowsArgument(const std::string& argument);

}  // namespace flow_checker

#endif  // TOOLS_FLOW_CHECKER_GRAPHVIZ_H_
