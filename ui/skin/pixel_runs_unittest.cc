/*
 * Builds packed images byte by byte, in the packer's layout. The tests check that unpacking fills
 * pixels in run order and that each malformed input is refused with the output left unchanged.
 */
#include "ui/skin/pixel_runs.h"

#include <cstdint>
#include <string>
#include <vector>

#include "gtest/gtest.h"

namespace ui {
namespace {

struct Run {
  uint16_t count;
  uint8_t b, g, r, a;
};

// The bytes pack_pixels.py writes for a width x height image of |runs|.
std::vector<uint8_t> Packed(uint32_t width, uint32_t height, const std::vector<Run>& runs) {
  std::vector<uint8_t> out;
  for (uint32_t value : {width, height})
    for (int shift = 0; shift < 32; shift += 8) out.push_back((value >> shift) & 0xFF);
  for (const Run& run : runs) {
    out.push_back(run.count & 0xFF);
    out.push_back(run.count >> 8);
    out.insert(out.end(), {run.b, run.g, run.r, run.a});
  }
  return out;
}

TEST(PixelRunsTest, RunsFillTheImageRowAfterRowInBgraOrder) {
  // 3 x 2: a run crossing the end of the first row, then two single pixels.
  const std::vector<uint8_t> packed =
      Packed(3, 2, {{4, 1, 2, 3, 255}, {1, 9, 8, 7, 0}, {1, 0x10, 0x20, 0x30, 0x40}});
  UnpackedPixels pixels;
  ASSERT_TRUE(UnpackPixelRuns(packed.data(), packed.size(), &pixels));
  EXPECT_EQ(3, pixels.width);
  EXPECT_EQ(2, pixels.height);
  const std::vector<uint8_t> expected = {1, 2, 3, 255, 1, 2, 3, 255, 1, 2, 3, 255,
                                         1, 2, 3, 255, 9, 8, 7, 0, 0x10, 0x20, 0x30, 0x40};
  EXPECT_EQ(expected, pixels.bgra);

  // A count above 255 is read with both of its bytes.
  const std::vector<uint8_t> wide = Packed(300, 1, {{300, 5, 6, 7, 8}});
  ASSERT_TRUE(UnpackPixelRuns(wide.data(), wide.size(), &pixels));
  ASSERT_EQ(1200u, pixels.bgra.size());
  // Bytes 1196 to 1199 are the 300th pixel, so the single run reached the last pixel.
  EXPECT_EQ(5, pixels.bgra[1196]);
  EXPECT_EQ(8, pixels.bgra[1199]);
}

TEST(PixelRunsTest, MalformedDataIsRefusedAndLeavesTheOutputAlone) {
  // Dropping the last alpha byte leaves 13 bytes, and the 5 after the header are not a whole run.
  std::vector<uint8_t> cut = Packed(2, 1, {{2, 1, 1, 1, 1}});
  cut.pop_back();
  // Each case fails a different check: the header size, the side bounds, a zero count, or runs
  // that miss the pixel count in either direction.
  const struct Case {
    std::string what;
    std::vector<uint8_t> bytes;
  } cases[] = {
      {"nothing", {}},
      {"a header too short", {2, 0, 0, 0, 1, 0}},
      {"a header without runs", Packed(2, 1, {})},
      {"a zero width", Packed(0, 1, {{1, 1, 1, 1, 1}})},
      {"a zero height", Packed(1, 0, {{1, 1, 1, 1, 1}})},
      {"a side over the bound", Packed(5000, 1, {{5000, 1, 1, 1, 1}})},
      {"a run of none", Packed(2, 1, {{0, 1, 1, 1, 1}, {2, 1, 1, 1, 1}})},
      {"runs short of the image", Packed(2, 2, {{3, 1, 1, 1, 1}})},
      {"runs past the image", Packed(2, 1, {{2, 1, 1, 1, 1}, {1, 1, 1, 1, 1}})},
      {"a run cut short", cut},
  };
  for (const Case& c : cases) {
    UnpackedPixels pixels;
    // If this width of 7 survives, |out| was not written.
    pixels.width = 7;
    EXPECT_FALSE(UnpackPixelRuns(c.bytes.data(), c.bytes.size(), &pixels)) << c.what;
    EXPECT_EQ(7, pixels.width) << c.what;
    EXPECT_TRUE(pixels.bgra.empty()) << c.what;
  }
  // A null data pointer is refused before |out| is used, so the null output is never reached.
  EXPECT_FALSE(UnpackPixelRuns(nullptr, 8, nullptr));
}

}  // namespace
}  // namespace ui
