#include "base/case_conversion.h"

#include <windows.h>

namespace base {

std::wstring WideToLower(std::wstring_view text) {
  std::wstring lowered(text);
  if (!lowered.empty())
    ::CharLowerBuffW(lowered.data(), static_cast<DWORD>(lowered.size()));
  return lowered;
}

}  // namespace base
