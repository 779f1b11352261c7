// MoveUserData and ShowNewFeature start real programs in the prefix: the
// sample client, whose marker records its command line, and a recording
// program registered as the prefix's handler of ".txt" files. Wine's
// desktop shell (explorer.exe) serves the desktop route; Windows XP, where
// the setup starts the client itself, comes from Wine's version switch in
// a second process.

#include <windows.h>
#include <shlwapi.h>
#include <tlhelp32.h>

#include <string>

#include "after_install/move_user_data.h"
#include "base/at_exit.h"
#include "base/case_conversion.h"
#include "base/file_util.h"
#include "base/path_util.h"
#include "base/registry_key_win.h"
#include "base/utf_string_conversions.h"
#include "gtest/gtest.h"
#include "setup/setup_context.h"
#include "tests/test_support/extracted_files_win.h"
#include "tests/test_support/log_capture.h"
#include "tests/test_support/multiprocess.h"
#include "tests/test_support/run_task.h"
#include "tests/test_support/sample_payload_win.h"
#include "tests/test_support/scoped_temp_dir.h"
#include "tests/test_support/wine_version_win.h"
#include "util/client_process/client_process_win.h"

namespace after_install {
namespace {

// Ends every running copy of |program| at the end of the scope.
class ScopedProgramsEnded {
 public:
  explicit ScopedProgramsEnded(std::wstring program) : program_(std::move(program)) {}
  ~ScopedProgramsEnded() {
    for (const client_process::Process& process :
         client_process::ProcessesNamed(base::BaseName(program_).c_str())) {
      if (_wcsicmp(process.path.c_str(), program_.c_str()) == 0)
        client_process::TerminateProcessById(process.id);
    }
  }

 private:
  std::wstring program_;
};

TEST(MoveUserDataTest, TheChoiceOrTheModeDecides) {
  const struct {
    const char* need_run_exe;  // null: not set
    const char* install_mode;  // null: not set
    bool wanted;
  } kCases[] = {
      {"true", nullptr, true},     {"true", "Silent", true},
      {"false", "Simple", false},  {nullptr, "Simple", true},
      {nullptr, "Silent", false},  {nullptr, "Normal", false},
      {nullptr, nullptr, false},   {"TRUE", "Simple", false},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(testing::Message() << "NeedRunExe " << (c.need_run_exe ? c.need_run_exe : "<unset>")
                                    << ", InstallMode "
                                    << (c.install_mode ? c.install_mode : "<unset>"));
    base::AtExitManager exit_manager;
    if (c.need_run_exe) setup::SetupContext::SetString("NeedRunExe", c.need_run_exe);
    if (c.install_mode) setup::SetupContext::SetString("InstallMode", c.install_mode);
    EXPECT_EQ(c.wanted, MoveUserData::ClientWanted());
  }
}

constexpr char kChildEnv[] = "ORVANE_MOVE_USER_DATA_CHILD";
constexpr wchar_t kClientInstall[] = L"C:\\AfterInstall\\Orvane 软件\\Vela";

// The sample client installed below kClientInstall, its marker cleared.
std::wstring InstallSampleClient() {
  const std::wstring client = base::JoinPath(kClientInstall, L"Bin\\Vela.exe");
  EXPECT_TRUE(base::EnsureDirectory(base::DirName(client)));
  EXPECT_TRUE(::CopyFileW(test::StagedPayloadPath(101, L"Files/Bin/Vela.exe").c_str(),
                          client.c_str(), FALSE));
  base::DeleteFileNonRecursive(test::SampleMarkerPath(L"Vela.exe"));
  return client;
}

struct ProcessEntry {
  DWORD parent = 0;
  std::wstring name;
};

// What the system's process list says of |process_id|.
ProcessEntry LookUpProcess(DWORD process_id) {
  ProcessEntry found;
  base::ScopedHandle snapshot(::CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
  PROCESSENTRY32W entry = {};
  entry.dwSize = sizeof(entry);
  for (BOOL more = ::Process32FirstW(snapshot.Get(), &entry); more;
       more = ::Process32NextW(snapshot.Get(), &entry)) {
    if (entry.th32ProcessID == process_id) {
      found.parent = entry.th32ParentProcessID;
      found.name = base::WideToLower(entry.szExeFile);
    }
  }
  return found;
}

// The id of the running |client| (0 when none).
DWORD ClientProcessId(const std::wstring& client) {
  for (const client_process::Process& process : client_process::ProcessesNamed(L"Vela.exe")) {
    if (_wcsicmp(process.path.c_str(), client.c_str()) == 0) return process.id;
  }
  return 0;
}

// The client's marker once it has started: its command line names it.
void ExpectStartedOnce(const std::wstring& client) {
  const std::string marker = test::SampleMarker(L"Vela.exe");
  ASSERT_FALSE(marker.empty()) << "the client did not start";
  EXPECT_EQ(marker.size() - 1, marker.find('\n')) << "started once: " << marker;
  EXPECT_NE(std::string::npos, marker.find(base::WideToUTF8(client))) << marker;
}

// A run told not to start the client starts nothing; the next run, which
// the mode alone tells to, has the desktop shell start the installed
// client: its parent is the shell's process, not the setup.
TEST(MoveUserDataTest, TheDesktopShellStartsTheClientWhenWanted) {
  const std::wstring client = InstallSampleClient();
  ScopedProgramsEnded end_client(client);
  test::ScopedLogCapture log;
  {
    base::AtExitManager exit_manager;
    setup::SetupContext::SetWString("InstallPath", kClientInstall);
    setup::SetupContext::SetString("NeedRunExe", "false");
    setup::SetupContext::SetString("InstallMode", "Simple");
    test::RunTask("MoveUserData");
  }
  {
    base::AtExitManager exit_manager;
    ASSERT_TRUE(test::RecordAsExtracted(client));
    setup::SetupContext::SetWString("InstallPath", kClientInstall);
    setup::SetupContext::SetString("InstallMode", "Simple");
    test::RunTask("MoveUserData");
  }
  ExpectStartedOnce(client);
  const DWORD id = ClientProcessId(client);
  ASSERT_NE(0u, id);
  EXPECT_EQ(L"explorer.exe", LookUpProcess(LookUpProcess(id).parent).name);
  EXPECT_EQ(0, log.CountLinesWith({"shellexec in explorer process file: "}));
}

// Run by the test below in a second process under Windows XP, where the
// setup starts the client itself: the client's parent is this process.
TEST(MoveUserDataInAnotherProcess, StartsTheClientItself) {
  if (test::GetEnv(kChildEnv).empty())
    GTEST_SKIP() << "only run as a child of the test below";
  base::AtExitManager exit_manager;
  const std::wstring client = base::JoinPath(kClientInstall, L"Bin\\Vela.exe");
  ASSERT_TRUE(test::RecordAsExtracted(client));
  setup::SetupContext::SetWString("InstallPath", kClientInstall);
  setup::SetupContext::SetString("NeedRunExe", "true");
  test::RunTask("MoveUserData");
  ExpectStartedOnce(client);
  const DWORD id = ClientProcessId(client);
  ASSERT_NE(0u, id);
  EXPECT_EQ(::GetCurrentProcessId(), LookUpProcess(id).parent);
}

TEST(MoveUserDataTest, BeforeWindows6TheSetupStartsTheClientItself) {
  const std::wstring client = InstallSampleClient();
  ScopedProgramsEnded end_client(client);
  ASSERT_TRUE(test::SetWineVersion(L"winxp"));
  EXPECT_EQ(1, test::RunChildTests("MoveUserDataInAnotherProcess.*", 1, kChildEnv, "1"));
  ASSERT_TRUE(test::SetWineVersion(L"win7"));
  EXPECT_NE(0u, ClientProcessId(client));
}

// Makes |handler| the prefix's "open" command for ".txt" files while it
// lives, restoring the previous class afterwards.
class ScopedTextHandler {
 public:
  explicit ScopedTextHandler(const std::wstring& handler) {
    base::RegKey extension;
    if (extension.Open(HKEY_CLASSES_ROOT, L".txt", KEY_READ) == ERROR_SUCCESS)
      extension.ReadString(L"", &previous_class_);
    base::RegKey command;
    command.Create(HKEY_CLASSES_ROOT, L"OrvaneTestText\\shell\\open\\command", KEY_WRITE);
    command.WriteString(L"", L"\"" + handler + L"\" \"%1\"");
    base::RegKey text;
    text.Create(HKEY_CLASSES_ROOT, L".txt", KEY_WRITE);
    text.WriteString(L"", L"OrvaneTestText");
  }
  ~ScopedTextHandler() {
    base::RegKey text;
    text.Create(HKEY_CLASSES_ROOT, L".txt", KEY_WRITE);
    text.WriteString(L"", previous_class_);
    ::SHDeleteKeyW(HKEY_CLASSES_ROOT, L"OrvaneTestText");
  }

 private:
  std::wstring previous_class_;
};

TEST(ShowNewFeatureTest, OpensTheWhatsNewTextWithItsHandler) {
  test::ScopedTempDir temp;
  const std::wstring install = base::JoinPath(temp.path(), L"Orvane 软件\\Vela");
  ASSERT_TRUE(base::EnsureDirectory(install));
  const std::wstring text = base::JoinPath(install, L"VelaWhatsnew.txt");
  ASSERT_TRUE(base::WriteStringToFile(text, "new"));
  // The recording program: the sample updater writes its command line.
  const std::wstring handler = base::JoinPath(temp.path(), L"Handler\\VelaUpdate.exe");
  ASSERT_TRUE(base::EnsureDirectory(base::DirName(handler)));
  ASSERT_TRUE(::CopyFileW(test::StagedPayloadPath(101, L"Files/Bin/VelaUpdate.exe").c_str(),
                          handler.c_str(), FALSE));
  base::DeleteFileNonRecursive(test::SampleMarkerPath(L"VelaUpdate.exe"));
  ScopedTextHandler association(handler);

  base::AtExitManager exit_manager;
  setup::SetupContext::SetWString("InstallPath", install);
  test::RunTask("ShowNewFeature");
  EXPECT_EQ("\"" + base::WideToUTF8(handler) + "\" \"" + base::WideToUTF8(text) + "\"\n",
            test::SampleMarker(L"VelaUpdate.exe"));
}

TEST(ShowNewFeatureTest, AMissingTextIsLoggedWithItsError) {
  test::ScopedTempDir temp;
  base::AtExitManager exit_manager;
  setup::SetupContext::SetWString("InstallPath", temp.path());
  test::ScopedLogCapture log;
  test::RunTask("ShowNewFeature");
  EXPECT_EQ(1, log.CountLinesWith({"open ", "VelaWhatsnew.txt failed, ErrorID = 2"}));
}

}  // namespace
}  // namespace after_install
