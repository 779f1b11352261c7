/*
 * An input stream over module resource memory: Read copies from data_ at position_, Seek moves
 * position_, and FromResource wraps a loaded, locked resource.
 */
#include "7z/res_file_stream.h"

#include <algorithm>
#include <cstring>

#include "base/logging.h"

namespace _7z {

ResFileStream::ResFileStream(const void* data, uint32_t size)
    : data_(static_cast<const uint8_t*>(data)), size_(size) {}

CMyComPtr<IInStream> ResFileStream::FromResource(HMODULE module,
                                                 HRSRC resource) {
  HGLOBAL loaded = ::LoadResource(module, resource);
  const void* data = loaded ? ::LockResource(loaded) : nullptr;
  const DWORD size = ::SizeofResource(module, resource);
  // A missing resource and an empty one both give null.
  if (!data || size == 0) {
    LOG(ERROR) << "can not load the archive resource, ErrorID = "
               << ::GetLastError();
    return nullptr;
  }
  return CMyComPtr<IInStream>(new ResFileStream(data, size));
}

Z7_COM7F_IMF(ResFileStream::Read(void* data, UInt32 size,
                                 UInt32* processed_size)) {
  // A position past the end leaves zero bytes, not a wrapped count.
  const uint64_t left = position_ < size_ ? size_ - position_ : 0;
  const uint32_t count = static_cast<uint32_t>(
      std::min<uint64_t>({size, left, kMaxReadSize}));
  if (processed_size) *processed_size = count;
  if (count == 0) return E_FAIL;
  std::memcpy(data, data_ + position_, count);
  position_ += count;
  return S_OK;
}

Z7_COM7F_IMF(ResFileStream::Seek(Int64 offset, UInt32 seek_origin,
                                 UInt64* new_position)) {
  int64_t origin = 0;
  switch (seek_origin) {
    case STREAM_SEEK_SET:
      break;
    case STREAM_SEEK_CUR:
      origin = static_cast<int64_t>(position_);
      break;
    case STREAM_SEEK_END:
      origin = size_;
      break;
    default:
      return STG_E_INVALIDFUNCTION;
  }
  // A target before the start is rejected: from the end of 10 bytes, -11 gives -1 and fails,
  // leaving the position as it was.
  if (offset < -origin) return HRESULT_FROM_WIN32(ERROR_NEGATIVE_SEEK);
  position_ = static_cast<uint64_t>(origin + offset);
  if (new_position) *new_position = position_;
  return S_OK;
}

}  // namespace _7z
