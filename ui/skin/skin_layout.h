#ifndef UI_SKIN_SKIN_LAYOUT_H_
#define UI_SKIN_SKIN_LAYOUT_H_

#include <array>
#include <optional>

#include "setup/resource_ids.h"

namespace ui {

struct LayoutRect {
  int x;
  int y;
  int width;
  int height;
  bool operator==(const LayoutRect&) const = default;
};

// One stretched copy: the source part of the image and where it goes.
struct SliceCopy {
  LayoutRect source;
  LayoutRect dest;
  bool operator==(const SliceCopy&) const = default;
};

// The frame of a small window drawn from a W x H image whose corners are
// 100 x 70 source pixels, drawn corner_width x corner_height on the
// screen: nine copies, row by row (top, middle, bottom), left to right.
std::array<SliceCopy, 9> NineSliceCopies(int image_width, int image_height,
                                         int client_width, int client_height,
                                         int corner_width, int corner_height);

// The step labels of the wizard, in the order they are placed.
enum StepLabel { kStepWelcome, kStepOptions, kStepInstall, kStepFinish, kStepCount };
// Their control ids, same order.
inline constexpr int kStepLabelIds[kStepCount] = {IDC_STEP_WELCOME, IDC_STEP_OPTIONS,
                                                  IDC_STEP_INSTALL, IDC_STEP_FINISH};

struct StepBarPlacement {
  // Left/top of each label, absent when the page has no such label.
  std::array<std::optional<LayoutRect>, kStepCount> labels;
};

// Where the step labels of a page go: all label_width x label_height, the
// row's top ScaleY(363) above the client bottom, from ScaleX(15) onwards
// with the bar's fixed spacing. |present| says which labels exist (absent
// ones are not placed, the spacing stays).
StepBarPlacement PlaceStepLabels(int client_left, int client_bottom,
                                 int label_width, int label_height,
                                 const std::array<bool, kStepCount>& present,
                                 int dpi_x, int dpi_y);

// The width of the filled part of a |width|-wide progress bar at
// |position| in minimum..maximum; a position outside the range is held to
// it, an empty range fills nothing.
int ProgressFillWidth(int position, int minimum, int maximum, int width);

// The label of wizard step 1 (welcome) to 4 (finish); -1 outside.
int StepLabelIndex(int step);

}  // namespace ui

#endif  // UI_SKIN_SKIN_LAYOUT_H_
