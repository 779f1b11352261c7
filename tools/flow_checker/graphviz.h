#ifndef TOOLS_FLOW_CHECKER_GRAPHVIZ_H_
#define TOOLS_FLOW_CHECKER_GRAPHVIZ_H_

#include <string>

namespace flow_checker {

// Renders the DOT file |dot_file| to the SVG file |svg_file| with the
// Graphviz "dot" program found on the PATH. False, with |error|, when it is
// missing or fails.
bool RenderSvg(const std::string& dot_file, const std::string& svg_file,
               std::string* error);

}  // namespace flow_checker

#endif  // TOOLS_FLOW_CHECKER_GRAPHVIZ_H_
