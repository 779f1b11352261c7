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

  // Reads a scenario file: one write per line, "#" starts a comment, blank
  // lines are skipped, and "include FILE" reads FILE (beside this one) in
  // its place, so a scenario can be a known one with a few writes changed.
  // False, with |error| naming the file and line.
  bool ReadFile(const std::wstring& path, std::string* error);

  const std::vector<Write>& writes() const { return writes_; }

 private:
  bool ReadFileNested(const std::wstring& path, int depth, std::string* error);

  std::vector<Write> writes_;
};

}  // namespace flow_checker

#endif  // TOOLS_FLOW_CHECKER_SCENARIO_H_
