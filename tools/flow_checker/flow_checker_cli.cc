/*
 * Parses the flow_checker command line and dispatches to check, dot or simulate; each of these
 * loads the flow document into a FlowGraph first. Options are read in one pass, each checked
 * against the command it belongs to and taken together with its value, and the scenario for
 * simulate is built from them in the order given. Every path ends in one of three exit codes: ok,
 * problems found, or usage and unreadable input.
 */
#include "tools/flow_checker/flow_checker_cli.h"

#include <charconv>
#include <memory>

#include "base/file_util.h"
#include "base/utf_string_conversions.h"
#include "tools/flow_checker/flow_checks.h"
#include "tools/flow_checker/flow_dot.h"
#include "tools/flow_checker/flow_graph.h"
#include "tools/flow_checker/flow_simulator.h"
#include "tools/flow_checker/graphviz.h"
#include "tools/flow_checker/scenario.h"

namespace flow_checker {

namespace {

constexpr char kUsage[] =
    "usage: flow_checker check FILE\n"
    "       flow_checker dot FILE [-o OUT.dot] [--svg OUT.svg]\n"
    "       flow_checker simulate FILE [--scenario SCENARIO]... "
    "[--write Target.Key=v1|v2...]... [--slow Target]... [--max-steps N]\n"
    "\n"
    "check     reports undefined names, unknown classes, fan-ins that can never\n"
    "          pass, unreachable objects and routes without an exit\n"
    "dot       writes the graph as Graphviz DOT (to OUT.dot or standard output)\n"
    "          and, with --svg, renders it with Graphviz\n"
    "simulate  runs the flow with the values a scenario makes each task write\n"
    "          (Target is a runtime object or a class; the n-th run writes the\n"
    "          n-th value, the last one repeats); a slow Target finishes only\n"
    "          when no other started task can\n"
    "\n"
    "exit code: 0 ok, 1 errors found or no exit reached, 2 usage or unreadable input\n";

// This is the upper bound on simulated runs unless --max-steps gives another.
constexpr int kDefaultMaxRuns = 1000;

int Usage(std::ostream& err, const std::string& problem) {
  err << "flow_checker: " << problem << "\n\n" << kUsage;
  return kExitUsage;
}

// A file that cannot be read or written: no usage text, same exit code.
int Fail(std::ostream& err, const std::string& problem) {
  err << "flow_checker: " << problem << "\n";
  return kExitUsage;
}

std::unique_ptr<FlowGraph> Load(const std::string& file, std::ostream& err) {
  std::string error;
  std::unique_ptr<FlowGraph> graph = FlowGraph::ReadFile(base::UTF8ToWide(file), &error);
  // Only reports the error; the caller maps a null graph to the usage exit code.
  if (!graph) Fail(err, file + ": " + error);
  return graph;
}

// Deletes a file of our own making when the command is done with it.
class ScopedFileDeleter {
 public:
  explicit ScopedFileDeleter(std::wstring path) : path_(std::move(path)) {}
  // Runs at scope end on every return path of Dot.
  ~ScopedFileDeleter() { base::DeleteFileNonRecursive(path_); }
  ScopedFileDeleter(const ScopedFileDeleter&) = delete;
  ScopedFileDeleter& operator=(const ScopedFileDeleter&) = delete;

 private:
  const std::wstring path_;
};

int Check(const std::string& file, std::ostream& out, std::ostream& err) {
  const std::unique_ptr<FlowGraph> graph = Load(file, err);
  if (!graph) return kExitUsage;
  int errors = 0;
  int notes = 0;
  for (const Finding& finding : CheckFlow(*graph)) {
    out << FormatFinding(finding) << "\n";
    // Each finding counts either as an error or as a note; only errors change the exit code.
    ++(IsError(finding.problem) ? errors : notes);
  }
  out << file << ": " << graph->nodes().size() << " runtime objects, " << errors
      << " errors, " << notes << " notes\n";
  return errors ? kExitProblems : kExitOk;
}

int Dot(const std::string& file, const std::string& dot_file,
        const std::string& svg_file, std::ostream& out, std::ostream& err) {
  const std::unique_ptr<FlowGraph> graph = Load(file, err);
  if (!graph) return kExitUsage;
  const std::string text = WriteDot(*graph);
  // With neither -o nor --svg, the text goes to |out| and no file is written.
  if (dot_file.empty() && svg_file.empty()) {
    out << text;
    return kExitOk;
  }
  // Graphviz reads a file; without -o it gets a temporary one beside the SVG.
  const std::string dot_path = dot_file.empty() ? svg_file + ".dot.tmp" : dot_file;
  // Created before the write, so the temporary DOT file is removed however the function returns,
  // including when the write or the rendering fails.
  std::unique_ptr<ScopedFileDeleter> temporary;
  if (dot_file.empty())
    temporary = std::make_unique<ScopedFileDeleter>(base::UTF8ToWide(dot_path));
  if (!base::WriteStringToFile(base::UTF8ToWide(dot_path), text))
    return Fail(err, "cannot write " + dot_path);
  std::string error;
  // With -o alone, the DOT file is written and nothing is rendered.
  if (!svg_file.empty() && !RenderSvg(dot_path, svg_file, &error))
    return Fail(err, error);
  return kExitOk;
}

struct SimulateOptions {
  Scenario scenario;
  int max_runs = kDefaultMaxRuns;
};

int Simulate(const std::string& file, SimulateOptions* options,
             std::ostream& out, std::ostream& err) {
  const std::unique_ptr<FlowGraph> graph = Load(file, err);
  if (!graph) return kExitUsage;
  // A graph with undefined names still loads for check, but simulating it is refused.
  if (!graph->accepted()) {
    return Fail(err, file + ": the setup refuses this document "
                                  "(undefined names; see check)");
  }
  // Every Target that the scenario names must be a runtime object or a class of the graph; the
  // first one that is neither is reported.
  const std::string unknown = FirstUnknownTarget(options->scenario, *graph);
  if (!unknown.empty()) {
    return Fail(err, "the scenario names " + unknown +
                               ", which is neither a runtime object nor a class of " +
                               file);
  }
  const SimulationResult result =
      flow_checker::Simulate(graph.get(), options->scenario, options->max_runs, out);
  // Only reaching an exit counts as success; any other outcome gives the problems code, matching
  // "no exit reached" in the usage text.
  return result.outcome == SimulationResult::kExit ? kExitOk : kExitProblems;
}

}  // namespace

int RunFlowChecker(const std::vector<std::string>& args, std::ostream& out,
                   std::ostream& err) {
  // help works only as the sole argument; followed by anything, it is rejected as an unknown
  // command.
  if (args.size() == 1 && (args[0] == "help" || args[0] == "--help")) {
    out << kUsage;
    return kExitOk;
  }
  // The file is always the second argument, and options may only follow it.
  if (args.size() < 2) return Usage(err, "a command and a flow document are needed");
  const std::string& command = args[0];
  const std::string& file = args[1];
  if (command != "check" && command != "dot" && command != "simulate")
    return Usage(err, "unknown command \"" + command + "\"");

  std::string dot_file;
  std::string svg_file;
  SimulateOptions simulate;
  for (size_t i = 2; i < args.size(); ++i) {
    const std::string& option = args[i];
    // An option that is valid only for another command is rejected, e.g. -o with simulate.
    const bool known =
        (command == "dot" && (option == "-o" || option == "--svg")) ||
        (command == "simulate" && (option == "--scenario" || option == "--write" ||
                                   option == "--slow" || option == "--max-steps"));
    if (!known)
      return Usage(err, "unexpected argument \"" + option + "\" for " + command);
    // Every option takes the next argument as its value, so an option given as the last argument
    // is a usage error.
    if (i + 1 == args.size()) return Usage(err, option + " needs a value");
    const std::string& value = args[++i];
    std::string error;
    // Repeating -o, --svg or --max-steps keeps the last value.
    if (option == "-o") {
      dot_file = value;
    } else if (option == "--svg") {
      svg_file = value;
    } else if (option == "--scenario") {
      // Scenario errors are input errors, so they are reported without the usage text.
      if (!simulate.scenario.ReadFile(base::UTF8ToWide(value), &error))
        return Fail(err, error);
    } else if (option == "--write") {
      if (!simulate.scenario.AddWrite(value, &error))
        return Fail(err, "--write " + value + ": " + error);
    } else if (option == "--slow") {
      simulate.scenario.AddSlow(value);
    } else {
      // The whole value must be a decimal number of at least 1: "10" gives 10, while "10x", "0"
      // and a number too large for an int are refused.
      const auto [end, code] = std::from_chars(
          value.data(), value.data() + value.size(), simulate.max_runs);
      if (code != std::errc() || end != value.data() + value.size() ||
          simulate.max_runs < 1)
        return Usage(err, "--max-steps needs a positive number");
    }
  }

  // All options are read before the command runs, so an invalid option stops everything before the
  // file is loaded.
  if (command == "check") return Check(file, out, err);
  if (command == "dot") return Dot(file, dot_file, svg_file, out, err);
  return Simulate(file, &simulate, out, err);
}

}  // namespace flow_checker
