// The executable's path as the system knows it. (A copy of the program in a
// folder too deep for a MAX_PATH buffer would show the longer path, but Wine
// starts no program from such a folder.)

#include "base/executable_path_win.h"

#include <windows.h>

#include <string>

#include "base/utf_string_conversions.h"
#include "gtest/gtest.h"

namespace base {
namespace {

TEST(ExecutablePathTest, NamesThisProgramsFile) {
  const std::wstring self = ExecutablePath();
  constexpr wchar_t kName[] = L"\\base_unittests.exe";
  const size_t name_length = std::char_traits<wchar_t>::length(kName);
  ASSERT_GT(self.size(), name_length);
  EXPECT_EQ(0, _wcsicmp(kName, self.c_str() + self.size() - name_length)) << WideToUTF8(self);
  // A whole path of a file that is there, not a cut one.
  EXPECT_NE(INVALID_FILE_ATTRIBUTES, ::GetFileAttributesW(self.c_str())) << WideToUTF8(self);
  EXPECT_EQ(L':', self[1]);
}

}  // namespace
}  // namespace base
