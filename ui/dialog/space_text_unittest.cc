/*
 * Checks the space line's formatting: the needed size in MiB with one decimal, and the free-space
 * unit that switches at 512 bytes and just above 1 GiB.
 */
#include "ui/dialog/space_text.h"

#include "gtest/gtest.h"

namespace ui {
namespace {

TEST(SpaceTextTest, PrefixShowsTheNeededSpaceInMegabytes) {
  EXPECT_EQ(L"所需空间: 50.0M    可用空间: ", SpacePrefix(52428800));
  EXPECT_EQ(L"所需空间: 0.0M    可用空间: ", SpacePrefix(0));
  EXPECT_EQ(L"所需空间: 1.5M    可用空间: ", SpacePrefix(1572864));
}

TEST(SpaceTextTest, FreeSpaceUnitFollowsItsSize) {
  const std::wstring p = L"P ";
  struct Case {
    uint64_t free_bytes;
    const wchar_t* expected;
  } cases[] = {
      {0, L"P 0M"},
      {511, L"P 0M"},
      {512, L"P 0.0M"},
      {1048576, L"P 1.0M"},
      {1073741824, L"P 1024.0M"},     // exactly 1 GiB stays in megabytes
      {1073741825, L"P 1.0G"},        // one byte more switches to gigabytes
      {5905580032ull, L"P 5.5G"},
      {157286400, L"P 150.0M"},
  };
  // Each case streams its byte count, so a failure names the input; for example 5905580032 is 5.5
  // x 1073741824.
  for (const Case& c : cases) {
    EXPECT_EQ(c.expected, SpaceText(p, c.free_bytes)) << c.free_bytes;
  }
}

}  // namespace
}  // namespace ui
