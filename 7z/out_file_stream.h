#ifndef SEVENZ_OUT_FILE_STREAM_H_
#define SEVENZ_OUT_FILE_STREAM_H_

#include <Orvane7z.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "7zip/CPP/Common/MyCom.h"
#include "base/sha256.h"

namespace _7z {

class FileWriteBehind;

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
  // From now until the next Create, the content is kept here rather than
  // written while it is at most |limit| bytes (room for which is taken at
  // once), so that the file can be handed over whole (HandTo); past that it
  // is written, and so is every later byte.
  void KeepContentUpTo(size_t limit);
  // Hands the open file with its kept content to |writer| and is left
  // without a file; false, with nothing done, when the content was not kept
  // whole.
  bool HandTo(FileWriteBehind* writer);
  // The SHA-256 of what was written since Create; nothing when the content
  // was not hashed. Ends the hash: call once, when the writing is done.
  std::optional<base::Sha256Digest> FinishDigest();
  // Writes what is kept, then closes: S_OK, or the Win32 error of the
  // failing write or close as an HRESULT. Closing a stream without a file is
  // S_OK.
  HRESULT Close();
  bool SetModificationTime(const FILETIME& time);
  // Bytes written (or kept) since Create.
  uint64_t processed_size() const { return processed_size_; }

  Z7_IFACE_COM7_IMP(ISequentialOutStream)
  Z7_IFACE_COM7_IMP(IOutStream)

 private:
  // Writes the kept content out and stops keeping.
  HRESULT WriteKept();

  HANDLE file_ = INVALID_HANDLE_VALUE;
  std::wstring path_;
  bool keeping_ = false;
  size_t keep_limit_ = 0;
  std::vector<uint8_t> kept_;
  uint64_t processed_size_ = 0;
  std::optional<base::Sha256> hash_;
};

}  // namespace _7z

#endif  // SEVENZ_OUT_FILE_STREAM_H_
