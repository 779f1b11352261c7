// Scenario lines ("Target.Key=v1|v2", "slow Target") read and simulated
// against the shipped silent flow; the step limit ends any loop they make.
#include <fstream>
#include <sstream>

#include "fuzz/fuzz_support.h"
#include "tools/flow_checker/flow_graph.h"
#include "tools/flow_checker/flow_simulator.h"
#include "tools/flow_checker/scenario.h"

namespace {

const std::string& SilentFlow() {
  // Read once per process from the source tree, by the lambda that initialises the static.
  static const std::string text = [] {
    std::ifstream file(ORVANE_SOURCE_DIR "/resources/flows/silent_flow.xml");
    std::stringstream contents;
    contents << file.rdbuf();
    return contents.str();
  }();
  return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::SilenceLogging();
  flow_checker::Scenario scenario;
  std::string_view rest = fuzz::AsText(data, size);
  while (!rest.empty()) {
    // On the last line, npos makes rest empty and ends the loop, so a trailing newline is
    // optional.
    const size_t end = rest.find('\n');
    const std::string_view line = rest.substr(0, end);
    std::string error;
    // The text after "slow " names a slow target; other lines are offered as writes, and their
    // error text is dropped.
    if (line.starts_with("slow "))
      scenario.AddSlow(line.substr(5));
    else
      scenario.AddWrite(line, &error);
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
  }
  std::string error;
  const std::unique_ptr<flow_checker::FlowGraph> graph =
      flow_checker::FlowGraph::Parse(SilentFlow(), &error);
  FUZZ_CHECK(graph);
  std::ostringstream trace;
  // 200 steps bound any loop the scenario makes, and the trace is never read.
  flow_checker::Simulate(graph.get(), scenario, 200, trace);
  return 0;
}
