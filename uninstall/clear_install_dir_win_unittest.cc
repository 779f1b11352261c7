// The stale-file clean-up on the test's own prefix: the real shell folders
// of the user and the machine, real files (some held open), and the
// reboot-time deletions read back from the session manager's list.

#include "uninstall/clear_install_dir.h"

#include <windows.h>
#include <shlobj.h>

#include <string>
#include <vector>

#include "base/at_exit.h"
#include "base/file_util.h"
#include "base/path_util.h"
#include "base/scoped_handle_win.h"
#include "base/utf_string_conversions.h"
#include "gtest/gtest.h"
#include "setup/setup_context.h"
#include "tests/test_support/directory_link.h"
#include "tests/test_support/file_fixture.h"
#include "tests/test_support/log_capture.h"
#include "tests/test_support/pending_renames_win.h"
#include "tests/test_support/run_task.h"
#include "tests/test_support/scoped_temp_dir.h"
#include "tests/test_support/shell_folder_win.h"

namespace uninstall {
namespace {

// A failed ASSERT_TRUE here ends only this helper, not the calling test, so a file that could not
// be written shows up later as a failed expectation on its path.
void MakeFile(const std::wstring& path) {
  ASSERT_TRUE(test::WriteFile(path, "old")) << base::WideToUTF8(path);
}

// The paths the session manager will delete at the next restart, read from
// its list of pending operations (a source and an empty target each).
std::vector<std::wstring> PendingDeletes() {
  // Entries with a non-empty target are renames that the restart will perform. Only sources whose
  // target is empty are deletions.
  std::vector<std::wstring> deletes;
  for (const test::PendingRename& rename : test::PendingRenames()) {
    if (rename.target.empty()) deletes.push_back(rename.source);
  }
  return deletes;
}

bool IsPendingDelete(const std::wstring& path) {
  for (const std::wstring& pending : PendingDeletes()) {
    if (_wcsicmp(pending.c_str(), (L"\\??\\" + path).c_str()) == 0)
      return true;
  }
  return false;
}

// Holds |path| open the way a running program does: no one may delete or
// rename it meanwhile.
base::ScopedHandle HoldOpen(const std::wstring& path) {
  // Only FILE_SHARE_READ is granted, so deleting or renaming the file fails with a sharing
  // violation until the handle closes. A missing file yields an invalid handle, which callers
  // check with IsValid.
  return base::ScopedHandle(::CreateFileW(path.c_str(), GENERIC_READ,
                                          FILE_SHARE_READ, nullptr,
                                          OPEN_EXISTING, 0, nullptr));
}

// The profile and common folders are the machine's real ones, so every test works on live folders.
class ClearInstallDirTest : public testing::Test {
 protected:
  void SetUp() override {
    appdata_ = test::ShellFolder(CSIDL_APPDATA);
    local_appdata_ = test::ShellFolder(CSIDL_LOCAL_APPDATA);
    common_files_ = test::ShellFolder(CSIDL_PROGRAM_FILES_COMMON);
    // The two installation folders differ, so step 7 runs unless a test passes another spelling of
    // the same folder.
    previous_ = base::JoinPath(temp_.path(), L"Old Vela");
    install_ = base::JoinPath(temp_.path(), L"New Vela");
    ASSERT_TRUE(base::CreateDirectoryAndParents(previous_));
    ASSERT_TRUE(base::CreateDirectoryAndParents(install_));
  }

  // Only the real folders are cleaned here. The SafeBase path is a file in these tests, and the
  // installation folders live inside temp_.
  void TearDown() override {
    for (const wchar_t* leftover :
         {L"Orvane\\Vela\\AUTemp", L"Orvane\\Lumo\\webkit_cache",
          L"Orvane\\Vela\\PluginCommon", L"Orvane\\Lumo\\SafeBase"})
      base::DeletePathRecursively(base::JoinPath(appdata_, leftover));
    base::DeletePathRecursively(
        base::JoinPath(local_appdata_, L"Google\\Chrome\\Application\\plugins"));
    base::DeletePathRecursively(base::JoinPath(common_files_, L"Orvane"));
  }

  // The task strips trailing separators from both values, so callers may pass a spelling that ends
  // in a separator.
  void Run(const std::wstring& install_path,
           const std::wstring& previous_path) {
    setup::SetupContext::SetWString("InstallPath", install_path);
    setup::SetupContext::SetWString("PreviousInstallPath", previous_path);
    test::RunTask("ClearInstallDir");
  }

  std::wstring AppData(const wchar_t* part) const {
    return base::JoinPath(appdata_, part);
  }
  std::wstring LocalAppData(const wchar_t* part) const {
    return base::JoinPath(local_appdata_, part);
  }
  std::wstring Common(const wchar_t* part) const {
    return base::JoinPath(common_files_, part);
  }
  std::wstring Previous(const wchar_t* part) const {
    return base::JoinPath(previous_, part);
  }
  std::wstring Install(const wchar_t* part) const {
    return base::JoinPath(install_, part);
  }

  // Declared first, so it is destroyed last, after the other members.
  base::AtExitManager exit_manager_;
  test::ScopedTempDir temp_;
  std::wstring appdata_;
  std::wstring local_appdata_;
  std::wstring common_files_;
  std::wstring previous_;
  std::wstring install_;
};

TEST_F(ClearInstallDirTest, EveryStepRemovesItsFilesAndNothingElse) {
  // One path per step, in the order Run takes them, from the roaming caches down to the previous
  // folder's KZSSO and plug-in folders.
  const std::vector<std::wstring> removed = {
      AppData(L"Orvane\\Vela\\AUTemp\\update\\patch.bin"),
      AppData(L"Orvane\\Lumo\\webkit_cache\\index"),
      AppData(L"Orvane\\Vela\\PluginCommon\\a\\b\\plugin.dll"),
      Install(L"Bin\\msimg32.dll"),
      AppData(L"Orvane\\Lumo\\SafeBase"),
      Previous(L"Plugin\\Com.Orvane.NetDisk\\netdisk.dll"),
      LocalAppData(L"Google\\Chrome\\Application\\plugins\\npactivex.dll"),
      LocalAppData(L"Google\\Chrome\\Application\\plugins\\npchrome.dll"),
      Common(L"Orvane\\BrowserPlugin\\npchrome.dll"),
      Common(L"Orvane\\VCallPlugin\\npvcall.dll"),
      Previous(L"Bin\\KZSSO\\sso.dll"),
      Previous(L"Plugin\\Com.Orvane.AVComponent\\av.dll"),
      Previous(L"Plugin\\Com.Orvane.MediaPlayer\\player\\mp.dll"),
  };
  // Neighbours of removed paths that no step may touch.
  const std::vector<std::wstring> kept = {
      AppData(L"Orvane\\Vela\\user.ini"),
      AppData(L"Orvane\\Lumo\\history.db"),
      Install(L"Bin\\Vela.exe"),
      LocalAppData(L"Google\\Chrome\\Application\\plugins\\other.dll"),
      Previous(L"Plugin\\Com.Orvane.Other\\other.dll"),
      Previous(L"Users\\me\\chat.db"),
  };
  for (const auto& path : removed) MakeFile(path);
  for (const auto& path : kept) MakeFile(path);

  test::ScopedLogCapture log;
  Run(install_, previous_);

  for (const auto& path : removed)
    EXPECT_FALSE(base::PathExists(path)) << base::WideToUTF8(path);
  for (const auto& path : kept)
    EXPECT_TRUE(base::PathExists(path)) << base::WideToUTF8(path);
  // Each cache folder is removed as a whole, not only emptied.
  for (const wchar_t* folder :
       {L"Orvane\\Vela\\AUTemp", L"Orvane\\Lumo\\webkit_cache",
        L"Orvane\\Vela\\PluginCommon"})
    EXPECT_FALSE(base::PathExists(AppData(folder))) << base::WideToUTF8(folder);
  // Bin held only KZSSO, so once that folder goes RemoveFolderIfEmpty takes Bin. Plugin still
  // holds the other plug-in folder.
  EXPECT_FALSE(base::PathExists(Previous(L"Bin"))) << "empty Bin is removed";
  EXPECT_TRUE(base::DirectoryExists(Previous(L"Plugin")))
      << "Plugin still holds another plug-in";
  EXPECT_FALSE(base::PathExists(Common(L"Orvane\\VCallPlugin")))
      << "the call plug-in's emptied folder is removed";
  const struct {
    const char* line;
    int count;
  } kLines[] = {
      {"msimg32.dll Exists", 1},
      {"safebase file Exists", 1},
      {"npactivex.dll file Exists", 1},
      {"npchrome.dll file Exists", 2},  // the browser's and the maker's
      {"npvcall.dll file Exists", 1},
  };
  // The counts are exact, so a step that logged twice, or logged for a missing file, fails here.
  for (const auto& l : kLines)
    EXPECT_EQ(l.count, log.CountLinesWith({l.line})) << l.line;
}

// Plugin held only the folder step 7 deletes, so it goes too. Bin keeps user.dat and stays while
// its KZSSO folder goes.
TEST_F(ClearInstallDirTest, PreviousFolderEmptiedOfPluginsLosesPluginFolder) {
  MakeFile(Previous(L"Plugin\\Com.Orvane.AVComponent\\av.dll"));
  MakeFile(Previous(L"Bin\\KZSSO\\sso.dll"));
  MakeFile(Previous(L"Bin\\user.dat"));

  Run(install_, previous_);

  EXPECT_FALSE(base::PathExists(Previous(L"Plugin")));
  EXPECT_FALSE(base::PathExists(Previous(L"Bin\\KZSSO")));
  EXPECT_TRUE(base::PathExists(Previous(L"Bin\\user.dat")));
}

// The extraction overwrites these when the new version goes into the same
// folder, however its path is spelled.
TEST_F(ClearInstallDirTest, SameFolderKeepsSsoAndPluginFolders) {
  // With previous_ and previous_ + "\\", these make four spellings: upper case, and forward
  // slashes with a trailing one. base::PathsEqual must match each, so step 7 is skipped in every
  // round.
  std::wstring upper = previous_;
  for (wchar_t& c : upper) c = static_cast<wchar_t>(::towupper(c));
  std::wstring slashes = previous_;
  for (wchar_t& c : slashes) {
    if (c == L'\\') c = L'/';
  }
  for (const std::wstring& same :
       {previous_, previous_ + L"\\", upper, slashes + L"/"}) {
    SCOPED_TRACE(base::WideToUTF8(same));
    MakeFile(Previous(L"Bin\\KZSSO\\sso.dll"));
    MakeFile(Previous(L"Plugin\\Com.Orvane.AVComponent\\av.dll"));
    MakeFile(Previous(L"Plugin\\Com.Orvane.NetDisk\\netdisk.dll"));

    Run(same, previous_);

    EXPECT_TRUE(base::PathExists(Previous(L"Bin\\KZSSO\\sso.dll")));
    EXPECT_TRUE(base::PathExists(Previous(L"Plugin\\Com.Orvane.AVComponent\\av.dll")));
    EXPECT_FALSE(base::PathExists(Previous(L"Plugin\\Com.Orvane.NetDisk")))
        << "the network-disk plug-in goes in any case";
  }
}

// Files in use cannot go now: each is deleted at the next restart, and
// the run goes on with the other steps.
TEST_F(ClearInstallDirTest, FilesInUseAreDeletedAtRestart) {
  // One file for each step that can fall back to deletion at the restart.
  const std::wstring msimg32 = Install(L"Bin\\msimg32.dll");
  const std::wstring safebase = AppData(L"Orvane\\Lumo\\SafeBase");
  const std::wstring npactivex =
      LocalAppData(L"Google\\Chrome\\Application\\plugins\\npactivex.dll");
  const std::wstring npchrome = Common(L"Orvane\\BrowserPlugin\\npchrome.dll");
  const std::wstring npvcall = Common(L"Orvane\\VCallPlugin\\npvcall.dll");
  // The handles stay open until the test ends, so every attempt during the run meets a sharing
  // violation.
  std::vector<base::ScopedHandle> held;
  for (const auto& path : {msimg32, safebase, npactivex, npchrome, npvcall}) {
    MakeFile(path);
    held.push_back(HoldOpen(path));
    ASSERT_TRUE(held.back().IsValid()) << base::WideToUTF8(path);
    // The pending list outlives the process, so this check makes sure a later hit comes from this
    // run.
    ASSERT_FALSE(IsPendingDelete(path));
  }
  MakeFile(Previous(L"Bin\\KZSSO\\sso.dll"));

  test::ScopedLogCapture log;
  Run(install_, previous_);

  for (const auto& path : {msimg32, safebase, npactivex, npchrome, npvcall}) {
    EXPECT_TRUE(base::PathExists(path)) << base::WideToUTF8(path);
    EXPECT_TRUE(IsPendingDelete(path)) << base::WideToUTF8(path);
  }
  // Scheduled only after the file's own entry succeeded, so this hit shows both calls worked.
  EXPECT_TRUE(IsPendingDelete(Common(L"Orvane\\VCallPlugin")))
      << "the call plug-in's folder follows its file";
  EXPECT_FALSE(base::PathExists(Previous(L"Bin\\KZSSO")))
      << "the later steps still ran";
  // For msimg32.dll the move fails as well. The empty temporary file is deleted and the original
  // is scheduled, and its line comes from move_log, the temporary name and " failed". Each listed
  // line must appear exactly once.
  for (const char* line :
       {"delete msimg32.dll failed", "delete safebase file failed",
        "move safebase file failed",
        "delete npactivex.dll file failed, delete after reboot",
        "delete npvcall.dll file failed, delete after reboot"})
    EXPECT_EQ(1, log.CountLinesWith({line})) << line;
}

// A file that can be renamed but not deleted (read-only here, as a loaded
// library is) moves aside so that its place is free, and the moved copy is
// deleted at the next restart.
TEST_F(ClearInstallDirTest, UndeletableFileMovesAsideForRestart) {
  // A read-only file cannot be deleted but can still be renamed. Remove fails, and the file is
  // moved over the empty temporary file made in Bin, which MOVEFILE_REPLACE_EXISTING allows.
  const std::wstring msimg32 = Install(L"Bin\\msimg32.dll");
  MakeFile(msimg32);
  ASSERT_TRUE(::SetFileAttributesW(msimg32.c_str(), FILE_ATTRIBUTE_READONLY));

  test::ScopedLogCapture log;
  Run(install_, previous_);

  EXPECT_FALSE(base::PathExists(msimg32));
  std::wstring aside;
  for (const std::wstring& pending : PendingDeletes()) {
    if (pending.find(Install(L"Bin\\")) != std::wstring::npos) aside = pending;
  }
  ASSERT_FALSE(aside.empty()) << "the moved copy is deleted at the restart";
  const std::wstring aside_path = aside.substr(4);  // without "\??\"
  EXPECT_TRUE(base::PathExists(aside_path));
  // The moved copy keeps its read-only attribute, which the last line clears.
  EXPECT_EQ(1, log.CountLinesWith(
                   {"move msimg32.dll to " + base::WideToUTF8(aside_path)}));
  ::SetFileAttributesW(aside_path.c_str(), FILE_ATTRIBUTE_NORMAL);
}

// A link inside a folder being deleted must not lead the delete out of it.
TEST_F(ClearInstallDirTest, LinksInDeletedFoldersAreNotFollowed) {
  // Directory links inside both deleted folders point at a folder outside them. The real files
  // beside the links must go while the target's file stays.
  const std::wstring outside = base::JoinPath(temp_.path(), L"Outside");
  MakeFile(base::JoinPath(outside, L"precious.txt"));
  MakeFile(Previous(L"Bin\\KZSSO\\sso.dll"));
  MakeFile(AppData(L"Orvane\\Vela\\AUTemp\\patch.bin"));
  ASSERT_TRUE(test::MakeDirectoryLink(Previous(L"Bin\\KZSSO\\link"), outside));
  ASSERT_TRUE(
      test::MakeDirectoryLink(AppData(L"Orvane\\Vela\\AUTemp\\link"), outside));

  Run(install_, previous_);

  EXPECT_TRUE(base::PathExists(base::JoinPath(outside, L"precious.txt")));
  EXPECT_FALSE(base::PathExists(Previous(L"Bin\\KZSSO\\sso.dll")));
  EXPECT_FALSE(base::PathExists(AppData(L"Orvane\\Vela\\AUTemp\\patch.bin")));
}

}  // namespace
}  // namespace uninstall
