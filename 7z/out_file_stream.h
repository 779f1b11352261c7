#ifndef SEVENZ_OUT_FILE_STREAM_H_
#define SEVENZ_OUT_FILE_STREAM_H_

#include <Orvane7z.h>

#include <cstdint>
#include <optional>
#include <string>

#include "7zip/CPP/Common/MyCom.h"
#include "base/sha256.h"

namespace _7z {

// The file an archive item is written to. Other programs may read it while
// it is being written, but not write, rename or delete it.
class COutFileStream final : public IOutStream, public CMyUnknownImp {
  Z7_COM_UNKNOWN_IMP_2(ISequentialOutStream, IOutStream)

 public:
  COutFileStream() = default;
  ~COutFileStream();

  // Closes an open file first, then creates or truncates |path|. False with
  // GetLastError() set on failure. The new file is not hashed until
  // HashContent() is called.
  bool Create(const std::wstring& path);
  // From now until the next Create, every byte written also goes into a
  // SHA-256 (call before the first Write).
  void HashContent();
  // The SHA-256 of what was written since Create; nothing when the content
  // was not hashed. Ends the hash: call once, when the writing is done.
  std::optional<base::Sha256Digest> FinishDigest();
  // S_OK, or the Win32 error of a failing close as an HRESULT. Closing a
  // stream without a file is S_OK.
  HRESULT Close();
  bool SetModificationTime(const FILETIME& time);
  // Bytes written since Create.
  uint64_t processed_size() const { return processed_size_; }

  Z7_IFACE_COM7_IMP(ISequentialOutStream)
  Z7_IFACE_COM7_IMP(IOutStream)

 private:
  HANDLE file_ = INVALID_HANDLE_VALUE;
  uint64_t processed_size_ = 0;
  std::optional<base::Sha256> hash_;
};

}  // namespace _7z

#endif  // SEVENZ_OUT_FILE_STREAM_H_
