#ifndef UI_SKIN_SCALING_H_
#define UI_SKIN_SCALING_H_

namespace ui {

// The DPI every pixel constant of the skin is written for.
inline constexpr int kDesignDpi = 96;

// |value| at 96 DPI converted to |dpi|: value * dpi / 96, rounded to the
// nearest integer, halves away from zero (the MulDiv rule).
int ScaleForDpi(int value, int dpi);

// The same multiply-divide with rounding for any divisor; 0 divisor gives -1
// like MulDiv.
int MulDivRound(int value, int numerator, int denominator);

// Pixel height of the skin's "Microsoft YaHei" fonts: 18 points at |dpi_y|,
// shrunk by 0.72 (and truncated) when that exceeds 18 pixels.
int YaHeiFontHeight(int dpi_y);

}  // namespace ui

#endif  // UI_SKIN_SCALING_H_
