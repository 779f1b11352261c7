/*
 * Tests the flow_checker command line end to end, and the helpers it uses to call Graphviz. One
 * table-driven test runs RunFlowChecker with whole argument lists against the shipped interactive
 * and silent flow documents and scenario files, checking the exit code and a fragment of the
 * printed text. A second table pins QuoteWindowsArgument. On non-Windows systems a fixture puts a
 * script named dot first on PATH that records the arguments it receives, so RenderSvg can be
 * checked for passing paths through untouched and for reporting a failing exit; the fixture puts
 * PATH back when it is destroyed.
 */
#include "tools/flow_checker/flow_checker_cli.h"

#include <sstream>
#include <string>
#include <vector>

#include "base/utf_string_conversions.h"
#include "gtest/gtest.h"
#include "tests/test_support/source_path.h"
#include "tools/flow_checker/graphviz.h"

#if !defined(_WIN32)
#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>

#include "base/file_util.h"
#include "base/path_util.h"
#include "tests/test_support/scoped_temp_dir.h"
#endif

namespace flow_checker {
namespace {

// test::SourcePath yields a wide string, while RunFlowChecker takes UTF-8 arguments, so each path
// goes through this conversion.
std::string Source(const std::string& relative) {
  return base::WideToUTF8(test::SourcePath(relative));
}

TEST(FlowCheckerCliTest, ExitCodesAndWhatTheyPrint) {
  const std::string interactive = Source("resources/flows/interactive_flow.xml");
  const std::string silent = Source("resources/flows/silent_flow.xml");
  // Relative to the source root; each use goes through Source to become a full path.
  const std::string scenarios = "tools/flow_checker/scenarios/";
  struct Case {
    std::vector<std::string> args;
    int code;
    // Expected in standard output, or in standard error for code 2.
    const char* text;
  } const cases[] = {
      {{"check", interactive}, kExitOk, "77 runtime objects, 0 errors, 8 notes"},
      {{"check", silent}, kExitProblems,
       "error: unreachable: CheckDisableLumoProtectResult: "},
      {{"dot", silent}, kExitOk, "digraph \"SetupTask\" {"},
      {{"simulate", silent, "--scenario", Source(scenarios + "silent_success.txt")},
       kExitOk, "\nexit Exit_NotNeedReboot\n"},
      {{"simulate", silent, "--scenario", Source(scenarios + "silent_success.txt"),
        "--write", "CheckSystemVersion.CheckResult=ResultCancel"},
       kExitOk, "start UploadInstallResult_Cancel (UploadInstallResult)\n"},
      {{"simulate", interactive, "--scenario",
        Source(scenarios + "interactive_licence_previous.txt")},
       kExitProblems, "\nno exit reached\n"},
      {{"simulate", interactive, "--scenario", Source(scenarios + "interactive_success.txt"),
        "--write", "CheckPath.IsValidPath=false", "--max-steps", "300"},
       kExitProblems, "step limit of 300 runs reached"},
      {{}, kExitUsage, "a command and a flow document are needed"},
      {{"draw", silent}, kExitUsage, "unknown command \"draw\""},
      {{"check", silent, "-o", "x"}, kExitUsage, "unexpected argument \"-o\""},
      {{"simulate", silent, "--max-steps", "0"}, kExitUsage, "positive number"},
      {{"simulate", silent, "--scenario"}, kExitUsage, "--scenario needs a value"},
      {{"check", Source("no/such/flow.xml")}, kExitUsage, "cannot read the file"},
      {{"simulate", silent, "--write", "CheckSytem.PreviousInstallType=None"},
       kExitUsage, "names CheckSytem, which is neither"},
      {{"simulate", silent, "--scenario", Source(scenarios + "silent_success.txt"),
        "--slow", "InstallSSO"},
       kExitOk, "start InstallSSO (InstallSSO)\n"},
      {{"simulate", silent, "--slow", "InstalSSO"}, kExitUsage,
       "names InstalSSO, which is neither"},
  };
  for (const Case& c : cases) {
    // Labels a failing case by its first argument and argument count, such as "simulate 4", rather
    // than by the full argument list with its long paths; an empty list shows "(none)".
    SCOPED_TRACE(c.args.empty() ? "(none)" : c.args[0] + " " + std::to_string(c.args.size()));
    std::ostringstream out;
    std::ostringstream err;
    EXPECT_EQ(c.code, RunFlowChecker(c.args, out, err));
    // Only usage and reading failures (code 2) write to err; kExitProblems results, such as "no
    // exit reached", still go to out, so the stream is picked by code.
    const std::string& shown = c.code == kExitUsage ? err.str() : out.str();
    // A substring match pins only the quoted fragment, leaving the rest of the output free to
    // change.
    EXPECT_NE(std::string::npos, shown.find(c.text)) << shown;
  }
}

TEST(GraphvizTest, WindowsArgumentsComeBackWholeFromTheCommandLine) {
  const struct {
    const char* argument;
    const char* quoted;
  } kCases[] = {
      {"plain.svg", "plain.svg"},
      {"", "\"\""},
      {"with space.svg", "\"with space.svg\""},
      // A trailing backslash must not escape the closing quote.
      {"C:\\out dir\\", "\"C:\\out dir\\\\\""},
      {"C:\\no_space\\", "C:\\no_space\\"},
      {"say \"hi\"", "\"say \\\"hi\\\"\""},
      {"a\\\"b", "\"a\\\\\\\"b\""},
      {"a\\\\b c", "\"a\\\\b c\""},
  };
  // The cases cover an empty argument, which must become "" so it is not dropped, and backslashes,
  // which are doubled only before a quote or before the closing quote of a quoted argument.
  for (const auto& c : kCases)
    EXPECT_EQ(c.quoted, QuoteWindowsArgument(c.argument)) << c.argument;
}

#if !defined(_WIN32)
// A stand-in "dot" first on the PATH writes the arguments it was given, one
// a line, beside itself.
class FakeDotTest : public testing::Test {
 protected:
  // dir_ is initialised from temp_, which works only because temp_ is declared before dir_ and is
  // therefore constructed first.
  FakeDotTest() : dir_(NativePath(temp_.path())) {
    const std::string script = dir_ + "/dot";
    // Each RenderSvg call overwrites the args file, so Arguments() reflects only the most recent
    // run.
    EXPECT_TRUE(base::WriteStringToFile(
        base::UTF8ToWide(script),
        "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done >\"" + dir_ +
            "/args\"\n"));
    // The script must be executable to be found and run through PATH.
    EXPECT_EQ(0, ::chmod(script.c_str(), 0755));
    // getenv returns null when PATH is unset; an empty string is kept then, and the destructor
    // sets PATH to empty rather than unsetting it.
    const char* path = std::getenv("PATH");
    old_path_ = path ? path : "";
    ::setenv("PATH", (dir_ + ":" + old_path_).c_str(), 1);
  }
  // Restores PATH so later tests do not find this directory's dot.
  ~FakeDotTest() override { ::setenv("PATH", old_path_.c_str(), 1); }

  // The scratch folder's path as the system spells it.
  static std::string NativePath(const std::wstring& path) {
    std::string native = base::WideToUTF8(path);
    // Backslashes become forward slashes so the path can be joined with "/" when building file
    // names.
    std::replace(native.begin(), native.end(), '\\', '/');
    return native;
  }

  std::string Arguments() const {
    std::string text;
    // The read's result is ignored: if dot never ran, the text stays empty and the comparison in
    // the test fails.
    base::ReadFileToString(base::UTF8ToWide(dir_ + "/args"), &text);
    return text;
  }

  test::ScopedTempDir temp_;
  const std::string dir_;
  std::string old_path_;
};

// Paths a shell would split, expand or run, or whose last backslash would
// escape a quote, reach Graphviz exactly as given.
TEST_F(FakeDotTest, SvgPathsReachGraphvizUnchanged) {
  // The name holds quotes, a $HOME reference and a trailing backslash, each of which a shell or a
  // quoting routine could alter.
  const std::string dot_file = dir_ + "/in \"quoted\" $HOME\\";
  // Were the name passed through a shell, the $(touch ...) would create the file "ran", which the
  // test checks is absent.
  const std::string svg_file = dir_ + "/out $(touch " + dir_ + "/ran) `x` %PATH%.svg";
  std::string error;
  ASSERT_TRUE(RenderSvg(dot_file, svg_file, &error)) << error;
  // Expected order: format flag, -o with the output file, then the input DOT file last.
  EXPECT_EQ("-Tsvg\n-o\n" + svg_file + "\n" + dot_file + "\n", Arguments());
  EXPECT_FALSE(base::PathExists(base::UTF8ToWide(dir_ + "/ran")));
}

TEST_F(FakeDotTest, AFailingGraphvizIsReported) {
  // Replaces the recording script with one that exits with status 3, so RenderSvg must see a
  // nonzero exit.
  ASSERT_TRUE(base::WriteStringToFile(base::UTF8ToWide(dir_ + "/dot"),
                                      "#!/bin/sh\nexit 3\n"));
  std::string error;
  // The files need not exist, since the script never opens them.
  EXPECT_FALSE(RenderSvg(dir_ + "/a.dot", dir_ + "/a.svg", &error));
  EXPECT_NE(std::string::npos, error.find("dot failed")) << error;
}
#endif

}  // namespace
}  // namespace flow_checker
