#ifndef UI_SKIN_PIXEL_RUNS_H_
#define UI_SKIN_PIXEL_RUNS_H_

#include <cstddef>
#include <cstdint>
#include <vector>

namespace ui {

// An image as packed by tools/skin/pack_pixels.py, the form the first
// window's images are embedded in (resource type "PIXELS"), so that they
// become bitmaps without the system's image decoders: the width and the
// height (each a little-endian uint32), then runs of equal pixels, each a
// little-endian uint16 count (1 or more) and the pixel's blue, green, red
// and alpha bytes, row after row from the top.
struct UnpackedPixels {
  int width = 0;
  int height = 0;
  // width * height pixels, 4 bytes each in the order above: the memory
  // layout of a 32-bit ARGB bitmap, rows |width| * 4 bytes apart.
  std::vector<uint8_t> bgra;
};

// Unpacks |size| bytes at |data|. False, with |out| untouched, when the
// size is zero or over 4096 either way, or the runs do not cover the
// image exactly.
bool UnpackPixelRuns(const void* data, size_t size, UnpackedPixels* out);

}  // namespace ui

#endif  // UI_SKIN_PIXEL_RUNS_H_
