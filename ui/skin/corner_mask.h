#ifndef UI_SKIN_CORNER_MASK_H_
#define UI_SKIN_CORNER_MASK_H_

#include <cstdint>
#include <functional>
#include <vector>

namespace ui {

struct PixelPoint {
  int x;
  int y;
  bool operator==(const PixelPoint&) const = default;
};

// Alpha (0-255) of the image pixel at (x, y).
using AlphaAt = std::function<uint8_t(int x, int y)>;

// The size of the corner blocks a window's shape is taken from.
inline constexpr int kCornerBlock = 3;

// The window pixels that a rounded skin image cuts away: every fully
// transparent pixel of the image's four 3x3 corner blocks removes the pixel
// at the same place in the matching corner of a client_width x
// client_height window. Pixels outside the window are left out; an image
// smaller than a block cuts nothing.
std::vector<PixelPoint> CornerCutPixels(int image_width, int image_height,
                                        const AlphaAt& alpha, int client_width,
                                        int client_height);

}  // namespace ui

#endif  // UI_SKIN_CORNER_MASK_H_
