#include "7z/auto_name.h"

#include <set>
#include <string>

#include "gtest/gtest.h"

namespace _7z {
namespace {

// Existence test over a fixed set of names, counting how often it is asked.
struct FakeFileSystem {
  std::set<std::wstring> names;
  int queries = 0;

  PathExistsTest Test() {
    return [this](const std::wstring& path) {
      ++queries;
      return names.count(path) != 0;
    };
  }
};

TEST(AutoNameTest, PicksTheFirstFreeIndexAfterTheTakenOnes) {
  const struct {
    const wchar_t* path;
    // "<stem>N<extension>" exists for N = 1 .. taken.
    const wchar_t* stem;
    const wchar_t* extension;
    int taken;
    const wchar_t* expected;
  } cases[] = {
      {L"C:\\Vela\\Bin\\Vela.exe", L"C:\\Vela\\Bin\\Vela_", L".exe", 0,
       L"C:\\Vela\\Bin\\Vela_1.exe"},
      {L"C:\\Vela\\Bin\\Vela.exe", L"C:\\Vela\\Bin\\Vela_", L".exe", 1,
       L"C:\\Vela\\Bin\\Vela_2.exe"},
      {L"C:\\Vela\\Bin\\Vela.exe", L"C:\\Vela\\Bin\\Vela_", L".exe", 7,
       L"C:\\Vela\\Bin\\Vela_8.exe"},
      {L"C:\\Vela\\Bin\\Vela.exe", L"C:\\Vela\\Bin\\Vela_", L".exe", 1000,
       L"C:\\Vela\\Bin\\Vela_1001.exe"},
      // Only the last dot starts the extension.
      {L"C:\\a\\core.v2.dll", L"C:\\a\\core.v2_", L".dll", 2,
       L"C:\\a\\core.v2_3.dll"},
      // A dot in a folder name is not an extension.
      {L"C:\\v1.0\\README", L"C:\\v1.0\\README_", L"", 0,
       L"C:\\v1.0\\README_1"},
      {L"C:/v1.0/README", L"C:/v1.0/README_", L"", 3, L"C:/v1.0/README_4"},
      {L"C:\\a\\.hidden", L"C:\\a\\_", L".hidden", 0, L"C:\\a\\_1.hidden"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.expected);
    FakeFileSystem files;
    for (int i = 1; i <= c.taken; ++i)
      files.names.insert(c.stem + std::to_wstring(i) + c.extension);
    std::wstring name;
    ASSERT_TRUE(MakeAutoName(c.path, files.Test(), &name));
    EXPECT_EQ(c.expected, name);
    EXPECT_LE(files.queries, 31);  // Bisection, not a walk from 1.
  }
}

TEST(AutoNameTest, FailsWhenEveryIndexIsTaken) {
  int queries = 0;
  std::wstring name = L"untouched";
  EXPECT_FALSE(MakeAutoName(
      L"C:\\a\\b.dll",
      [&](const std::wstring&) {
        ++queries;
        return true;
      },
      &name));
  EXPECT_EQ(L"untouched", name);
  EXPECT_EQ(31, queries);
}

}  // namespace
}  // namespace _7z
