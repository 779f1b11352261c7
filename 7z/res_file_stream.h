#ifndef SEVENZ_RES_FILE_STREAM_H_
#define SEVENZ_RES_FILE_STREAM_H_

#include <Orvane7z.h>

#include <cstdint>

#include "7zip/CPP/Common/MyCom.h"

namespace _7z {

// A seekable input stream over bytes that stay where they are: the locked
// resource memory of a module, which lives as long as the module is loaded.
// Nothing is copied.
class ResFileStream final : public IInStream, public CMyUnknownImp {
  Z7_COM_UNKNOWN_IMP_2(ISequentialInStream, IInStream)

 public:
  // The largest block one Read hands out.
  static constexpr uint32_t kMaxReadSize = 4u * 1024 * 1024;

  ResFileStream(const void* data, uint32_t size);

  // A stream over |resource| of |module|, or null (with the reason logged)
  // when the resource cannot be loaded.
  static CMyComPtr<IInStream> FromResource(HMODULE module, HRSRC resource);

  // Copies up to the smaller of |size|, the bytes left and kMaxReadSize.
  // Nothing left to copy (at or past the end, or |size| 0) is E_FAIL.
  Z7_IFACE_COM7_IMP(ISequentialInStream)
  // Origin 0 start, 1 current, 2 end; any other origin is
  // STG_E_INVALIDFUNCTION and a position before the start
  // ERROR_NEGATIVE_SEEK. Positions past the end are kept.
  Z7_IFACE_COM7_IMP(IInStream)

 private:
  const uint8_t* data_;
  uint32_t size_;
  // 64 bits so that a seek far past the end can never wrap back into the
  // data.
  uint64_t position_ = 0;
};

}  // namespace _7z

#endif  // SEVENZ_RES_FILE_STREAM_H_
