// The path check against the prefix's real drives, folders and registry;
// the access masks, the free space and drive kinds Wine does not have come
// from a stand-in that otherwise passes every question to the real system.

#include <windows.h>

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "base/at_exit.h"
#include "base/file_util.h"
#include "base/path_util.h"
#include "gtest/gtest.h"
#include "pre_install/check_path.h"
#include "report/install_result.h"
#include "setup/setup_context.h"
#include "tests/test_support/context_property.h"
#include "tests/test_support/log_capture.h"
#include "tests/test_support/message_box_win.h"
#include "tests/test_support/run_task.h"
#include "tests/test_support/scoped_temp_dir.h"

namespace pre_install {
namespace {

// Expected for every path that cannot be a folder and for drive or share roots.
constexpr wchar_t kInvalid[] = L"您选择的安装路径无效，请重新选择。";
// Expected when either access mask falls short or the masks cannot be read; the failed-step test
// also uses it as the text the box must show.
constexpr wchar_t kNotWritable[] =
    L"安装路径无效，您没有权限在此位置写入数据。请重新选择。";

// Passes every question to the real system unless told otherwise, and
// remembers which paths it was asked about.
class SpySystem : public PathCheckSystem {
 public:
  // A non-negative drive_type overrides every drive; -1 passes the root on to the real system.
  unsigned DriveType(const std::wstring& root) override {
    return drive_type >= 0 ? static_cast<unsigned>(drive_type)
                           : SystemPathCheck()->DriveType(root);
  }
  // Zero means "ask the real system", so a case can never make the check see zero free bytes
  // through this override.
  bool FreeBytes(const std::wstring& folder, uint64_t* free_bytes) override {
    if (!free) return SystemPathCheck()->FreeBytes(folder, free_bytes);
    *free_bytes = free;
    return true;
  }
  // The path is recorded before either override applies, so failing and overridden queries still
  // show in mask_paths; masks_fail wins over masks.
  bool GetAccessMask(uint32_t* elevated, uint32_t* not_elevated,
                     const std::wstring& path) override {
    mask_paths.push_back(path);
    if (masks_fail) return false;
    if (!masks) return SystemPathCheck()->GetAccessMask(elevated, not_elevated, path);
    *elevated = masks[0];
    *not_elevated = masks[1];
    return true;
  }

  // An int rather than unsigned so that -1 can mean "the real one"; tests store DRIVE_* values
  // cast to int.
  int drive_type = -1;  // -1: the real one
  uint64_t free = 0;
  // Two values, elevated first and then not elevated; whatever it points to must stay alive until
  // the Check call returns.
  const uint32_t* masks = nullptr;
  bool masks_fail = false;
  // Accumulates over every Check of a test, in query order, and is never cleared.
  std::vector<std::wstring> mask_paths;
};

// A drive letter the prefix does not map.
std::wstring MissingDrive() {
  // Bit 0 of the mask is A:, so a letter's bit is 1 shifted by its distance from 'A'. The loop
  // tries Y down to E; if only C: and D: are mapped it returns "Y:". It returns an empty string
  // when E: to Y: are all mapped.
  const DWORD drives = ::GetLogicalDrives();
  for (wchar_t letter = L'Y'; letter > L'D'; --letter) {
    if (!(drives & (1u << (letter - L'A')))) return std::wstring(1, letter) + L":";
  }
  return L"";
}

// Each test gets a fresh fixture, so a SpySystem override set in one test never reaches another.
class CheckPathTest : public testing::Test {
 protected:
  // 1 << 20 is 1048576 bytes, which the no-space text shows as 1.0M.
  void SetUp() override { setup::SetupContext::SetInt("SetupSize", 1 << 20); }

  // Runs the check on |path| ("InstallPath").
  void Check(const std::wstring& path) {
    // The check reads InstallPath from the context and writes its trimmed form back, so tests read
    // the stored value afterwards.
    setup::SetupContext::SetWString("InstallPath", path);
    // The check asks system_ for drive kinds, free space and masks; its verdict is read back from
    // context properties.
    CheckPath(&system_).Run(nullptr);
  }

  // Declared first, so it is built before temp_ and system_ and destroyed after them.
  base::AtExitManager exit_manager_;
  test::ScopedTempDir temp_;
  SpySystem system_;
};

TEST_F(CheckPathTest, RefusesWhatCannotBeAFolderWithTheGeneralText) {
  // "C:\" plus 257 characters is 260 characters, which leaves no room within MAX_PATH for the
  // terminating NUL.
  const std::wstring long_path = L"C:\\" + std::wstring(257, L'a');
  const std::wstring missing_drive = MissingDrive() + L"\\Orvane\\Vela";
  // Guards against MissingDrive finding no free letter, which would turn the case into a bare
  // relative path.
  ASSERT_NE(L":\\Orvane\\Vela", missing_drive);
  const std::wstring kCases[] = {
      L"",
      long_path,
      L"Orvane\\Vela",          // relative, no drive
      L"C:\\Orvane?\\Vela",
      L"C:\\Orvane\\Ve|la",
      L"C:\\Orvane\\Ve\"la",
      L"C:\\Orvane\\a:b",
      L"C:\\Orvane/Vela",
      L"C:\\Orvane\\<Vela>",
      L"C:\\Orvane\\*",
      L"C:Vela",                // a drive without a separator is not absolute
      missing_drive,            // DRIVE_NO_ROOT_DIR
      // The system would stop at the NUL and see C:\Orvane (a fuzzer's
      // reproducer, and the parent of what the whole text says).
      std::wstring(L"C:\\Orvane\\Vela\\..") + L'\0' + L"\\x",
      std::wstring(L"C:\\Orvane\\Vela") + L'\0',
  };
  // The trace prints each path, so a failing case names itself.
  for (const std::wstring& path : kCases) {
    SCOPED_TRACE(testing::Message() << "path \"" << path << "\"");
    Check(path);
    EXPECT_EQ("false", test::StringProperty("IsValidPath"));
    EXPECT_EQ(kInvalid, test::WStringProperty("InvalidWording"));
  }
  // Because mask_paths accumulates, an empty list proves that no case reached the rights query.
  EXPECT_TRUE(system_.mask_paths.empty())
      << "no refused path gets as far as its rights";
}

TEST_F(CheckPathTest, NewFolderIsTestedOnItsNearestExistingParent) {
  // Chinese characters and spaces, two levels that do not exist yet.
  const std::wstring parent = base::JoinPath(temp_.path(), L"Program Files 程序");
  // Only the parent is created; the two levels below it stay missing.
  ASSERT_TRUE(base::CreateDirectoryAndParents(parent));
  const std::wstring path = base::JoinPath(parent, L"奥凡 Vela\\新 文件夹");
  // Two trailing separators are appended; the stored path must come back without them.
  Check(path + L"\\\\");

  EXPECT_EQ("true", test::StringProperty("IsValidPath"));
  EXPECT_EQ(path, test::WStringProperty("InstallPath")) << "trailing separators go";
  // A folder that does not exist yet cannot hold an old client.
  EXPECT_EQ("false", test::StringProperty("NeedUninstallOldVersion"));
  const std::wstring test_file = base::JoinPath(parent, L"lumotest");
  // The parent's masks are queried first, then those of a probe file made inside that parent.
  EXPECT_EQ((std::vector<std::wstring>{parent, test_file}), system_.mask_paths);
  // The probe file must be deleted again after its masks are read.
  EXPECT_FALSE(base::PathExists(test_file)) << "the test file is removed";
  EXPECT_FALSE(base::PathExists(base::JoinPath(parent, L"奥凡 Vela")))
      << "the check creates no folder";
  // Code 1 is the one the drive-kind table gives DRIVE_FIXED.
  EXPECT_EQ(1, data_report::InstallResult::GetInstance()->checks().path_drive_code)
      << "C: holds the system folder";
}

TEST_F(CheckPathTest, ExistingFolderIsAccepted) {
  // A single trailing separator on an existing folder is trimmed, and the probe file does not
  // remain.
  Check(temp_.path() + L"\\");
  EXPECT_EQ("true", test::StringProperty("IsValidPath"));
  EXPECT_EQ(temp_.path(), test::WStringProperty("InstallPath"));
  EXPECT_FALSE(base::PathExists(base::JoinPath(temp_.path(), L"lumotest")));
}

// A drive or a share itself would make the whole drive the installation's,
// for a later upgrade or the uninstaller to remove. The drive's kind is
// made one that is accepted, so that only the root rule can refuse.
TEST_F(CheckPathTest, DriveAndShareRootsAreRefusedWithTheGeneralText) {
  // stored is what InstallPath holds after a refusal: separators are trimmed even then and letter
  // case is kept, so "C:\\" becomes "C:" and "d:\" becomes "d:".
  const struct {
    const wchar_t* path;
    unsigned drive_type;
    const wchar_t* stored;
  } kCases[] = {
      {L"C:\\", DRIVE_FIXED, L"C:"},
      {L"D:\\", DRIVE_FIXED, L"D:"},
      {L"C:\\\\", DRIVE_FIXED, L"C:"},
      {L"d:\\", DRIVE_REMOVABLE, L"d:"},
      {L"\\\\server\\share\\", DRIVE_REMOTE, L"\\\\server\\share"},
      {L"\\\\server\\share", DRIVE_REMOTE, L"\\\\server\\share"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(testing::Message() << "path \"" << c.path << "\"");
    // Each case overrides the drive kind with one that is otherwise accepted, so only the root
    // rule can refuse.
    system_.drive_type = static_cast<int>(c.drive_type);
    Check(c.path);
    EXPECT_EQ("false", test::StringProperty("IsValidPath"));
    EXPECT_EQ(kInvalid, test::WStringProperty("InvalidWording"));
    EXPECT_EQ(c.stored, test::WStringProperty("InstallPath"));
  }
  EXPECT_TRUE(system_.mask_paths.empty()) << "no root gets as far as its rights";
  // Refusing a root must leave no probe file on it.
  EXPECT_FALSE(base::PathExists(L"C:\\lumotest"));
}

// Accepted kinds record a code (fixed 1, remote 4, removable 5); refused kinds leave 0.
TEST_F(CheckPathTest, DriveKindsDecideAndAreRecorded) {
  const struct {
    unsigned drive_type;
    bool valid;
    uint8_t code;
  } kCases[] = {
      {DRIVE_FIXED, true, 1},       {DRIVE_REMOVABLE, true, 5},
      {DRIVE_REMOTE, true, 4},      {DRIVE_CDROM, false, 0},
      {DRIVE_RAMDISK, false, 0},    {DRIVE_UNKNOWN, false, 0},
      {DRIVE_NO_ROOT_DIR, false, 0},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(testing::Message() << "drive type " << c.drive_type);
    // The code is reset to 0 before each case, so a refused kind's 0 cannot be the previous case's
    // code left behind.
    data_report::InstallResult::GetInstance()->SetPathDriveCode(0);
    system_.drive_type = static_cast<int>(c.drive_type);
    Check(temp_.path());
    EXPECT_EQ(c.valid ? "true" : "false", test::StringProperty("IsValidPath"));
    EXPECT_EQ(c.code,
              data_report::InstallResult::GetInstance()->checks().path_drive_code);
  }
}

// Each pair is elevated then not elevated; the generic rights pass as well as the specific bits
// do.
TEST_F(CheckPathTest, RightsThatDoNotSufficeRefuseTheFolder) {
  const struct {
    uint32_t masks[2];
    bool valid;
  } kCases[] = {
      {{0x1F01FF, 0x1F01FF}, true},
      {{GENERIC_WRITE, GENERIC_READ | GENERIC_EXECUTE}, true},
      {{0x120116, 0x120089 | 0x1200A0}, true},
      {{GENERIC_ALL, GENERIC_ALL}, true},
      {{0x1200A9, 0x1F01FF}, false},                 // cannot write
      {{0x1F01FF, 0x120089}, false},                 // a user could not run it
      {{0x1F01FF, GENERIC_EXECUTE}, false},          // nor read it
      {{0x120116 & ~0x2u, 0x1F01FF}, false},         // one write bit missing
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.masks[0] << "/" << c.masks[1]);
    // The pointer aims into kCases, which outlives the loop.
    system_.masks = c.masks;
    Check(temp_.path());
    EXPECT_EQ(c.valid ? "true" : "false", test::StringProperty("IsValidPath"));
    if (!c.valid) EXPECT_EQ(kNotWritable, test::WStringProperty("InvalidWording"));
    // The probe file is removed whether the folder is accepted or refused.
    EXPECT_FALSE(base::PathExists(base::JoinPath(temp_.path(), L"lumotest")));
  }
}

// A failed mask query refuses with the not-writable text and logs exactly one line naming the
// failure.
TEST_F(CheckPathTest, MasksThatCannotBeReadCountAsNotWritable) {
  system_.masks_fail = true;
  // Created before Check so it captures the log lines the check writes.
  test::ScopedLogCapture log;
  Check(temp_.path());
  EXPECT_EQ("false", test::StringProperty("IsValidPath"));
  EXPECT_EQ(kNotWritable, test::WStringProperty("InvalidWording"));
  EXPECT_EQ(1, log.CountLinesWith({"GetAccessMask(", ") failed."}));
}

// Free space must strictly exceed SetupSize: 1048576 free for 1048576 needed is refused, while one
// byte more is accepted. 1572864 bytes ((1 << 20) * 3 / 2) shows as 1.5M.
TEST_F(CheckPathTest, ExactlyTheNeededFreeSpaceIsNotEnough) {
  const struct {
    int32_t setup_size;
    uint64_t free;
    const wchar_t* wording;  // null: valid
  } kCases[] = {
      {1 << 20, 1 << 20,
       L"磁盘空间不足，程序安装目录无效，请重新选择。(所需磁盘空间：1.0M)"},
      {(1 << 20) * 3 / 2, 1 << 20,
       L"磁盘空间不足，程序安装目录无效，请重新选择。(所需磁盘空间：1.5M)"},
      {1 << 20, (1 << 20) + 1, nullptr},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.setup_size);
    setup::SetupContext::SetInt("SetupSize", c.setup_size);
    // No case sets free to 0, which would fall back to the real drive.
    system_.free = c.free;
    Check(temp_.path());
    EXPECT_EQ(c.wording ? "false" : "true", test::StringProperty("IsValidPath"));
    if (c.wording) EXPECT_EQ(c.wording, test::WStringProperty("InvalidWording"));
  }
}

// A refused folder leaves its reason in the report's result pair, so a run
// that ends there (the silent flow) reports why; an accepted one leaves
// the pair alone.
TEST_F(CheckPathTest, ARefusalIsTheReportsResultWithItsReason) {
  // static so the pointer stored in kCases stays valid; the masks are the refused "cannot write"
  // pair.
  static constexpr uint32_t kNoWrite[2] = {0x1200A9, 0x1F01FF};
  const struct {
    const char* what;
    std::wstring path;
    const uint32_t* masks;
    uint64_t free;
    uint8_t category;
    uint8_t detail;
  } kCases[] = {
      {"relative", L"Orvane\\Vela", nullptr, 0, 12, 1},
      {"missing drive", MissingDrive() + L"\\Vela", nullptr, 0, 12, 1},
      {"not writable", temp_.path(), kNoWrite, 0, 12, 2},
      {"no space", temp_.path(), nullptr, 1 << 20, 12, 3},
      {"accepted", temp_.path(), nullptr, 0, 7, 7},
  };
  data_report::InstallResult* result = data_report::InstallResult::GetInstance();
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    // Presetting 7/7 shows both that refusals overwrite the pair (category 12, detail 1 invalid, 2
    // not writable, 3 no space) and that acceptance leaves it alone.
    result->SetResultPair(7, 7);
    system_.masks = c.masks;
    // For "no space", free equals the fixture's 1 << 20 SetupSize, which the strict rule refuses.
    system_.free = c.free;
    Check(c.path);
    EXPECT_EQ(c.category, result->result_category());
    EXPECT_EQ(c.detail, result->result_detail());
  }
}

TEST_F(CheckPathTest, TheRealFreeSpaceOfTheDriveIsAsked) {
  ULARGE_INTEGER available = {};
  ASSERT_TRUE(::GetDiskFreeSpaceExW(temp_.path().c_str(), &available, nullptr, nullptr));
  Check(temp_.path());
  EXPECT_EQ("true", test::StringProperty("IsValidPath"));
  // SetupSize is an int32_t, so the equal-size case runs only when the real free space fits below
  // 0x7FFFFFFF.
  if (available.QuadPart < 0x7FFFFFFF) {
    setup::SetupContext::SetInt("SetupSize", static_cast<int32_t>(available.QuadPart));
    Check(temp_.path());
    EXPECT_EQ("false", test::StringProperty("IsValidPath"));
  }
}

// This test writes no InstallPath, so the previous folder is taken; NotifyMode 0 leaves
// NotifyModeInstallPath unused.
TEST_F(CheckPathTest, WithoutAChoiceThePreviousFolderIsUsed) {
  const std::wstring previous = base::JoinPath(temp_.path(), L"Previous");
  setup::SetupContext::SetWString("PreviousInstallPath", previous);
  setup::SetupContext::SetInt("NotifyMode", 0);
  setup::SetupContext::SetWString("NotifyModeInstallPath", L"C:\\Notify");
  // Run is called directly instead of Check, so InstallPath is not written before the check.
  CheckPath(&system_).Run(nullptr);
  EXPECT_EQ(previous, test::WStringProperty("InstallPath"));
  EXPECT_EQ("true", test::StringProperty("IsValidPath"));
}

// With NotifyMode 1 its folder wins over the previous one, and its trailing separator is trimmed;
// the folder itself does not exist, but its parent does.
TEST_F(CheckPathTest, InNotifyModeItsFolderIsUsed) {
  const std::wstring notify = base::JoinPath(temp_.path(), L"Notify");
  const std::wstring previous = base::JoinPath(temp_.path(), L"Previous");
  setup::SetupContext::SetWString("PreviousInstallPath", previous);
  setup::SetupContext::SetInt("NotifyMode", 1);
  setup::SetupContext::SetWString("NotifyModeInstallPath", notify + L"\\");
  CheckPath(&system_).Run(nullptr);
  EXPECT_EQ(notify, test::WStringProperty("InstallPath"));
  EXPECT_EQ("true", test::StringProperty("IsValidPath"));
}

// A folder holding an old client, and what the user is asked about it.
class OldClientTest : public CheckPathTest {
 protected:
  // The base SetUp runs first so SetupSize is set; a failed folder creation aborts the test.
  void SetUp() override {
    CheckPathTest::SetUp();
    folder_ = base::JoinPath(temp_.path(), L"Lumo 旧版");
    ASSERT_TRUE(base::CreateDirectoryAndParents(folder_));
  }
  // Both uninstall keys are deleted from HKEY_LOCAL_MACHINE so no entry carries over to a later
  // test; a key that was never made just fails to delete.
  void TearDown() override {
    ::RegDeleteKeyW(HKEY_LOCAL_MACHINE, kEntry);
    ::RegDeleteKeyW(HKEY_LOCAL_MACHINE, kOtherEntry);
  }
  void AddFile(const wchar_t* name) {
    ASSERT_TRUE(base::WriteStringToFile(base::JoinPath(folder_, name), "x"));
  }
  // REG_SZ sizes are in bytes and include the terminating NUL, hence (length + 1) *
  // sizeof(wchar_t).
  void AddUninstallEntry(const wchar_t* key, const std::wstring& icon,
                         const wchar_t* name) {
    HKEY entry = nullptr;
    ASSERT_EQ(ERROR_SUCCESS,
              ::RegCreateKeyExW(HKEY_LOCAL_MACHINE, key, 0, nullptr, 0,
                                KEY_WRITE, nullptr, &entry, nullptr));
    ::RegSetValueExW(entry, L"DisplayIcon", 0, REG_SZ,
                     reinterpret_cast<const BYTE*>(icon.c_str()),
                     (icon.size() + 1) * sizeof(wchar_t));
    ::RegSetValueExW(entry, L"DisplayName", 0, REG_SZ,
                     reinterpret_cast<const BYTE*>(name),
                     (wcslen(name) + 1) * sizeof(wchar_t));
    ::RegCloseKey(entry);
  }
  // The expected question with |name| put in; the tests pass either the default name or an entry's
  // DisplayName.
  std::wstring Question(const std::wstring& name) {
    return L"您选择的目录安装了" + name +
           L"，您要继续安装到这个目录吗？（点是将覆盖旧版本，保留消息记录等数据；"
           L"点否可以重新选择安装目录）。";
  }

  static constexpr wchar_t kEntry[] =
      L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Lumo2009";
  static constexpr wchar_t kOtherEntry[] =
      L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\OtherLumo";
  std::wstring folder_;
};

// Neither an empty folder nor one holding the executable without uninst.exe raises the question.
TEST_F(OldClientTest, EmptyOrForeignFolderAsksNothing) {
  Check(folder_);
  EXPECT_EQ("false", test::StringProperty("NeedUninstallOldVersion"));
  AddFile(L"Lumo.exe");
  AddFile(L"readme.txt");
  Check(folder_);
  EXPECT_EQ("true", test::StringProperty("IsValidPath"));
  EXPECT_EQ("false", test::StringProperty("NeedUninstallOldVersion"))
      << "without uninst.exe there is no old client";
}

TEST_F(OldClientTest, ClientWithItsUninstallEntryIsNamed) {
  AddFile(L"Lumo.exe");
  AddFile(L"uninst.exe");
  // The icon differs from the file added above only in letter case and still matches.
  std::wstring upper_icon = base::JoinPath(folder_, L"LUMO.EXE");
  // An entry whose name does not begin with "Lumo" is not looked at.
  AddUninstallEntry(kOtherEntry, upper_icon, L"Not this one");
  // With only the other entry present, the question uses the default name.
  Check(folder_);
  EXPECT_EQ("true", test::StringProperty("NeedUninstallOldVersion"));
  EXPECT_EQ(Question(L"旧版本"), test::WStringProperty("UninstallOldVersionWording"));

  // Once a matching entry points at the executable, its DisplayName goes into the question.
  AddUninstallEntry(kEntry, upper_icon, L"Lumo2009 正式版");
  Check(folder_);
  EXPECT_EQ("true", test::StringProperty("NeedUninstallOldVersion"));
  EXPECT_EQ(Question(L"Lumo2009 正式版"), test::WStringProperty("UninstallOldVersionWording"));
}

TEST(CheckPathFailedTest, ShowsTheReasonAndAsksForTheFolderAgain) {
  base::AtExitManager exit_manager;
  setup::SetupContext::SetString("IsValidPath", "false");
  setup::SetupContext::SetWString("InvalidWording", kNotWritable);
  // RunAndAnswer returns the text of the box the step shows; answering it sets ChangeState to
  // "Again".
  EXPECT_EQ(kNotWritable, test::RunAndAnswer([] { test::RunTask("CheckPathFailed"); }));
  EXPECT_EQ("Again", test::StringProperty("ChangeState"));
}

TEST(CheckPathFailedTest, AValidPathShowsNothing) {
  base::AtExitManager exit_manager;
  setup::SetupContext::SetString("IsValidPath", "true");
  // A valid path shows no box, so ChangeState stays unset.
  test::RunTask("CheckPathFailed");
  EXPECT_EQ(test::kUnset, test::StringProperty("ChangeState"));
}

TEST(CheckPathRegistrationTest, TheFlowCreatesTheRealCheck) {
  base::AtExitManager exit_manager;
  test::ScopedTempDir temp;
  setup::SetupContext::SetWString("InstallPath", temp.path());
  // The task made by its registered name uses the real system; one byte of SetupSize passes on any
  // drive with free space.
  setup::SetupContext::SetInt("SetupSize", 1);
  test::RunTask("CheckPath");
  EXPECT_EQ("true", test::StringProperty("IsValidPath"));
}

}  // namespace
}  // namespace pre_install
