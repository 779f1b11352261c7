// The uninstaller's deletes against the prefix's real files, with a file
// held open the way another program holds it, and the restart's list read
// back from the registry value the system keeps it in.

#include "uninstaller/deletion_schedule_win.h"

#include <windows.h>

#include <string>
#include <vector>

#include "base/file_util.h"
#include "base/path_util.h"
#include "base/scoped_handle_win.h"
#include "gtest/gtest.h"
#include "tests/test_support/file_fixture.h"
#include "tests/test_support/pending_renames_win.h"
#include "tests/test_support/scoped_temp_dir.h"

namespace uninstaller {
namespace {

using Outcome = DeletionSchedule::Outcome;

// The restart's deletes (no target) below |folder| in order, as plain
// paths.
std::vector<std::wstring> DeletesAtRestart(const std::wstring& folder) {
  std::vector<std::wstring> deletes;
  for (const test::PendingRename& rename : test::PendingRenames()) {
    if (!rename.target.empty()) continue;
    std::wstring path = rename.source;
    if (path.rfind(L"\\??\\", 0) == 0) path = path.substr(4);
    if (base::IsPathInside(path, folder)) deletes.push_back(path);
  }
  return deletes;
}

// Opened without sharing: every other delete fails with a sharing
// violation until it is closed.
base::ScopedHandle Hold(const std::wstring& path) {
  return base::ScopedHandle(::CreateFileW(path.c_str(), GENERIC_READ, 0, nullptr,
                                          OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
}

// A file in use goes at the restart, and its folder after it, since it
// then holds nothing else; a folder with a file of the user's stays; the
// rest goes now.
TEST(DeletionScheduleTest, InUseAtTheRestartFoldersAfterThemOthersKept) {
  test::ScopedTempDir temp;
  const std::wstring bin = base::JoinPath(temp.path(), L"Vela\\Bin");
  const std::wstring held = base::JoinPath(bin, L"Vela.exe");
  const std::wstring plain = base::JoinPath(bin, L"readme.txt");
  const std::wstring read_only = base::JoinPath(bin, L"locked.ini");
  const std::wstring mine = base::JoinPath(temp.path(), L"Mine\\notes.txt");
  for (const std::wstring& file : {held, plain, read_only, mine})
    ASSERT_TRUE(test::WriteFile(file, "x"));
  ASSERT_TRUE(::SetFileAttributesW(read_only.c_str(), FILE_ATTRIBUTE_READONLY));
  base::ScopedHandle holder = Hold(held);
  ASSERT_TRUE(holder.IsValid());

  DeletionSchedule schedule;
  EXPECT_EQ(Outcome::kGone, schedule.RemoveFile(plain));
  EXPECT_EQ(Outcome::kGone, schedule.RemoveFile(read_only));
  EXPECT_EQ(Outcome::kGone, schedule.RemoveFile(base::JoinPath(bin, L"missing.dll")));
  EXPECT_EQ(Outcome::kScheduled, schedule.RemoveFile(held));
  EXPECT_EQ(Outcome::kScheduled, schedule.RemoveFolder(bin));
  EXPECT_EQ(Outcome::kScheduled, schedule.RemoveFolder(base::DirName(bin)));
  EXPECT_EQ(Outcome::kKept, schedule.RemoveFolder(base::DirName(mine)));
  EXPECT_EQ(Outcome::kGone, schedule.RemoveFolder(base::JoinPath(temp.path(), L"none")));
  EXPECT_FALSE(schedule.failed());

  EXPECT_FALSE(base::PathExists(plain));
  EXPECT_FALSE(base::PathExists(read_only));
  EXPECT_TRUE(base::PathExists(held));
  EXPECT_TRUE(base::PathExists(mine));
  const std::vector<std::wstring> expected = {held, bin, base::DirName(bin)};
  EXPECT_EQ(expected, schedule.scheduled());
  EXPECT_EQ(expected, DeletesAtRestart(temp.path())) << "the file first, then its folders";
}

}  // namespace
}  // namespace uninstaller
