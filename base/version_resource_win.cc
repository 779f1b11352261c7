/*
 * Loads a file's version block through functions looked up in the library the object owns, and
 * answers queries on the loaded copy.
 */
#include "base/version_resource_win.h"

#include <utility>

namespace base {

VersionResource::VersionResource(const std::wstring& path) {
  auto* get_size = library_.Find<decltype(::GetFileVersionInfoSizeW)>("GetFileVersionInfoSizeW");
  auto* get_info = library_.Find<decltype(::GetFileVersionInfoW)>("GetFileVersionInfoW");
  query_value_ = library_.Find<decltype(::VerQueryValueW)>("VerQueryValueW");
  // When any function is missing, block_ stays empty, so Query returns false before it could call
  // a null query_value_.
  if (!get_size || !get_info || !query_value_) return;
  DWORD handle = 0;
  const DWORD size = get_size(path.c_str(), &handle);
  if (size == 0) return;
  std::vector<BYTE> block(size);
  // The block is kept only when the read succeeds; otherwise the object stays empty.
  if (get_info(path.c_str(), 0, size, block.data())) block_ = std::move(block);
}

bool VersionResource::Query(const wchar_t* sub_block, void** value, UINT* length) const {
  // VerQueryValueW takes a non-const block but does not change it.
  return !block_.empty() &&
         query_value_(const_cast<BYTE*>(block_.data()), sub_block, value, length);
}

}  // namespace base
