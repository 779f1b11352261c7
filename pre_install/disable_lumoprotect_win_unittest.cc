// The runtime libraries check against the sample helper components copied
// into a temp folder: the probe libraries load, or a file that is no
// library stands in for one that cannot; the sample runtime installer
// records each command line it was started with.

#include <windows.h>

#include <string>
#include <vector>

#include "base/at_exit.h"
#include "base/file_util.h"
#include "base/path_util.h"
#include "base/utf_string_conversions.h"
#include "gtest/gtest.h"
#include "report/install_result.h"
#include "setup/setup_context.h"
#include "tests/test_support/extracted_files_win.h"
#include "tests/test_support/log_capture.h"
#include "tests/test_support/run_task.h"
#include "tests/test_support/sample_payload_win.h"
#include "tests/test_support/scoped_program_win.h"
#include "tests/test_support/scoped_temp_dir.h"

namespace install {
namespace {

// The installer's recorded command lines, each without the program part.
std::vector<std::string> InstallerRuns() {
  std::string text;
  base::ReadFileToString(test::SampleMarkerPath(L"InstAsm.exe"), &text);
  std::vector<std::string> runs;
  size_t start = 0;
  for (size_t end = text.find('\n'); end != std::string::npos;
       start = end + 1, end = text.find('\n', start)) {
    const std::string line = text.substr(start, end - start);
    // Each line is cut after the first "InstAsm.exe", 11 characters, then quotes and blanks are
    // skipped: a line such as "T\SysDir\InstAsm.exe" "T\SysDir" ... yields T\SysDir" ..., which is
    // why Args starts without a quote.
    size_t args = line.find("InstAsm.exe");
    // A line without the program name is kept whole; a last line with no newline is dropped by the
    // loop.
    args = args == std::string::npos ? 0 : args + 11;
    while (args < line.size() && (line[args] == '"' || line[args] == ' ')) ++args;
    runs.push_back(line.substr(args));
  }
  return runs;
}

class DisableLumoProtectTest : public testing::Test {
 protected:
  void SetUp() override {
    // The marker is deleted first so runs from an earlier test or case are not counted; the loops
    // call SetUp again per case, and CopyFileW overwrites, restoring any file an earlier case
    // broke.
    base::DeleteFileNonRecursive(test::SampleMarkerPath(L"InstAsm.exe"));
    tools_ = base::JoinPath(temp_.path(), L"SysDir");
    setup::SetupContext::SetWString("LumoSetupTempPath", temp_.path());
    // Silent mode lets the check go on without a progress window, so the owner argument is 0.
    setup::SetupContext::SetString("InstallMode", "Silent");
    Copy(ORVANE_EXE_SAMPLE_INST_ASM, L"InstAsm.exe");
    Copy(ORVANE_EXE_SAMPLE_RUNTIME_CHECK, L"Check\\RuntimeCheck.exe");
    Copy(ORVANE_EXE_SAMPLE_PROBE_CRT_C, L"Check\\crt_c.dll");
    Copy(ORVANE_EXE_SAMPLE_PROBE_MFC2_C, L"Check\\mfc2_c.dll");
    Copy(ORVANE_EXE_SAMPLE_PROBE_ATL2_C, L"Check\\atl2_c.dll");
  }
  // Places a component as the extraction does, its digest recorded.
  void Copy(const char* built, const wchar_t* relative) {
    const std::wstring target = base::JoinPath(tools_, relative);
    base::CreateDirectoryAndParents(base::DirName(target));
    ASSERT_TRUE(::CopyFileW(test::BuildPath(built).c_str(), target.c_str(), FALSE));
    ASSERT_TRUE(test::RecordAsExtracted(target));
  }
  // |relative| becomes a file, extracted so, that no loader accepts.
  void Break(const wchar_t* relative) {
    const std::wstring target = base::JoinPath(tools_, relative);
    ASSERT_TRUE(base::WriteStringToFile(target, "not a library"));
    // Recorded as extracted so the file passes verification and fails only at LoadLibrary, the
    // path an unusable real library takes.
    ASSERT_TRUE(test::RecordAsExtracted(target));
  }
  unsigned Flags() {
    return data_report::InstallResult::GetInstance()->checks().runtime_flags;
  }
  // Full paths are quoted, whether or not they hold a blank.
  std::string Args(unsigned type) {
    // Matches a marker line once InstallerRuns has skipped the leading quote: tools folder,
    // closing quote, quoted checker path, owner 0 and the type.
    return base::WideToUTF8(tools_) + "\" \"" +
           base::WideToUTF8(base::JoinPath(tools_, L"Check\\RuntimeCheck.exe")) +
           "\" 0 " + std::to_string(type);
  }

  base::AtExitManager exit_manager_;
  test::ScopedTempDir temp_;
  std::wstring tools_;
};

TEST_F(DisableLumoProtectTest, LoadableLibrariesNeedNoInstaller) {
  test::RunTask("DisableLumoProtect");
  EXPECT_EQ(0u, Flags());
  EXPECT_TRUE(InstallerRuns().empty());
}

TEST_F(DisableLumoProtectTest, EachUnusableKindIsInstalledAndRecorded) {
  // Broken files stay broken, as the sample installer only records its runs, so each re-probed
  // kind also sets its still-unusable flag; crt alone gets only 0x1 and one run with 2, since the
  // re-probe follows only an MFC or ATL install, and crt and atl runs 2 then 2 | 1 = 3.
  const struct {
    const char* name;
    std::vector<const wchar_t*> broken;
    std::vector<unsigned> types;  // the installer's runs
    unsigned flags;
  } kCases[] = {
      {"crt", {L"Check\\crt_c.dll"}, {2}, 0x1},
      {"mfc", {L"Check\\mfc2_c.dll"}, {0xC}, 0x4 | 0x20},
      {"atl", {L"Check\\atl2_c.dll"}, {1}, 0x2 | 0x10},
      {"crt and atl", {L"Check\\crt_c.dll", L"Check\\atl2_c.dll"}, {2, 3},
       0x1 | 0x2 | 0x8 | 0x10},
      {"all", {L"Check\\crt_c.dll", L"Check\\mfc2_c.dll", L"Check\\atl2_c.dll"},
       {2, 0xF}, 0x1 | 0x2 | 0x4 | 0x8 | 0x10 | 0x20},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    base::AtExitManager per_case;
    SetUp();
    for (const wchar_t* broken : c.broken) Break(broken);
    test::RunTask("DisableLumoProtect");
    EXPECT_EQ(c.flags, Flags());
    std::vector<std::string> expected;
    for (unsigned type : c.types) expected.push_back(Args(type));
    EXPECT_EQ(expected, InstallerRuns());
  }
}

TEST_F(DisableLumoProtectTest, MissingPiecesFailWithTheirFlag) {
  const struct {
    const wchar_t* missing;  // null: none
    const char* mode;
    unsigned flag;
    const char* log_line;
  } kCases[] = {
      {L"InstAsm.exe", "Silent", 0x40, "InstAsm path not exist"},
      {L"Check\\RuntimeCheck.exe", "Silent", 0x80, "runtime check path not exist"},
      {L"Check\\mfc2_c.dll", "Silent", 0x100,
       "failed to check C runtime library, file doesn't exist. crt_dll_path: "},
      {nullptr, "Normal", 0x200, "window handle not exist"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.log_line);
    base::AtExitManager per_case;
    SetUp();
    // Normal mode with no progress window property set makes the window check fail.
    setup::SetupContext::SetString("InstallMode", c.mode);
    if (c.missing) ASSERT_TRUE(base::DeleteFileNonRecursive(base::JoinPath(tools_, c.missing)));
    test::ScopedLogCapture log;
    test::RunTask("DisableLumoProtect");
    EXPECT_EQ(c.flag, Flags());
    // Each missing piece logs its own line once, and the task adds its single summary line.
    EXPECT_EQ(1, log.CountLinesWith({c.log_line}));
    EXPECT_EQ(1, log.CountLinesWith({"install runtime failed"}));
    // Every presence check comes before any installer start, so no run is recorded.
    EXPECT_TRUE(InstallerRuns().empty());
    std::string result;
    EXPECT_FALSE(setup::SetupContext::GetString("DisableLumoProtectResult", &result))
        << "the check never routes the flow";
  }
}

}  // namespace
}  // namespace install
