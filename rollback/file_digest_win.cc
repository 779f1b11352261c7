/*
 * Computes a file's size and SHA-256 as lower-case hex by streaming it in 64 KiB chunks through a
 * CryptoAPI hash object. Two scoped wrappers own the provider context and the hash. The hash is
 * made from the provider and, being declared after it, is destroyed before the provider is
 * released. Any failure to open, read, hash or fetch the 32-byte value gives nullopt, never a
 * partial digest.
 */
#include "rollback/file_digest_win.h"

#include <windows.h>
#include <wincrypt.h>

#include <vector>

#include "base/scoped_handle_win.h"

namespace rollback {
namespace {

// One read's size; a 100000-byte file takes two reads (65536 and 34464 bytes), then a third that
// returns 0.
constexpr DWORD kChunkBytes = 64 * 1024;
// kSha256Algorithm, which the headers give only to builds for XP SP3 and
// later; the AES provider has it from XP SP3 on.
constexpr ALG_ID kSha256Algorithm = ALG_CLASS_HASH | ALG_TYPE_ANY | 12;
constexpr DWORD kSha256Bytes = 32;
constexpr char kHexDigits[] = "0123456789abcdef";

class ScopedProvider {
 public:
  ScopedProvider() {
    // The verify context needs no key container and CRYPT_SILENT forbids any prompt. On failure
    // provider_ is set to 0, which the destructor and ScopedHash both treat as no provider.
    if (!::CryptAcquireContextW(&provider_, nullptr, nullptr, PROV_RSA_AES,
                                CRYPT_VERIFYCONTEXT | CRYPT_SILENT)) {
      provider_ = 0;
    }
  }
  ~ScopedProvider() {
    if (provider_) ::CryptReleaseContext(provider_, 0);
  }
  ScopedProvider(const ScopedProvider&) = delete;
  ScopedProvider& operator=(const ScopedProvider&) = delete;
  HCRYPTPROV get() const { return provider_; }

 private:
  HCRYPTPROV provider_ = 0;
};

class ScopedHash {
 public:
  explicit ScopedHash(HCRYPTPROV provider) {
    // A zero provider makes no hash; callers test get() for 0 before using it.
    if (!provider || !::CryptCreateHash(provider, kSha256Algorithm, 0, 0, &hash_)) hash_ = 0;
  }
  ~ScopedHash() {
    if (hash_) ::CryptDestroyHash(hash_);
  }
  ScopedHash(const ScopedHash&) = delete;
  ScopedHash& operator=(const ScopedHash&) = delete;
  HCRYPTHASH get() const { return hash_; }

 private:
  HCRYPTHASH hash_ = 0;
};

}  // namespace

std::optional<FileDigest> DigestFile(const std::wstring& path) {
  // Other readers are allowed, but no writer may change the file while it is hashed.
  base::ScopedHandle file(::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ,
                                        nullptr, OPEN_EXISTING,
                                        FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
  if (!file.IsValid()) return std::nullopt;
  const ScopedProvider provider;
  // Declared after |provider|, so it is destroyed first: the hash must go before its provider is
  // released.
  const ScopedHash hash(provider.get());
  if (!hash.get()) return std::nullopt;
  FileDigest digest;
  std::vector<BYTE> buffer(kChunkBytes);
  for (;;) {
    DWORD read = 0;
    if (!::ReadFile(file.Get(), buffer.data(), kChunkBytes, &read, nullptr))
      return std::nullopt;
    // A synchronous read returning 0 bytes without error marks the end of the file; an empty file
    // ends here on the first pass.
    if (read == 0) break;
    if (!::CryptHashData(hash.get(), buffer.data(), read, 0)) return std::nullopt;
    // The size is counted from the bytes actually hashed, so it matches the digest.
    digest.size += read;
  }
  BYTE value[kSha256Bytes];
  DWORD length = kSha256Bytes;
  // A value of any other length than 32 bytes is refused rather than formatted.
  if (!::CryptGetHashParam(hash.get(), HP_HASHVAL, value, &length, 0) ||
      length != kSha256Bytes) {
    return std::nullopt;
  }
  // High nibble first: byte 0xba becomes "ba", and 32 bytes give 64 hex digits.
  for (BYTE b : value) {
    digest.sha256 += kHexDigits[b >> 4];
    digest.sha256 += kHexDigits[b & 15];
  }
  return digest;
}

}  // namespace rollback
