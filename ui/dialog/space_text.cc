/*
 * Builds the directory page's space line. SpacePrefix gives the needed size, SpaceText appends the
 * free size with a unit chosen by its magnitude, and both format through one "%.1f" helper.
 */
#include "ui/dialog/space_text.h"

#include <cstdio>

#include "base/utf_string_conversions.h"

namespace ui {

namespace {

constexpr uint64_t kGiB = 1ull << 30;
constexpr uint64_t kMiB = 1ull << 20;

std::wstring WithOneDecimal(double value) {
  char buffer[32];
  std::snprintf(buffer, sizeof(buffer), "%.1f", value);
  return base::UTF8ToWide(buffer);
}

}  // namespace

std::wstring SpacePrefix(int64_t setup_size) {
  return L"所需空间: " + WithOneDecimal(setup_size / 1024.0 / 1024.0) + L"M    " +
         L"可用空间: ";
}

std::wstring SpaceText(const std::wstring& prefix, uint64_t free_bytes) {
  // The test is strictly greater, so exactly 1073741824 bytes stays in MiB and shows as 1024.0M.
  if (free_bytes > kGiB) {
    return prefix + WithOneDecimal(static_cast<double>(free_bytes) / kGiB) + L"G";
  }
  if (free_bytes < 512) return prefix + L"0M";
  return prefix + WithOneDecimal(static_cast<double>(free_bytes) / kMiB) + L"M";
}

}  // namespace ui
