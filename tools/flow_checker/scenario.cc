/*
 * Parses flow-checker scenarios: each Target.Key=v1|v2 line becomes a write that holds the values
 * a target's successive runs write, and each "slow" line adds to an ordered list of slow tasks.
 * ReadFile walks a file line by line, drops comments and whitespace, and follows includes
 * recursively into the same writes_ and slow_. A later line therefore replaces an earlier write of
 * the same target and key, whichever file it came from.
 */
#include "tools/flow_checker/scenario.h"

#include <algorithm>
#include <sstream>

#include "base/file_util.h"
#include "base/path_util.h"
#include "base/utf_string_conversions.h"

namespace flow_checker {

namespace {

// Includes deeper than this are taken for a cycle.
constexpr int kMaxIncludeDepth = 8;

// Returns an empty view for text that is all whitespace; otherwise returns the span from the first
// to the last non-whitespace character.
std::string_view Trim(std::string_view text) {
  const size_t first = text.find_first_not_of(" \t\r\n");
  if (first == std::string_view::npos) return {};
  const size_t last = text.find_last_not_of(" \t\r\n");
  return text.substr(first, last - first + 1);
}

// Splits on every bar and trims each piece, so "a| b |" gives a, b and an empty string; text with
// no bar gives one value, never none.
std::vector<std::string> SplitValues(std::string_view text) {
  std::vector<std::string> values;
  for (size_t bar; (bar = text.find('|')) != std::string_view::npos;) {
    values.emplace_back(Trim(text.substr(0, bar)));
    text.remove_prefix(bar + 1);
  }
  values.emplace_back(Trim(text));
  return values;
}

}  // namespace

const std::string& Scenario::Write::ValueForRun(int run) const {
  // Runs below 1 count as run 1, and runs past the end take the last value: with a|b|c, run 7
  // gives index 6, clamped to 2, so c. values is never empty, because SplitValues always returns
  // at least one value.
  const size_t index = static_cast<size_t>(std::max(run, 1)) - 1;
  return values[std::min(index, values.size() - 1)];
}

bool Scenario::AddWrite(std::string_view line, std::string* error) {
  const size_t equals = line.find('=');
  const std::string_view left = equals == std::string_view::npos
                                    ? std::string_view()
                                    : Trim(line.substr(0, equals));
  const size_t dot = left.find('.');
  if (dot == std::string_view::npos || dot == 0 || dot + 1 == left.size()) {
    *error = "expected Target.Key=value or Target.Key=value1|value2|...";
    return false;
  }
  Write write{std::string(Trim(left.substr(0, dot))),
              std::string(Trim(left.substr(dot + 1))),
              SplitValues(line.substr(equals + 1))};
  const auto same = std::ranges::find_if(writes_, [&write](const Write& other) {
    return other.target == write.target && other.key == write.key;
  });
  if (same != writes_.end())
    *same = std::move(write);
  else
    writes_.push_back(std::move(write));
  return true;
}

void Scenario::AddSlow(std::string_view target) {
  const std::string name(Trim(target));
  std::erase(slow_, name);
  slow_.push_back(name);
}

bool Scenario::ReadFile(const std::wstring& path, std::string* error) {
  return ReadFileNested(path, 0, error);
}

bool Scenario::ReadFileNested(const std::wstring& path, int depth,
                              std::string* error) {
  const std::string where = base::WideToUTF8(path);
  if (depth > kMaxIncludeDepth) {
    *error = where + ": includes nested too deeply";
    return false;
  }
  std::string contents;
  if (!base::ReadFileToString(path, &contents)) {
    *error = where + ": cannot read the file";
    return false;
  }
  std::istringstream lines(contents);
  int number = 0;
  for (std::string text; std::getline(lines, text);) {
    ++number;
    std::string_view line = text;
    // Everything from the first # is dropped, even inside a value.
    line = Trim(line.substr(0, line.find('#')));
    if (line.empty()) continue;
    std::string line_error;
    if (line.starts_with("include ")) {
      const std::wstring included = base::JoinPath(
          base::DirName(path), base::UTF8ToWide(Trim(line.substr(8))));
      if (!ReadFileNested(included, depth + 1, error)) return false;
    } else if (line.starts_with("slow ")) {
      AddSlow(line.substr(5));
    } else if (!AddWrite(line, &line_error)) {
      *error = where + ":" + std::to_string(number) + ": " + line_error;
      return false;
    }
  }
  return true;
}

}  // namespace flow_checker
