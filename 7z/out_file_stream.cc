#include "7z/out_file_stream.h"

namespace _7z {

COutFileStream::~COutFileStream() { Close(); }

bool COutFileStream::Create(const std::wstring& path) {
  if (FAILED(Close())) return false;
  // A missing file is created as such: truncating one, even an empty one,
  // makes some file systems write its data out when it is closed.
  file_ = ::CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                        CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file_ == INVALID_HANDLE_VALUE && ::GetLastError() == ERROR_FILE_EXISTS)
    file_ = ::CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                          CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  processed_size_ = 0;
  hash_.reset();
  return file_ != INVALID_HANDLE_VALUE;
}

void COutFileStream::HashContent() { hash_.emplace(); }

std::optional<base::Sha256Digest> COutFileStream::FinishDigest() {
  if (!hash_) return std::nullopt;
  const base::Sha256Digest digest = hash_->Finish();
  hash_.reset();
  return digest;
}

HRESULT COutFileStream::Close() {
  if (file_ == INVALID_HANDLE_VALUE) return S_OK;
  const BOOL closed = ::CloseHandle(file_);
  file_ = INVALID_HANDLE_VALUE;
  return closed ? S_OK : HRESULT_FROM_WIN32(::GetLastError());
}

bool COutFileStream::SetModificationTime(const FILETIME& time) {
  return ::SetFileTime(file_, nullptr, nullptr, &time) != FALSE;
}

Z7_COM7F_IMF(COutFileStream::Write(const void* data, UInt32 size,
                                   UInt32* processed_size)) {
  DWORD written = 0;
  const BOOL ok = ::WriteFile(file_, data, size, &written, nullptr);
  processed_size_ += written;
  if (hash_) hash_->Update(data, written);
  if (processed_size) *processed_size = written;
  return ok ? S_OK : HRESULT_FROM_WIN32(::GetLastError());
}

Z7_COM7F_IMF(COutFileStream::Seek(Int64 offset, UInt32 seek_origin,
                                  UInt64* new_position)) {
  if (seek_origin > STREAM_SEEK_END) return STG_E_INVALIDFUNCTION;
  LARGE_INTEGER distance;
  distance.QuadPart = offset;
  LARGE_INTEGER position;
  if (!::SetFilePointerEx(file_, distance, &position, seek_origin))
    return HRESULT_FROM_WIN32(::GetLastError());
  if (new_position) *new_position = static_cast<UInt64>(position.QuadPart);
  return S_OK;
}

Z7_COM7F_IMF(COutFileStream::SetSize(UInt64 new_size)) {
  LARGE_INTEGER current = {};
  LARGE_INTEGER zero = {};
  if (!::SetFilePointerEx(file_, zero, &current, FILE_CURRENT))
    return HRESULT_FROM_WIN32(::GetLastError());
  LARGE_INTEGER size;
  size.QuadPart = static_cast<LONGLONG>(new_size);
  const bool ok = ::SetFilePointerEx(file_, size, nullptr, FILE_BEGIN) &&
                  ::SetEndOfFile(file_);
  const DWORD error = ::GetLastError();
  ::SetFilePointerEx(file_, current, nullptr, FILE_BEGIN);
  return ok ? S_OK : HRESULT_FROM_WIN32(error);
}

}  // namespace _7z
