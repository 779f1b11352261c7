/*
 * Table tests for CorrectItemPath: each listed case must succeed and give its expected path, and
 * paths with no usable part must fail without touching the output.
 */
#include "7z/item_path.h"

#include <string>

#include "gtest/gtest.h"

namespace _7z {
namespace {

// Trace of the long-prefix row: "\\?\C:\Files\x.txt" splits into "", "", "?", "C:", "Files",
// "x.txt". Both empty parts drop, "?" becomes "_", and "C:" is not at the start, so it becomes
// "C_".
TEST(ItemPathTest, KeepsEveryItemBelowItsFolder) {
  const struct {
    const wchar_t* item;
    const wchar_t* expected;
  } cases[] = {
      {L"Files\\Bin\\Vela.exe", L"Files\\Bin\\Vela.exe"},
      {L"Files/Bin/Vela.exe", L"Files\\Bin\\Vela.exe"},
      // Climbing out of the mapped folder.
      {L"Files\\..\\..\\Windows\\system32\\evil.dll",
       L"Files\\Windows\\system32\\evil.dll"},
      {L"Files/../../escape.txt", L"Files\\escape.txt"},
      {L"..\\Files\\x.txt", L"Files\\x.txt"},
      {L"Files\\sub\\..\\..\\..\\x.txt", L"Files\\sub\\x.txt"},
      // Absolute and rooted paths.
      {L"C:\\Files\\abs.txt", L"Files\\abs.txt"},
      {L"c:/Files/abs.txt", L"Files\\abs.txt"},
      {L"\\Files\\rooted.txt", L"Files\\rooted.txt"},
      {L"\\\\server\\share\\Files\\x.txt", L"server\\share\\Files\\x.txt"},
      {L"\\\\?\\C:\\Files\\x.txt", L"_\\C_\\Files\\x.txt"},
      // A drive later in the path is only a name with a bad character.
      {L"Files\\C:\\x.txt", L"Files\\C_\\x.txt"},
      {L"C:Files\\x.txt", L"C_Files\\x.txt"},
      // Empty and "." parts.
      {L"Files\\\\Bin\\.\\.\\Vela.exe", L"Files\\Bin\\Vela.exe"},
      {L"Files\\Bin\\", L"Files\\Bin"},
      // Names Windows would read differently.
      {L"Files\\a<b>c:d\"e|f?g*h.txt", L"Files\\a_b_c_d_e_f_g_h.txt"},
      {L"Files\\name.\\x", L"Files\\name_\\x"},
      {L"Files\\...\\x", L"Files\\___\\x"},
      {L"Files\\trail \\x", L"Files\\trail_\\x"},
      {L"Files\\nul", L"Files\\_nul"},
      {L"Files\\CON.txt", L"Files\\_CON.txt"},
      {L"Files\\com1\\lpt9.log", L"Files\\_com1\\_lpt9.log"},
      {L"Files\\com10\\console", L"Files\\com10\\console"},
      {L"Files\\tab\there", L"Files\\tab_here"},
  };
  for (const auto& c : cases) {
    // Tagging each check with the expected path shows which table row failed, since the loop
    // shares one source line.
    SCOPED_TRACE(testing::Message() << c.expected);
    std::wstring corrected;
    ASSERT_TRUE(CorrectItemPath(c.item, &corrected));
    EXPECT_EQ(c.expected, corrected);
  }
}

// "//./" splits into empty and "." parts only, so every part is dropped.
TEST(ItemPathTest, PathWithoutAnyNameFails) {
  for (const wchar_t* item : {L"", L"\\", L"..", L"..\\..\\.", L"C:", L"C:\\",
                              L"//./"}) {
    SCOPED_TRACE(testing::Message() << item);
    // The sentinel shows that a failing call leaves the output unassigned.
    std::wstring corrected = L"untouched";
    EXPECT_FALSE(CorrectItemPath(item, &corrected));
    EXPECT_EQ(L"untouched", corrected);
  }
}

}  // namespace
}  // namespace _7z
