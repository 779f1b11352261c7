/*
 * Integer multiply-divide that rounds halves away from zero through a 64-bit product, and its two
 * uses: scaling 96-DPI pixel constants and the font pixel height.
 */
#include "ui/skin/scaling.h"

#include <cstdint>

namespace ui {

int MulDivRound(int value, int numerator, int denominator) {
  if (denominator == 0) return -1;
  const int64_t product = static_cast<int64_t>(value) * numerator;
  const int64_t half = denominator / 2 < 0 ? -(denominator / 2) : denominator / 2;
  const bool negative = (product < 0) != (denominator < 0);
  const int64_t magnitude =
      ((product < 0 ? -product : product) + half) /
      (denominator < 0 ? -static_cast<int64_t>(denominator) : denominator);
  return static_cast<int>(negative ? -magnitude : magnitude);
}

int ScaleForDpi(int value, int dpi) {
  return MulDivRound(value, dpi, kDesignDpi);
}

int YaHeiFontHeight(int dpi_y) {
  // At 96 DPI: 18 * 96 / 72 = 24 pixels, above 18, so 24 * 0.72 = 17.28 gives 17; at 72 DPI the 18
  // stays.
  const int height = MulDivRound(18, dpi_y, 72);
  return height > 18 ? static_cast<int>(height * 0.72) : height;
}

}  // namespace ui
