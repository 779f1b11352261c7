/*
 * Asks the shell for a special folder's path, creating the folder if it is missing, and records a
 * non-fatal test failure when the call does not return S_OK.
 */
#include "tests/test_support/shell_folder_win.h"

#include <windows.h>
#include <shlobj.h>

#include "gtest/gtest.h"

namespace test {

std::wstring ShellFolder(int csidl) {
  wchar_t folder[MAX_PATH] = {};
  EXPECT_EQ(S_OK, ::SHGetFolderPathW(nullptr, csidl | CSIDL_FLAG_CREATE, nullptr,
                                     SHGFP_TYPE_CURRENT, folder))
      << "no shell folder " << csidl;
  return folder;
}

}  // namespace test
