// Flow documents through the setup's own loader, then the flow checker's
// findings and drawing of whatever it accepts.
#include "fuzz/fuzz_support.h"
#include "tools/flow_checker/flow_checks.h"
#include "tools/flow_checker/flow_dot.h"
#include "tools/flow_checker/flow_graph.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::SilenceLogging();
  std::string error;
  const std::unique_ptr<flow_checker::FlowGraph> graph =
      flow_checker::FlowGraph::Parse(fuzz::AsText(data, size), &error);
  if (!graph) return 0;
  for (const flow_checker::Finding& finding : flow_checker::CheckFlow(*graph))
    flow_checker::FormatFinding(finding);
  flow_checker::WriteDot(*graph);
  return 0;
}
