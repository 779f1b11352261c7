// docs/task_classes.md, the index of the task classes, against the task
// catalogue and the class files it names, so that the index cannot drift
// from the code.

#include <algorithm>
#include <cctype>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "base/file_util.h"
#include "gtest/gtest.h"
#include "task/task_catalogue.h"
#include "tests/test_support/source_path.h"

namespace task {
namespace {

constexpr char kIndexPath[] = "docs/task_classes.md";
constexpr char kIndexHeader[] = "| Class | Folder | File | What it does |";

// One row of the index's table.
struct IndexRow {
  int line = 0;            // in the index, from 1
  std::string class_name;  // as the flow documents spell it
  std::string folder;      // "pre_install/"
  std::string file;        // "check_path_win.cc"
  std::string link;        // where the file cell links to
  std::string description;
};

std::string ReadSource(const std::string& relative) {
  std::string text;
  if (!base::ReadFileToString(test::SourcePath(relative), &text)) return "";
  return text;
}

std::string Trim(const std::string& text) {
  const size_t first = text.find_first_not_of(" \t\r");
  if (first == std::string::npos) return "";
  return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

// "`x`" -> "x"; anything else unchanged.
std::string Unquote(const std::string& cell) {
  if (cell.size() >= 2 && cell.front() == '`' && cell.back() == '`')
    return cell.substr(1, cell.size() - 2);
  return cell;
}

std::vector<std::string> Cells(const std::string& line) {
  std::vector<std::string> cells;
  std::stringstream in(line);
  for (std::string cell; std::getline(in, cell, '|');) cells.push_back(Trim(cell));
  // "| a | b |" splits into "", "a", "b": the leading empty piece goes.
  if (!cells.empty() && cells.front().empty()) cells.erase(cells.begin());
  return cells;
}

// The rows of the table under kIndexHeader. Malformed rows are failures.
std::vector<IndexRow> ReadIndex() {
  std::vector<IndexRow> rows;
  const std::string text = ReadSource(kIndexPath);
  EXPECT_FALSE(text.empty()) << kIndexPath << " cannot be read";
  std::stringstream in(text);
  bool in_table = false;
  int line_number = 0;
  for (std::string line; std::getline(in, line);) {
    ++line_number;
    line = Trim(line);
    if (!in_table) {
      in_table = line == kIndexHeader;
      continue;
    }
    if (line.rfind("|---", 0) == 0) continue;
    if (line.empty() || line.front() != '|') break;
    const std::vector<std::string> cells = Cells(line);
    if (cells.size() != 4) {
      ADD_FAILURE() << kIndexPath << ":" << line_number << ": expected 4 cells, found "
                    << cells.size();
      continue;
    }
    IndexRow row;
    row.line = line_number;
    row.class_name = Unquote(cells[0]);
    row.folder = Unquote(cells[1]);
    row.description = cells[3];
    // The file cell is a link: "[name](../folder/name)".
    static const std::regex kLink(R"(^\[([^\]]+)\]\(([^)]+)\)$)");
    std::smatch link;
    if (std::regex_match(cells[2], link, kLink)) {
      row.file = link[1];
      row.link = link[2];
    } else {
      ADD_FAILURE() << kIndexPath << ":" << line_number
                    << ": the file cell is not a link \"[name](path)\": " << cells[2];
    }
    rows.push_back(row);
  }
  EXPECT_TRUE(in_table) << kIndexPath << " has no table headed " << kIndexHeader;
  return rows;
}

// The string a constant such as "task::kTaskExitClassName" stands for: its
// definition as a string literal in |source| or in a header of this tree
// that |source| includes. Empty when there is none or when two differ.
std::string ResolveConstant(const std::string& qualified, const std::string& source) {
  const std::string name = qualified.substr(qualified.rfind(':') + 1);
  const std::regex definition("\\b" + name + R"re(\s*(\[\s*\])?\s*=\s*"([^"]*)")re");
  std::vector<std::string> texts = {source};
  static const std::regex kInclude(R"re(#\s*include\s+"([^"]+)")re");
  for (std::sregex_iterator it(source.begin(), source.end(), kInclude), end; it != end; ++it)
    texts.push_back(ReadSource((*it)[1]));
  std::set<std::string> values;
  for (const std::string& text : texts) {
    for (std::sregex_iterator it(text.begin(), text.end(), definition), end; it != end; ++it)
      values.insert((*it)[2]);
  }
  return values.size() == 1 ? *values.begin() : "";
}

// The class names |source| registers, in order: each REGISTER_TASK_CLASS
// use's name argument, a string literal or a constant resolved to its text.
// A constant that cannot be resolved yields "<unresolved NAME>".
std::vector<std::string> RegisteredNames(const std::string& source) {
  static const std::regex kRegister(
      R"re(REGISTER_TASK_CLASS\(\s*[\w:]+\s*,\s*(?:"([^"]*)"|([\w:]+))\s*\))re");
  std::vector<std::string> names;
  for (std::sregex_iterator it(source.begin(), source.end(), kRegister), end; it != end;
       ++it) {
    if ((*it)[1].matched) {
      names.push_back((*it)[1]);
      continue;
    }
    const std::string resolved = ResolveConstant((*it)[2], source);
    names.push_back(resolved.empty() ? "<unresolved " + (*it)[2].str() + ">" : resolved);
  }
  return names;
}

// Whether |cmake| names |file| as a source: the whole name, delimited by
// blanks or parentheses.
bool NamesSource(const std::string& cmake, const std::string& file) {
  for (size_t at = cmake.find(file); at != std::string::npos;
       at = cmake.find(file, at + 1)) {
    const char before = at == 0 ? ' ' : cmake[at - 1];
    const size_t after_at = at + file.size();
    const char after = after_at == cmake.size() ? ' ' : cmake[after_at];
    if ((std::isspace(static_cast<unsigned char>(before)) || before == '(') &&
        (std::isspace(static_cast<unsigned char>(after)) || after == ')'))
      return true;
  }
  return false;
}

TEST(TaskIndexTest, NamesTheCatalogueInItsOrder) {
  const std::vector<IndexRow> rows = ReadIndex();
  const std::vector<std::string>& catalogue = TaskCatalogue();
  EXPECT_EQ(catalogue.size(), rows.size())
      << kIndexPath << " has " << rows.size() << " rows; the catalogue has "
      << catalogue.size() << " classes";
  // The first difference says what to mend; the ones after it follow from it.
  for (size_t i = 0; i < std::min(catalogue.size(), rows.size()); ++i) {
    if (rows[i].class_name == catalogue[i]) continue;
    ADD_FAILURE() << kIndexPath << ":" << rows[i].line << ": row " << i + 1 << " is "
                  << rows[i].class_name << ", the catalogue's class " << i + 1 << " is "
                  << catalogue[i];
    break;
  }
  for (size_t i = rows.size(); i < catalogue.size(); ++i)
    ADD_FAILURE() << kIndexPath << " ends before the catalogue's " << catalogue[i];
}

TEST(TaskIndexTest, EachRowNamesTheFileThatRegistersItsClass) {
  const std::vector<IndexRow> rows = ReadIndex();
  ASSERT_FALSE(rows.empty());
  for (const IndexRow& row : rows) {
    SCOPED_TRACE(std::string(kIndexPath) + ":" + std::to_string(row.line) + ": " +
                 row.class_name);
    EXPECT_FALSE(row.description.empty());
    ASSERT_FALSE(row.folder.empty());
    EXPECT_EQ('/', row.folder.back()) << "a folder is written with its slash";
    EXPECT_EQ("../" + row.folder + row.file, row.link);
    const std::string path = row.folder + row.file;
    const std::string source = ReadSource(path);
    if (source.empty()) {
      ADD_FAILURE() << path << " does not exist (or is empty)";
      continue;
    }
    EXPECT_EQ(std::vector<std::string>{row.class_name}, RegisteredNames(source))
        << path << " must register exactly " << row.class_name;
    EXPECT_TRUE(NamesSource(ReadSource(row.folder + "CMakeLists.txt"), row.file))
        << row.folder << "CMakeLists.txt does not build " << row.file;
  }
}

}  // namespace
}  // namespace task
