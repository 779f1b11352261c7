/*
 * Checks that msiexec.exe and regsvr32.exe resolve inside the folder GetSystemDirectoryW reports,
 * compared with PathsEqual, and that each file exists there.
 */
#include "base/system_program_win.h"

#include <windows.h>

#include "base/file_util.h"
#include "base/path_util.h"
#include "gtest/gtest.h"

namespace base {
namespace {

TEST(SystemProgramPathTest, NamesTheSystemFoldersOwnProgram) {
  wchar_t folder[MAX_PATH] = {};
  ASSERT_NE(0u, ::GetSystemDirectoryW(folder, MAX_PATH));
  for (const wchar_t* name : {L"msiexec.exe", L"regsvr32.exe"}) {
    const std::wstring path = SystemProgramPath(name);
    EXPECT_TRUE(PathsEqual(JoinPath(folder, name), path)) << path;
    EXPECT_TRUE(PathExists(path)) << path;
  }
}

}  // namespace
}  // namespace base
