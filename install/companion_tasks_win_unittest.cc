// The companion installers and fixes with the sample components: what they
// start (the sample programs record their command lines), what they copy,
// what they post, and the XP-only update under Wine's version switch.

#include <windows.h>
#include <shlobj.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "7z/file_version.h"
#include "7z/library_update_win.h"
#include "base/at_exit.h"
#include "base/file_util.h"
#include "base/path_util.h"
#include "base/registry_key_win.h"
#include "base/sha256.h"
#include "base/utf_string_conversions.h"
#include "gtest/gtest.h"
#include "install/send_should_install_bitmap.h"
#include "sample_product/client_window.h"
#include "setup/setup_context.h"
#include "tests/test_support/extracted_files_win.h"
#include "tests/test_support/log_capture.h"
#include "tests/test_support/multiprocess.h"
#include "tests/test_support/run_task.h"
#include "tests/test_support/sample_payload_win.h"
#include "tests/test_support/scoped_temp_dir.h"
#include "tests/test_support/shell_folder_win.h"
#include "tests/test_support/uninstall_record_entries.h"
#include "uninstall_record/uninstall_xml_builder.h"

namespace install {
namespace {

// Uses a record file in a temporary folder, so the builder's entries can be read back after Save.
TEST(InstallSSOTest, KeepsACopyAndStartsTheInstaller) {
  // Singletons made during the test, such as the uninstall record builder, end with this manager,
  // so the next test starts with new ones.
  base::AtExitManager exit_manager;
  test::ScopedTempDir record_dir;
  const std::wstring record = base::JoinPath(record_dir.path(), L"Uninstall.xml");
  ASSERT_TRUE(UninstallXMLBuilder::GetInstance()->OpenRecord(record));
  // Payload 102 is the component folder, and an empty relative path names the folder itself.
  const std::wstring components = test::StagedPayloadPath(102, L"");
  // The install path has a space and non-ASCII characters; the expected line shows they reach
  // -DIR= unquoted, with \Bin appended.
  const std::wstring install = L"C:\\Program Files\\Orvane 软件\\Vela 2013";
  setup::SetupContext::SetWString("LumoSetupTempPath", components);
  setup::SetupContext::SetWString("InstallPath", install);
  // Created in advance, so the record must not list this folder as the installation's.
  const std::wstring lumo = base::JoinPath(test::ShellFolder(CSIDL_APPDATA), L"Orvane\\Lumo");
  ASSERT_TRUE(base::CreateDirectoryAndParents(lumo));
  const std::wstring installer = base::JoinPath(components, L"KZSSO\\KZSSOSetup.exe");
  // Registers the installer's present bytes as what extraction wrote; the task will not use a file
  // whose digest differs, as the swapped-installer test shows.
  ASSERT_TRUE(test::RecordAsExtracted(installer));
  test::RunTask("InstallSSO");
  // The sample program writes its command line to a marker: the program is quoted, the argument is
  // not, and one newline ends it.
  EXPECT_EQ(
      "\"" + base::WideToUTF8(installer) + "\" -DIR=" + base::WideToUTF8(install) + "\\Bin\n",
      test::SampleMarker(L"KZSSOSetup.exe"));
  const std::wstring appdata = test::ShellFolder(CSIDL_APPDATA);
  std::string kept, original;
  ASSERT_TRUE(base::ReadFileToString(
      base::JoinPath(appdata, L"Orvane\\Lumo\\commonf_inst\\KZSSOSetup.exe"), &kept));
  ASSERT_TRUE(base::ReadFileToString(installer, &original));
  // The kept copy in the roaming Lumo folder must match the extracted installer byte for byte.
  EXPECT_EQ(original, kept);
  // The copy and the folder it made are the installation's to remove; the
  // folder that was there is not.
  UninstallXMLBuilder::GetInstance()->Save();
  // Save writes the record so it can be read back; the folder comes before the file, and the Lumo
  // folder made above is absent.
  EXPECT_EQ((std::vector<std::wstring>{
                L"Dir " + base::JoinPath(lumo, L"commonf_inst"),
                L"File " + base::JoinPath(lumo, L"commonf_inst\\KZSSOSetup.exe")}),
            test::UninstallRecordEntries(record));
}

// A copy already there (the sibling client's setup keeps the same one) is
// replaced but never listed for removal.
TEST(InstallSSOTest, ACopyAlreadyThereIsNotRecorded) {
  base::AtExitManager exit_manager;
  test::ScopedTempDir record_dir;
  const std::wstring record = base::JoinPath(record_dir.path(), L"Uninstall.xml");
  ASSERT_TRUE(UninstallXMLBuilder::GetInstance()->OpenRecord(record));
  setup::SetupContext::SetWString("LumoSetupTempPath", test::StagedPayloadPath(102, L""));
  setup::SetupContext::SetWString("InstallPath", L"C:\\Vela");
  const std::wstring copy = base::JoinPath(test::ShellFolder(CSIDL_APPDATA),
                                           L"Orvane\\Lumo\\commonf_inst\\KZSSOSetup.exe");
  ASSERT_TRUE(base::CreateDirectoryAndParents(base::DirName(copy)));
  // Distinct bytes mark the existing copy, so the check below sees whether the task replaced it.
  ASSERT_TRUE(base::WriteStringToFile(copy, "the sibling's copy"));
  ASSERT_TRUE(test::RecordAsExtracted(
      base::JoinPath(test::StagedPayloadPath(102, L""), L"KZSSO\\KZSSOSetup.exe")));
  test::RunTask("InstallSSO");
  std::string kept;
  ASSERT_TRUE(base::ReadFileToString(copy, &kept));
  EXPECT_NE("the sibling's copy", kept);
  UninstallXMLBuilder::GetInstance()->Save();
  // Replacing an existing file records nothing, and commonf_inst already existed, so the record
  // stays empty.
  EXPECT_EQ(std::vector<std::wstring>{}, test::UninstallRecordEntries(record));
}

// The installer lies in a folder an ordinary user may write: swapped after
// its extraction it is neither kept nor started (whatever ran would leave
// the installer's marker), and the log names both digests.
TEST(InstallSSOTest, AnInstallerSwappedAfterItsExtractionIsNeverStarted) {
  base::AtExitManager exit_manager;
  test::ScopedTempDir components;
  const std::wstring installer = base::JoinPath(components.path(), L"KZSSO\\KZSSOSetup.exe");
  ASSERT_TRUE(base::EnsureDirectory(base::DirName(installer)));
  // Copied rather than used in place, because the next steps register it and then overwrite it.
  ASSERT_TRUE(::CopyFileW(test::StagedPayloadPath(102, L"KZSSO/KZSSOSetup.exe").c_str(),
                          installer.c_str(), FALSE));
  ASSERT_TRUE(test::RecordAsExtracted(installer));
  // Overwritten with another payload program after registration, so its bytes no longer match the
  // recorded digest.
  ASSERT_TRUE(::CopyFileW(test::StagedPayloadPath(101, L"Files/Bin/VelaUpdate.exe").c_str(),
                          installer.c_str(), FALSE));
  const std::wstring kept =
      base::JoinPath(test::ShellFolder(CSIDL_APPDATA), L"Orvane\\Lumo\\commonf_inst\\KZSSOSetup.exe");
  // Both files are removed first, because earlier tests leave them; their absence afterwards shows
  // this run neither kept nor started the installer.
  base::DeleteFileNonRecursive(kept);
  base::DeleteFileNonRecursive(test::SampleMarkerPath(L"KZSSOSetup.exe"));
  setup::SetupContext::SetWString("LumoSetupTempPath", components.path());
  setup::SetupContext::SetWString("InstallPath", L"C:\\Vela");
  test::ScopedLogCapture log;
  test::RunTask("InstallSSO");
  EXPECT_EQ("", test::SampleMarker(L"KZSSOSetup.exe"));
  EXPECT_FALSE(base::PathExists(kept));
  std::string extracted, swapped;
  ASSERT_TRUE(base::ReadFileToString(test::StagedPayloadPath(102, L"KZSSO/KZSSOSetup.exe"),
                                     &extracted));
  ASSERT_TRUE(base::ReadFileToString(installer, &swapped));
  // The extracted digest comes from the staged original, whose bytes were registered; the found
  // digest comes from the swapped file.
  EXPECT_EQ(1, log.CountLinesWith({"KZSSOSetup.exe changed since it was extracted: SHA-256 " +
                                   base::Sha256ToHex(base::Sha256Of(extracted)) +
                                   " extracted, " + base::Sha256ToHex(base::Sha256Of(swapped)) +
                                   " found: not used"}));
}

// The end of the run clears the component folder: the task ends only once
// its installer has. The installer here is the sample client under the
// installer's name, which stays until its window is closed.
TEST(InstallSSOTest, EndsOnlyWhenItsInstallerHasEnded) {
  base::AtExitManager exit_manager;
  test::ScopedTempDir components;
  const std::wstring installer = base::JoinPath(components.path(), L"KZSSO\\KZSSOSetup.exe");
  // The sample client from payload 101, copied under the installer's name, keeps running until its
  // window is closed.
  const std::wstring client = test::StagedPayloadPath(101, L"Files/Bin/Vela.exe");
  ASSERT_TRUE(base::EnsureDirectory(base::DirName(installer)));
  ASSERT_TRUE(::CopyFileW(client.c_str(), installer.c_str(), FALSE));
  ASSERT_TRUE(test::RecordAsExtracted(installer));
  setup::SetupContext::SetWString("LumoSetupTempPath", components.path());
  setup::SetupContext::SetWString("InstallPath", L"C:\\Vela");

  std::atomic<bool> returned{false};
  // The task runs on its own thread because it blocks until the installer ends; returned records
  // when it has done so.
  std::thread task([&returned] {
    test::RunTask("InstallSSO");
    returned = true;
  });
  HWND window = nullptr;
  // Polls up to 6000 times, 10 ms apart (about a minute), for the client's window titled
  // KZSSOSetup.
  for (int i = 0; i < 6000 && !window; ++i) {
    window = ::FindWindowW(sample::kClientWindowClass, L"KZSSOSetup");
    if (!window) ::Sleep(10);
  }
  EXPECT_TRUE(window) << "the installer shows no window";
  // Checked while the window is still open, so a task that had stopped waiting could already have
  // set the flag.
  EXPECT_FALSE(returned) << "the task ended while its installer still ran";
  // Closing the window ends the program; join then waits for the task, which must have returned.
  if (window) ::PostMessageW(window, WM_CLOSE, 0, 0);
  task.join();
  EXPECT_TRUE(returned);
  // The marker belongs to this stand-in, not to the installer's other tests.
  base::DeleteFileNonRecursive(L"C:\\ProgramData\\OrvaneMarkers\\KZSSOSetup.exe.log");
}

TEST(InstallSSOTest, MissingInstallerStartsNothing) {
  base::AtExitManager exit_manager;
  test::ScopedTempDir empty;
  setup::SetupContext::SetWString("LumoSetupTempPath", empty.path());
  setup::SetupContext::SetWString("InstallPath", L"C:\\Vela");
  test::ScopedLogCapture log;
  test::RunTask("InstallSSO");
  // An empty component folder must produce exactly one such log line.
  EXPECT_EQ(1, log.CountLinesWith({"sso path not exist"}));
}

// The task's two libraries: both or none, copied into the system folder.
// Compared by their bytes: Wine answers version queries on these two names
// from its own built-in libraries.
TEST(InstallVC10Test, CopiesBothLibrariesOrNone) {
  base::AtExitManager exit_manager;
  wchar_t system_dir[MAX_PATH] = {};
  ::GetSystemDirectoryW(system_dir, MAX_PATH);
  const std::wstring msvcp = base::JoinPath(system_dir, L"msvcp100.dll");
  const std::wstring msvcr = base::JoinPath(system_dir, L"msvcr100.dll");
  // The task copies into the system directory, so both names are deleted first and only this run
  // can put them there.
  base::DeleteFileNonRecursive(msvcp);
  base::DeleteFileNonRecursive(msvcr);

  // A folder holding only msvcp100.dll: the task must copy neither library, and the absence of
  // msvcp100.dll shows this.
  test::ScopedTempDir half;
  const std::wstring ours_p = test::StagedPayloadPath(102, L"msvcp100.dll");
  ASSERT_TRUE(::CopyFileW(ours_p.c_str(), base::JoinPath(half.path(), L"msvcp100.dll").c_str(), FALSE));
  setup::SetupContext::SetWString("LumoSetupTempPath", half.path());
  test::RunTask("InstallVC10");
  EXPECT_FALSE(base::PathExists(msvcp)) << "one library alone is not copied";

  // The full component folder, with both libraries registered as extracted; afterwards each must
  // equal its payload bytes in the system folder.
  setup::SetupContext::SetWString("LumoSetupTempPath", test::StagedPayloadPath(102, L""));
  for (const wchar_t* name : {L"msvcp100.dll", L"msvcr100.dll"})
    ASSERT_TRUE(test::RecordAsExtracted(test::StagedPayloadPath(102, name)));
  test::RunTask("InstallVC10");
  for (const wchar_t* name : {L"msvcp100.dll", L"msvcr100.dll"}) {
    std::string ours, installed;
    ASSERT_TRUE(base::ReadFileToString(test::StagedPayloadPath(102, name), &ours));
    ASSERT_TRUE(base::ReadFileToString(base::JoinPath(system_dir, name), &installed));
    EXPECT_TRUE(ours == installed) << base::WideToUTF8(name) << " not copied";
  }
}

// The version rule, with libraries of names Wine does not know.
TEST(LibraryUpdateTest, ReplacesOnlyOlderLibraries) {
  test::ScopedTempDir from, to;
  const std::wstring v2 = test::StagedPayloadPath(101, L"Common/Orvane/VelaShared/VelaShared.dll");
  const std::wstring v1 = test::SampleProductPath(L"out/sample_vela_shared_v1/VelaShared.dll");
  const std::wstring v3 = test::SampleProductPath(L"out/sample_vela_shared_v3/VelaShared.dll");
  // Declared after the temporary folders, so it is destroyed before they are removed.
  base::AtExitManager fresh_store;
  for (const wchar_t* name : {L"older.dll", L"same.dll", L"newer.dll", L"absent.dll"}) {
    ASSERT_TRUE(::CopyFileW(v2.c_str(), base::JoinPath(from.path(), name).c_str(), FALSE));
    ASSERT_TRUE(test::RecordAsExtracted(base::JoinPath(from.path(), name)));
  }
  std::string v2_bytes;
  ASSERT_TRUE(base::ReadFileToString(v2, &v2_bytes));
  ASSERT_TRUE(::CopyFileW(v1.c_str(), base::JoinPath(to.path(), L"older.dll").c_str(), FALSE));
  // Same version as v2 but one extra byte, so an unchanged file afterwards shows that an equal
  // version was left alone.
  ASSERT_TRUE(base::WriteStringToFile(base::JoinPath(to.path(), L"same.dll"), v2_bytes + "X"));
  ASSERT_TRUE(::CopyFileW(v3.c_str(), base::JoinPath(to.path(), L"newer.dll").c_str(), FALSE));

  // absent.dll has no target and so receives the v2 copy; among the existing files, only older.dll
  // changes version.
  EXPECT_TRUE(CopyNewerLibraries(from.path(), to.path(),
                                 {L"older.dll", L"same.dll", L"newer.dll", L"absent.dll"}));
  const struct {
    const wchar_t* name;
    const char* version;
  } kResults[] = {{L"older.dll", "2.0.0.0"}, {L"same.dll", "2.0.0.0"},
                  {L"newer.dll", "3.0.0.0"}, {L"absent.dll", "2.0.0.0"}};
  for (const auto& r : kResults) {
    EXPECT_EQ(r.version, _7z::ReadFileVersion(base::JoinPath(to.path(), r.name)).ToString())
        << base::WideToUTF8(r.name);
  }
  std::string same;
  ASSERT_TRUE(base::ReadFileToString(base::JoinPath(to.path(), L"same.dll"), &same));
  EXPECT_TRUE(same == v2_bytes + "X") << "an equal version stays in place";
  // missing.dll is not in the source, so the call reports false even though older.dll is there.
  EXPECT_FALSE(CopyNewerLibraries(from.path(), to.path(), {L"older.dll", L"missing.dll"}));

  // A library changed since it was extracted never reaches the target.
  ASSERT_TRUE(::CopyFileW(v3.c_str(), base::JoinPath(from.path(), L"swapped.dll").c_str(), FALSE));
  ASSERT_TRUE(test::RecordAsExtracted(base::JoinPath(from.path(), L"swapped.dll")));
  // Overwritten after registration, so the recorded digest no longer matches.
  ASSERT_TRUE(base::WriteStringToFile(base::JoinPath(from.path(), L"swapped.dll"), "MZ planted"));
  test::ScopedLogCapture log;
  // A changed library is skipped and logged, and the call still returns true.
  EXPECT_TRUE(CopyNewerLibraries(from.path(), to.path(), {L"swapped.dll"}));
  EXPECT_FALSE(base::PathExists(base::JoinPath(to.path(), L"swapped.dll")));
  EXPECT_EQ(1, log.CountLinesWith({"swapped.dll changed since it was extracted"}));
}

TEST(SendShouldInstallBitmapTest, PostsTheCompanionBitmap) {
  // Each row gives the InstallMode value (or null for none), the five NeedInstall flags in
  // context-key order, and the lParam expected in the posted message; the Simple and Silent rows
  // post 0 even with every flag set.
  const struct {
    const char* mode;  // null: not set
    int32_t music, kestrel_h, kestrel, live, marlin;
    LPARAM bitmap;
  } kCases[] = {
      {nullptr, 1, 0, 1, 0, 1, 0x40005},
      {"Normal", 1, 1, 1, 1, 1, 0x4000F},
      {"Normal", 0, 1, 0, 1, 0, 0xA},
      {"Simple", 1, 1, 1, 1, 1, 0},
      {"Silent", 1, 1, 1, 1, 1, 0},
  };
  // A message-only window (HWND_MESSAGE parent) queues the posted message without showing
  // anything; its handle goes into the context cut to 32 bits.
  HWND window = ::CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE,
                                  nullptr, nullptr, nullptr);
  ASSERT_TRUE(window);
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.mode ? c.mode : "<no mode>");
    base::AtExitManager per_case;
    if (c.mode) setup::SetupContext::SetString("InstallMode", c.mode);
    setup::SetupContext::SetInt("LumoMusicNeedInstall", c.music);
    setup::SetupContext::SetInt("KestrelHNeedInstalled", c.kestrel_h);
    setup::SetupContext::SetInt("KestrelNeedInstalled", c.kestrel);
    setup::SetupContext::SetInt("LumoLiveNeedInstall", c.live);
    setup::SetupContext::SetInt("MarlinNeedInstalled", c.marlin);
    setup::SetupContext::SetInt("LumoDownloaderWindowHandle",
                                static_cast<int32_t>(reinterpret_cast<intptr_t>(window)));
    test::RunTask("SendShouldInstallBitmap");
    MSG message = {};
    // PM_REMOVE takes the message off the queue, so each case reads only its own post; the posted
    // wParam is 0 in every case.
    ASSERT_TRUE(::PeekMessageW(&message, window, SendShouldInstallBitmap::kMessage,
                               SendShouldInstallBitmap::kMessage, PM_REMOVE));
    EXPECT_EQ(0u, message.wParam);
    EXPECT_EQ(c.bitmap, message.lParam);
  }
  {
    // A manager of its own with no handle set, so the task finds none and logs the missing handle
    // once.
    base::AtExitManager without_window;
    test::ScopedLogCapture log;
    test::RunTask("SendShouldInstallBitmap");
    EXPECT_EQ(1, log.CountLinesWith({"no LumoDownloaderWindowHandle"}));
  }
  ::DestroyWindow(window);
}

// Run in a child process whose Windows version the parent chose; it checks
// the task's own account of what it did.
constexpr char kKbExpectEnv[] = "ORVANE_KB_EXPECT";

// Skips under a plain test run; the parent sets ORVANE_KB_EXPECT to the phrase the task must log
// exactly once under the chosen version.
TEST(InstallKB2412687Child, RunUnderTheChosenVersion) {
  const std::string expected = test::GetEnv(kKbExpectEnv);
  if (expected.empty()) GTEST_SKIP() << "run by InstallKB2412687Test only";
  base::AtExitManager exit_manager;
  setup::SetupContext::SetWString("LumoSetupTempPath", test::StagedPayloadPath(102, L""));
  ASSERT_TRUE(
      test::RecordAsExtracted(test::StagedPayloadPath(102, L"WindowsXP-KB2412687-x86-CHS.exe")));
  test::ScopedLogCapture log;
  test::RunTask("InstallKB2412687");
  EXPECT_EQ(1, log.CountLinesWith({expected})) << "expected a line with " << expected;
}

TEST(InstallKB2412687Test, RunsOnXpSp3OnlyAndOnlyWithoutTheUpdate) {
  wchar_t self[MAX_PATH] = {};
  ::GetModuleFileNameW(nullptr, self, MAX_PATH);
  // Wine reads a per-program Windows version from HKCU\Software\Wine\AppDefaults\<exe
  // name>\Version; the child is this same executable, so it runs under that version.
  const std::wstring app_key =
      L"Software\\Wine\\AppDefaults\\" + base::BaseName(self);
  // Creating or deleting this side-by-side GDI+ assembly key decides whether the update counts as
  // already installed.
  const std::wstring assembly =
      L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\SideBySide\\Installations\\"
      L"x86_Microsoft.Windows.GdiPlus_6595b64144ccf1df_1.0.6002.22509_x-ww_c7dad023";
  // Windows 7 is refused by version, XP with the key skips the update, and XP without the key runs
  // the update through to its exit code.
  const struct {
    const wchar_t* version;
    bool update_present;
    const char* expected_line;
  } kCases[] = {
      {L"win7", false, "is for Windows XP SP3 only, this is 6.1"},
      {L"winxp", true, "KB2412687 already installed"},
      {L"winxp", false, "WindowsXP-KB2412687-x86-CHS.exe ended, exit code 0"},
  };
  const std::wstring update = test::StagedPayloadPath(102, L"WindowsXP-KB2412687-x86-CHS.exe");
  for (const auto& c : kCases) {
    SCOPED_TRACE(base::WideToUTF8(c.version));
    base::RegKey app;
    ASSERT_EQ(ERROR_SUCCESS, app.Create(HKEY_CURRENT_USER, app_key, KEY_SET_VALUE));
    ASSERT_EQ(ERROR_SUCCESS, app.WriteString(L"Version", c.version));
    if (c.update_present) {
      base::RegKey key;
      ASSERT_EQ(ERROR_SUCCESS, key.Create(HKEY_LOCAL_MACHINE, assembly, KEY_SET_VALUE));
    } else {
      ::RegDeleteKeyW(HKEY_LOCAL_MACHINE, assembly.c_str());
    }
    // Runs the matching child test in a new process with the expected phrase in the environment;
    // the result must be 1 for this single case.
    EXPECT_EQ(1, test::RunChildTests("InstallKB2412687Child.*", 1, kKbExpectEnv,
                                     c.expected_line));
  }
  ::RegDeleteKeyW(HKEY_CURRENT_USER, app_key.c_str());
  // Only the last case started the update, with its switches.
  EXPECT_EQ("\"" + base::WideToUTF8(update) + "\" /quiet /norestart\n",
            test::SampleMarker(L"WindowsXP-KB2412687-x86-CHS.exe"));
}

}  // namespace
}  // namespace install
