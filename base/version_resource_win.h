#ifndef BASE_VERSION_RESOURCE_WIN_H_
#define BASE_VERSION_RESOURCE_WIN_H_

#include <windows.h>

#include <string>
#include <vector>

#include "base/system_library_win.h"

namespace base {

// The version resource (VS_VERSIONINFO block) of a file, read with
// version.dll of the system folder (SystemLibrary), never with one the DLL
// search could find elsewhere. The library stays loaded while the object
// lives, since the block is read through it. One thread at a time.
class VersionResource {
 public:
  // Reads |path|'s version resource. Empty when the file has none or cannot
  // be read, and when version.dll or one of its functions is missing (which
  // SystemLibrary logs).
  explicit VersionResource(const std::wstring& path);
  VersionResource(const VersionResource&) = delete;
  VersionResource& operator=(const VersionResource&) = delete;

  bool IsEmpty() const { return block_.empty(); }

  // VerQueryValueW on the block: the value at |sub_block| (e.g. L"\\" or
  // L"\\VarFileInfo\\Translation") and its length; false when the block
  // lacks it or is empty.
  bool Query(const wchar_t* sub_block, void** value, UINT* length) const;

 private:
  SystemLibrary library_{L"version.dll"};
  decltype(::VerQueryValueW)* query_value_ = nullptr;
  std::vector<BYTE> block_;
};

}  // namespace base

#endif  // BASE_VERSION_RESOURCE_WIN_H_
