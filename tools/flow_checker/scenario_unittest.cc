/*
 * Tests AddWrite's parsing of well-formed and ill-formed lines, how ValueForRun maps run numbers
 * to values, and ReadFile with includes, slow tasks and errors. The file tests write their inputs
 * into a temporary directory through a fixture, and an included file is found beside the file that
 * includes it.
 */
#include "tools/flow_checker/scenario.h"

#include <string>
#include <vector>

#include "base/file_util.h"
#include "base/path_util.h"
#include "gtest/gtest.h"
#include "tests/test_support/scoped_temp_dir.h"

namespace flow_checker {
namespace {

TEST(ScenarioTest, ReadsWriteLines) {
  struct Case {
    const char* line;
    const char* target;
    const char* key;
    std::vector<std::string> values;
  } const cases[] = {
      {"CheckPath.IsValidPath=false|true", "CheckPath", "IsValidPath", {"false", "true"}},
      {" ChangeDialog . ChangeState = Next | Cancel ", "ChangeDialog", "ChangeState",
       {"Next", "Cancel"}},
      {"A.Key=x=y", "A", "Key", {"x=y"}},
      {"A.Key=", "A", "Key", {""}},
  };
  // The cases cover trimming around the dot, the equals sign and each bar, a value that contains
  // "=" (only the first one splits), and an empty value, which still gives one empty string.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    Scenario scenario;
    std::string error;
    ASSERT_TRUE(scenario.AddWrite(c.line, &error)) << error;
    ASSERT_EQ(1u, scenario.writes().size());
    EXPECT_EQ(c.target, scenario.writes()[0].target);
    EXPECT_EQ(c.key, scenario.writes()[0].key);
    EXPECT_EQ(c.values, scenario.writes()[0].values);
  }
  // Each bad line lacks a dot, a key, a target or an equals sign; "=v" fails because its empty
  // left side holds no dot.
  for (const char* bad : {"A=v", "A.Key", ".Key=v", "A.=v", "=v"}) {
    SCOPED_TRACE(bad);
    Scenario scenario;
    std::string error;
    EXPECT_FALSE(scenario.AddWrite(bad, &error));
    EXPECT_FALSE(error.empty());
  }
}

TEST(ScenarioTest, SuccessiveRunsTakeSuccessiveValuesAndTheLastRepeats) {
  Scenario scenario;
  std::string error;
  ASSERT_TRUE(scenario.AddWrite("T.K=a|b|c", &error));
  const Scenario::Write& write = scenario.writes()[0];
  EXPECT_EQ("a", write.ValueForRun(1));
  EXPECT_EQ("b", write.ValueForRun(2));
  EXPECT_EQ("c", write.ValueForRun(3));
  // Run 7 is past the three values, so the last value repeats.
  EXPECT_EQ("c", write.ValueForRun(7));
}

class ScenarioFileTest : public testing::Test {
 protected:
  std::wstring Write(const wchar_t* name, const std::string& text) {
    const std::wstring path = base::JoinPath(dir_.path(), name);
    EXPECT_TRUE(base::WriteStringToFile(path, text));
    return path;
  }

  test::ScopedTempDir dir_;
};

TEST_F(ScenarioFileTest, IncludedWritesCanBeReplacedLater) {
  Write(L"base.txt", "# the usual run\nA.K=1\nB.K=1  # trailing comment\n\n");
  const std::wstring path = Write(L"variant.txt", "include base.txt\nA.K=2|3\nC.K=x\n");
  Scenario scenario;
  std::string error;
  ASSERT_TRUE(scenario.ReadFile(path, &error)) << error;
  // The include's A and B come first; the later A.K=2|3 replaces A in place instead of appending,
  // so the order stays A, B, C.
  ASSERT_EQ(3u, scenario.writes().size());
  EXPECT_EQ("A", scenario.writes()[0].target);
  EXPECT_EQ((std::vector<std::string>{"2", "3"}), scenario.writes()[0].values);
  EXPECT_EQ((std::vector<std::string>{"1"}), scenario.writes()[1].values);
  EXPECT_EQ("C", scenario.writes()[2].target);
}

TEST_F(ScenarioFileTest, SlowTasksAreListedSlowestLast) {
  Write(L"base.txt", "A.K=1\nslow Extract\nslow Copy  # the copies take long\n");
  const std::wstring path = Write(L"variant.txt", "include base.txt\nslow Extract\n");
  Scenario scenario;
  std::string error;
  ASSERT_TRUE(scenario.ReadFile(path, &error)) << error;
  // Extract, named again after Copy, is erased and appended again, so it ends last.
  EXPECT_EQ((std::vector<std::string>{"Copy", "Extract"}), scenario.slow())
      << "named again, a task becomes the slowest";
  EXPECT_EQ(1u, scenario.writes().size());
}

TEST_F(ScenarioFileTest, ErrorsNameTheFileAndLine) {
  struct Case {
    const wchar_t* name;
    std::string text;
    const char* message;
  } const cases[] = {
      {L"bad_line.txt", "A.K=1\n\nnonsense\n", "bad_line.txt:3: expected"},
      {L"missing_include.txt", "include nowhere.txt\n", "nowhere.txt: cannot read"},
      {L"cycle.txt", "include cycle.txt\n", "nested too deeply"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    Scenario scenario;
    std::string error;
    // cycle.txt includes itself, so the depth grows by one on each level until it passes the limit
    // of 8 and the nesting error is returned.
    EXPECT_FALSE(scenario.ReadFile(Write(c.name, c.text), &error));
    EXPECT_NE(std::string::npos, error.find(c.message)) << error;
  }
}

}  // namespace
}  // namespace flow_checker
