/*
 * Works out which window pixels a skin image's transparent corners remove. The alpha reader is
 * passed in, so the result depends only on the sizes given and what that reader answers.
 */
#include "ui/skin/corner_mask.h"

namespace ui {

std::vector<PixelPoint> CornerCutPixels(int image_width, int image_height,
                                        const AlphaAt& alpha, int client_width,
                                        int client_height) {
  std::vector<PixelPoint> cut;
  if (image_width < kCornerBlock || image_height < kCornerBlock) return cut;
  const int image_right = image_width - kCornerBlock;
  // For example, a 100x50 image gives image blocks at x 97 and y 47, and a 540x400 client gives
  // window blocks at 537 and 397. A transparent image pixel at (98,47) then cuts window pixel
  // (538,397).
  const int image_bottom = image_height - kCornerBlock;
  const int window_right = client_width - kCornerBlock;
  const int window_bottom = client_height - kCornerBlock;
  // {image block origin, window block origin} clockwise from the top left.
  const int blocks[4][4] = {{0, 0, 0, 0},
                            {image_right, 0, window_right, 0},
                            {image_right, image_bottom, window_right, window_bottom},
                            {0, image_bottom, 0, window_bottom}};
  for (const auto& block : blocks) {
    for (int y = 0; y < kCornerBlock; ++y) {
      for (int x = 0; x < kCornerBlock; ++x) {
        if (alpha(block[0] + x, block[1] + y) != 0) continue;
        const PixelPoint p{block[2] + x, block[3] + y};
        if (p.x < 0 || p.y < 0 || p.x >= client_width || p.y >= client_height)
          continue;
        cut.push_back(p);
      }
    }
  }
  return cut;
}

}  // namespace ui
