#ifndef TOOLS_FLOW_CHECKER_SCENARIO_H_
#define TOOLS_FLOW_CHECKER_SCENARIO_H_

#include <string>
#include <string_view>
#include <vector>

namespace flow_checker {

// What the simulated tasks write into the setup values: for a target (a
// runtime object's name or a class name) and a key, the values that its
// successive runs write, the last one repeating.
class Scenario {
 public:
  struct Write {
    std::string target;
    std::string key;
    std::vector<std::string> values;

    // The value the |run|-th run (from 1) of the target writes.
    const std::string& ValueForRun(int run) const;
  };

  // Adds "Target.Key=v1|v2|...", replacing an earlier write of the same
  // target and key. False, with |error|, for a line of another shape.
  bool AddWrite(std::string_view line, std::string* error);

  // Makes |target| (a runtime object or a class) the slowest task so far:
  // a slow task finishes only when no task that is not slower can, as a
  // long extraction or a companion installer would. What the flow lets run
  // before it is what a run may do while it still works.
  void AddSlow(std::string_view target);

  // Reads a scenario file: one write per line, "#" starts a comment, blank
  // lines are skipped, "slow TARGET" makes a slow task, and "include FILE"
  // reads FILE (beside this one) in its place, so a scenario can be a known
  // one with a few writes changed. False, with |error| naming the file and
  // line.
  bool ReadFile(const std::wstring& path, std::string* error);

  const std::vector<Write>& writes() const { return writes_; }
  // The slow tasks, the slowest last.
  const std::vector<std::string>& slow() const { return slow_; }

 private:
  bool ReadFileNested(const std::wstring& path, int depth, std::string* error);

  std::vector<Write> writes_;
  std::vector<std::string> slow_;
};

}  // namespace flow_checker

#endif  // TOOLS_FLOW_CHECKER_SCENARIO_H_
