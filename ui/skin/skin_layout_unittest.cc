/*
 * Unit tests for the skin's pure helpers: DPI scaling and font height, the pixels a rounded
 * image's corners cut from a window, nine-slice copies, step-label placement and mapping, progress
 * fill widths, and button state to image. Each case pairs inputs with the exact result expected.
 */
#include <set>
#include <utility>

#include "gtest/gtest.h"
#include "setup/resource_ids.h"
#include "ui/skin/button_state.h"
#include "ui/skin/corner_mask.h"
#include "ui/skin/scaling.h"
#include "ui/skin/skin_layout.h"

namespace ui {
namespace {

// Rounding goes halves away from zero: 69 at 120 DPI is 8280 / 96 = 86.25, so 86; -2 is -240 / 96
// = -2.5, so -3; 7 at 144 DPI is 10.5, so 11.
TEST(SkinScalingTest, ConstantsGrowWithTheScreenDpi) {
  struct Case {
    int value, dpi, expected;
  } cases[] = {
      {69, 96, 69},   {22, 96, 22},  {69, 120, 86},  {22, 120, 28},
      {540, 120, 675}, {400, 120, 500}, {363, 144, 545}, {-1, 96, -1},
      {-1, 120, -1},  {-2, 120, -3}, {15, 72, 11},   {0, 192, 0},
      {1, 144, 2},    {7, 144, 11},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.expected, ScaleForDpi(c.value, c.dpi))
        << c.value << " at " << c.dpi << " DPI";
  }
  EXPECT_EQ(-1, MulDivRound(5, 3, 0));
}

TEST(SkinScalingTest, YaHeiHeightShrinksAbove18Pixels) {
  // At 120 DPI, 18 * 120 / 72 = 30, times 0.72 = 21.6, so 21; at 144 DPI, 36 gives 25.92, so 25;
  // at 72 DPI the height stays 18.
  const std::pair<int, int> cases[] = {{72, 18}, {96, 17}, {120, 21}, {144, 25}};
  for (const auto& [dpi, height] : cases) {
    EXPECT_EQ(height, YaHeiFontHeight(dpi)) << dpi << " DPI";
  }
}

// A 10x8 image whose corners are rounded like the skin's: in each 3x3
// corner block the three pixels nearest the corner are transparent.
uint8_t RoundedCornerAlpha(int x, int y) {
  // dx and dy are the distances from the nearer side and the nearer top or bottom edge; dx + dy <
  // 2 leaves three transparent pixels per corner, twelve in all.
  const int dx = x < 3 ? x : 9 - x;
  const int dy = y < 3 ? y : 7 - y;
  return dx + dy < 2 ? 0 : 255;
}

TEST(CornerMaskTest, TransparentCornerPixelsCutTheSameWindowPixels) {
  const std::vector<PixelPoint> cut =
      CornerCutPixels(10, 8, RoundedCornerAlpha, 540, 400);
  const std::set<std::pair<int, int>> got = [&] {
    std::set<std::pair<int, int>> s;
    for (const PixelPoint& p : cut) s.insert({p.x, p.y});
    return s;
  }();
  // Corner pixels keep their offset from the window's own corner, unscaled: image pixel (9, 0)
  // cuts window pixel (539, 0).
  const std::set<std::pair<int, int>> expected = {
      {0, 0},     {1, 0},     {0, 1},                  // top left
      {539, 0},   {538, 0},   {539, 1},                // top right
      {539, 399}, {538, 399}, {539, 398},              // bottom right
      {0, 399},   {1, 399},   {0, 398}};               // bottom left
  EXPECT_EQ(expected, got);
  EXPECT_EQ(12u, cut.size());
}

TEST(CornerMaskTest, OpaqueOrTinyImagesCutNothing) {
  EXPECT_TRUE(CornerCutPixels(10, 8, [](int, int) { return uint8_t{255}; }, 50, 50)
                  .empty());
  int reads = 0;
  // A 2-pixel-wide image cannot hold a 3 x 3 block, so the alpha reader must never be called.
  EXPECT_TRUE(CornerCutPixels(2, 8, [&](int, int) { ++reads; return uint8_t{0}; },
                              50, 50)
                  .empty());
  EXPECT_EQ(0, reads) << "an image narrower than a block must not be read";
}

TEST(CornerMaskTest, PixelsOutsideATinyWindowAreLeftOut) {
  // With all-transparent corners on a 2 x 2 window, some pixels are cut and none lies outside the
  // window.
  const auto cut = CornerCutPixels(10, 8, [](int, int) { return uint8_t{0}; }, 2, 2);
  for (const PixelPoint& p : cut) {
    EXPECT_TRUE(p.x >= 0 && p.x < 2 && p.y >= 0 && p.y < 2) << p.x << "," << p.y;
  }
  EXPECT_FALSE(cut.empty());
}

TEST(NineSliceTest, CornersKeepTheirSizeAndTheMiddleStretches) {
  // The 340x190 frame image on a 400x200 window at 120 DPI (corners 125x88).
  const auto copies = NineSliceCopies(340, 190, 400, 200, 125, 88);
  const SliceCopy expected[9] = {
      {{0, 0, 100, 70}, {0, 0, 125, 88}},
      {{100, 0, 140, 70}, {125, 0, 150, 88}},
      {{240, 0, 100, 70}, {275, 0, 125, 88}},
      {{0, 70, 100, 50}, {0, 88, 125, 24}},
      {{100, 70, 140, 50}, {125, 88, 150, 24}},
      {{240, 70, 100, 50}, {275, 88, 125, 24}},
      {{0, 120, 100, 70}, {0, 112, 125, 88}},
      {{100, 120, 140, 70}, {125, 112, 150, 88}},
      {{240, 120, 100, 70}, {275, 112, 125, 88}},
  };
  for (int i = 0; i < 9; ++i) {
    EXPECT_EQ(expected[i], copies[i]) << "copy " << i;
  }
}

TEST(StepBarTest, LabelsFollowTheBarSpacing) {
  struct Case {
    int dpi, width, height, bottom;
    int x[kStepCount];
    int y;
  } cases[] = {
      // 96 DPI, 400-pixel client, labels 34x17: 15, then +w-8 +w-10, ...
      {96, 34, 17, 400, {15, 65, 109, 153}, 37},
      // 120 DPI: the scaled gaps are 19, 10, 13, 25; the third stays 10.
      {120, 42, 21, 500, {19, 80, 137, 191}, 46},
  };
  // At 120 DPI: 19, then 19 + 42 - 10 = 51 and + 42 - 13 = 80; + 25 = 105 and + 42 - 10 = 137; +
  // 25 = 162 and + 42 - 13 = 191. The row top is 500 - 454 = 46.
  for (const Case& c : cases) {
    const StepBarPlacement p = PlaceStepLabels(0, c.bottom, c.width, c.height,
                                               {true, true, true, true}, c.dpi, c.dpi);
    for (int i = 0; i < kStepCount; ++i) {
      ASSERT_TRUE(p.labels[i].has_value());
      EXPECT_EQ((LayoutRect{c.x[i], c.y, c.width, c.height}), *p.labels[i])
          << "label " << kStepLabelIds[i] << " at " << c.dpi << " DPI";
    }
  }
}

TEST(StepBarTest, AbsentLabelsAreSkippedWithoutMovingTheOthers) {
  // Starting from client x 10 shifts every label by 10: welcome 25, install 109 + 10 = 119,
  // whatever is skipped.
  const StepBarPlacement p =
      PlaceStepLabels(10, 400, 34, 17, {true, false, true, false}, 96, 96);
  EXPECT_FALSE(p.labels[kStepOptions].has_value());
  EXPECT_FALSE(p.labels[kStepFinish].has_value());
  EXPECT_EQ(25, p.labels[kStepWelcome]->x);
  EXPECT_EQ(119, p.labels[kStepInstall]->x);
}

TEST(ProgressFillTest, FillGrowsWithThePositionInItsRange) {
  struct Case {
    int position, minimum, maximum, width, expected;
  } cases[] = {
      {0, 0, 30000, 536, 0},       {15000, 0, 30000, 536, 268},
      {30000, 0, 30000, 536, 536}, {29999, 0, 30000, 536, 535},
      {40000, 0, 30000, 536, 536}, {-5, 0, 30000, 536, 0},
      {150, 100, 200, 538, 269},   {5, 7, 7, 536, 0},
  };
  // 150 in 100..200 is half, so 269 of 538; the empty range 7..7 fills nothing, and 40000 and -5
  // are held to the range.
  for (const Case& c : cases) {
    EXPECT_EQ(c.expected, ProgressFillWidth(c.position, c.minimum, c.maximum, c.width))
        << c.position << " of " << c.minimum << ".." << c.maximum;
  }
}

// Minimize has neither a disabled nor a default image, so those states give IDB_MINIMIZE; close
// has no default image either.
TEST(ButtonStateTest, DisabledBeatsPressedBeatsHoverBeatsDefault) {
  struct Case {
    bool enabled, pressed, hovering, is_default;
    ButtonVisual state;
    int push_image, close_image, minimize_image;
  } cases[] = {
      {false, true, true, true, kButtonDisabled, IDB_BUTTON_DISABLED, IDB_CLOSE_DISABLED,
       IDB_MINIMIZE},
      {true, true, true, true, kButtonPressed, IDB_BUTTON_PRESSED, IDB_CLOSE_PRESSED,
       IDB_MINIMIZE_PRESSED},
      {true, false, true, true, kButtonHover, IDB_BUTTON_HOVER, IDB_CLOSE_HOVER,
       IDB_MINIMIZE_HOVER},
      {true, false, false, true, kButtonDefault, IDB_BUTTON_DEFAULT, IDB_CLOSE, IDB_MINIMIZE},
      {true, false, false, false, kButtonNormal, IDB_BUTTON, IDB_CLOSE, IDB_MINIMIZE},
  };
  for (const Case& c : cases) {
    const ButtonVisual state =
        ButtonVisualState(c.enabled, c.pressed, c.hovering, c.is_default);
    EXPECT_EQ(c.state, state);
    EXPECT_EQ(c.push_image, ButtonImageId(IDC_NEXT, state)) << state;
    EXPECT_EQ(c.close_image, ButtonImageId(IDCLOSE, state)) << state;
    EXPECT_EQ(c.minimize_image, ButtonImageId(IDC_MINIMIZE, state)) << state;
  }
}

TEST(StepBarTest, EachPageTemplateMarksItsStep) {
  // Templates without a step bar map to 0.
  const std::pair<int, int> cases[] = {
      {IDD_LICENSE, IDC_STEP_WELCOME},          {IDD_INSTALL_DIR_SIMPLE, IDC_STEP_OPTIONS},
      {IDD_INSTALL_DIR, IDC_STEP_OPTIONS},      {IDD_INSTALL_PROGRESS, IDC_STEP_INSTALL},
      {IDD_STEP_BAR_PAGE, IDC_STEP_INSTALL},    {IDD_COMPLETED, IDC_STEP_FINISH},
      {IDD_CHECK_SYSTEM, 0},                    {IDD_MESSAGE_BOX, 0}};
  for (const auto& [template_id, label] : cases) {
    EXPECT_EQ(label, CurrentStepLabelForTemplate(template_id)) << template_id;
  }
}

TEST(StepBarTest, StepNumbersMapToLabels) {
  EXPECT_EQ(-1, StepLabelIndex(0));
  EXPECT_EQ(kStepWelcome, StepLabelIndex(1));
  EXPECT_EQ(kStepOptions, StepLabelIndex(2));
  EXPECT_EQ(kStepInstall, StepLabelIndex(3));
  EXPECT_EQ(kStepFinish, StepLabelIndex(4));
  EXPECT_EQ(-1, StepLabelIndex(5));
}

}  // namespace
}  // namespace ui
