/*
 * Wraps a Win32 file handle as a 7-Zip output stream. Create opens the file; HashContent and
 * KeepContentUpTo then choose whether bytes are hashed and whether they are buffered in memory.
 * Seek, SetSize, SetModificationTime and Close first write out any kept bytes, since they need the
 * file to hold them. HandTo instead passes the handle and the buffer to a FileWriteBehind.
 */
#include "7z/out_file_stream.h"

#include <utility>

#include "7z/file_write_behind.h"

namespace _7z {

COutFileStream::~COutFileStream() { Close(); }

bool COutFileStream::Create(const std::wstring& path) {
  // Close clears |file_| even when it fails, so a failed flush of the previous file gives false
  // here without leaving its handle open.
  if (FAILED(Close())) return false;
  // A missing file is created as such: truncating one, even an empty one,
  // makes some file systems write its data out when it is closed.
  file_ = ::CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                        CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
  // Only an existing file falls back to truncation; any other CreateFileW error is returned with
  // its GetLastError intact.
  if (file_ == INVALID_HANDLE_VALUE && ::GetLastError() == ERROR_FILE_EXISTS)
    file_ = ::CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                          CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  path_ = path;
  processed_size_ = 0;
  hash_.reset();
  keeping_ = false;
  kept_.clear();
  return file_ != INVALID_HANDLE_VALUE;
}

void COutFileStream::HashContent() { hash_.emplace(); }

void COutFileStream::KeepContentUpTo(size_t limit) {
  keeping_ = true;
  keep_limit_ = limit;
  kept_.reserve(limit);
}

bool COutFileStream::HandTo(FileWriteBehind* writer) {
  if (!keeping_ || file_ == INVALID_HANDLE_VALUE) return false;
  // |kept_| is reset after the move, so later calls see no kept bytes.
  writer->Hand(file_, std::move(path_), std::move(kept_));
  file_ = INVALID_HANDLE_VALUE;
  keeping_ = false;
  kept_ = {};
  return true;
}

HRESULT COutFileStream::WriteKept() {
  keeping_ = false;
  const HRESULT written = WriteAll(file_, kept_.data(), kept_.size());
  kept_ = {};
  return written;
}

std::optional<base::Sha256Digest> COutFileStream::FinishDigest() {
  if (!hash_) return std::nullopt;
  const base::Sha256Digest digest = hash_->Finish();
  hash_.reset();
  return digest;
}

HRESULT COutFileStream::Close() {
  if (file_ == INVALID_HANDLE_VALUE) return S_OK;
  // The handle is closed even when writing the kept bytes failed, and that write error takes
  // precedence over a close error.
  const HRESULT written = keeping_ ? WriteKept() : S_OK;
  const BOOL closed = ::CloseHandle(file_);
  file_ = INVALID_HANDLE_VALUE;
  if (FAILED(written)) return written;
  return closed ? S_OK : HRESULT_FROM_WIN32(::GetLastError());
}

bool COutFileStream::SetModificationTime(const FILETIME& time) {
  if (keeping_ && FAILED(WriteKept())) return false;
  return ::SetFileTime(file_, nullptr, nullptr, &time) != FALSE;
}

Z7_COM7F_IMF(COutFileStream::Write(const void* data, UInt32 size,
                                   UInt32* processed_size)) {
  if (keeping_) {
    // Example: with limit 10 and 8 bytes kept, a 2-byte write is kept (10 <= 10). A 4-byte write
    // instead flushes the 8 kept bytes and goes straight to the file, and keeping stays off until
    // the next Create.
    if (kept_.size() + size <= keep_limit_) {
      const uint8_t* bytes = static_cast<const uint8_t*>(data);
      kept_.insert(kept_.end(), bytes, bytes + size);
      processed_size_ += size;
      if (hash_) hash_->Update(data, size);
      if (processed_size) *processed_size = size;
      return S_OK;
    }
    if (processed_size) *processed_size = 0;
    RINOK(WriteKept())
  }
  DWORD written = 0;
  const BOOL ok = ::WriteFile(file_, data, size, &written, nullptr);
  processed_size_ += written;
  // Only the bytes the system reports as written are hashed, so the digest matches the file even
  // after a short write.
  if (hash_) hash_->Update(data, written);
  if (processed_size) *processed_size = written;
  return ok ? S_OK : HRESULT_FROM_WIN32(::GetLastError());
}

Z7_COM7F_IMF(COutFileStream::Seek(Int64 offset, UInt32 seek_origin,
                                  UInt64* new_position)) {
  // STREAM_SEEK_SET, STREAM_SEEK_CUR and STREAM_SEEK_END equal FILE_BEGIN, FILE_CURRENT and
  // FILE_END, so the origin is passed through unchanged.
  if (seek_origin > STREAM_SEEK_END) return STG_E_INVALIDFUNCTION;
  if (keeping_) RINOK(WriteKept())
  LARGE_INTEGER distance;
  distance.QuadPart = offset;
  LARGE_INTEGER position;
  if (!::SetFilePointerEx(file_, distance, &position, seek_origin))
    return HRESULT_FROM_WIN32(::GetLastError());
  if (new_position) *new_position = static_cast<UInt64>(position.QuadPart);
  return S_OK;
}

Z7_COM7F_IMF(COutFileStream::SetSize(UInt64 new_size)) {
  if (keeping_) RINOK(WriteKept())
  LARGE_INTEGER current = {};
  LARGE_INTEGER zero = {};
  if (!::SetFilePointerEx(file_, zero, &current, FILE_CURRENT))
    return HRESULT_FROM_WIN32(::GetLastError());
  LARGE_INTEGER size;
  size.QuadPart = static_cast<LONGLONG>(new_size);
  const bool ok = ::SetFilePointerEx(file_, size, nullptr, FILE_BEGIN) &&
                  ::SetEndOfFile(file_);
  // The error is saved before the position is restored, because the restoring call would otherwise
  // overwrite it.
  const DWORD error = ::GetLastError();
  ::SetFilePointerEx(file_, current, nullptr, FILE_BEGIN);
  return ok ? S_OK : HRESULT_FROM_WIN32(error);
}

}  // namespace _7z
