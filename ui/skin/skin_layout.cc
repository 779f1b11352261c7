/*
 * Pure geometry for the skin, with no window calls: the nine stretched copies of a frame image,
 * the step labels' positions, a progress bar's filled width and a step number's label index. Only
 * ScaleForDpi scales anything.
 */
#include "ui/skin/skin_layout.h"

#include <algorithm>
#include <cstdint>

#include "ui/skin/scaling.h"

namespace ui {

namespace {
constexpr int kSourceCornerWidth = 100;
constexpr int kSourceCornerHeight = 70;
}  // namespace

std::array<SliceCopy, 9> NineSliceCopies(int image_width, int image_height,
                                         int client_width, int client_height,
                                         int corner_width, int corner_height) {
  // Each pair is {start, length} for left, middle and right; a 340-wide image gives {0,100},
  // {100,140}, {240,100}. The destination pairs split the client the same way around the given
  // corner size.
  const int src_cols[3][2] = {{0, kSourceCornerWidth},
                              {kSourceCornerWidth, image_width - 2 * kSourceCornerWidth},
                              {image_width - kSourceCornerWidth, kSourceCornerWidth}};
  const int src_rows[3][2] = {{0, kSourceCornerHeight},
                              {kSourceCornerHeight, image_height - 2 * kSourceCornerHeight},
                              {image_height - kSourceCornerHeight, kSourceCornerHeight}};
  const int dst_cols[3][2] = {{0, corner_width},
                              {corner_width, client_width - 2 * corner_width},
                              {client_width - corner_width, corner_width}};
  const int dst_rows[3][2] = {{0, corner_height},
                              {corner_height, client_height - 2 * corner_height},
                              {client_height - corner_height, corner_height}};
  std::array<SliceCopy, 9> copies{};
  for (int row = 0; row < 3; ++row) {
    for (int col = 0; col < 3; ++col) {
      // The index row * 3 + col lists the copies row by row, left to right.
      copies[row * 3 + col] = {
          {src_cols[col][0], src_rows[row][0], src_cols[col][1], src_rows[row][1]},
          {dst_cols[col][0], dst_rows[row][0], dst_cols[col][1], dst_rows[row][1]}};
    }
  }
  return copies;
}

StepBarPlacement PlaceStepLabels(int client_left, int client_bottom,
                                 int label_width, int label_height,
                                 const std::array<bool, kStepCount>& present,
                                 int dpi_x, int dpi_y) {
  auto sx = [dpi_x](int v) { return ScaleForDpi(v, dpi_x); };
  const int w = label_width;
  const int y = client_bottom - ScaleForDpi(363, dpi_y);
  StepBarPlacement placement;
  auto place = [&](StepLabel label, int x) {
    if (present[label]) placement.labels[label] = LayoutRect{x, y, w, label_height};
  };
  // At 96 DPI with 34-wide labels from x 0: welcome 15, then 41 (nothing placed), options 65,
  // install 85 + 24 = 109, finish 129 + 24 = 153. Absent labels still advance x.
  int x = client_left + sx(15);
  place(kStepWelcome, x);
  x = x + w - sx(8);
  x = x + w - sx(10);
  place(kStepOptions, x);
  x = x + sx(20);
  // This one gap is not scaled: it is how the bar has always been laid out.
  x = x + w - 10;
  place(kStepInstall, x);
  x = x + sx(20);
  x = x + w - sx(10);
  place(kStepFinish, x);
  return placement;
}

int ProgressFillWidth(int position, int minimum, int maximum, int width) {
  if (maximum <= minimum || width <= 0) return 0;
  // The arithmetic is 64-bit so done * width cannot overflow; the division truncates, so 29999 of
  // 0..30000 on 536 pixels gives 535.
  const int64_t done = std::clamp(position, minimum, maximum) - int64_t{minimum};
  return static_cast<int>(done * width / (int64_t{maximum} - minimum));
}

int StepLabelIndex(int step) {
  return step >= 1 && step <= kStepCount ? step - 1 : -1;
}

}  // namespace ui
