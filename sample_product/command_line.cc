/*
 * Wraps the command line as CommandLineToArgvW splits it. The array is released with LocalFree,
 * and a failed split reads as no arguments.
 */
#include "sample_product/command_line.h"

#include <windows.h>
#include <shellapi.h>

namespace sample {

Arguments::Arguments() {
  argv_ = ::CommandLineToArgvW(::GetCommandLineW(), &count_);
  if (!argv_) count_ = 0;
}

Arguments::~Arguments() {
  if (argv_) ::LocalFree(argv_);
}

bool Arguments::HasSwitch(const wchar_t* name) const {
  for (int i = 0; i < size(); ++i) {
    if (IsSwitch((*this)[i], name)) return true;
  }
  return false;
}

bool IsSwitch(const wchar_t* text, const wchar_t* name) {
  return (text[0] == L'/' || text[0] == L'-') &&
         ::lstrcmpiW(text + 1, name) == 0;
}

}  // namespace sample
