#ifndef ROLLBACK_FILE_DIGEST_WIN_H_
#define ROLLBACK_FILE_DIGEST_WIN_H_

#include <cstdint>
#include <optional>
#include <string>

namespace rollback {

// What the uninstall record keeps of a data file it installed, so that the
// next upgrade can tell whether the user changed it: its size and its
// SHA-256 (64 lower-case hex digits), through the system's cryptographic
// provider (advapi32, on every Windows from XP SP3).
struct FileDigest {
  uint64_t size = 0;
  std::string sha256;
};

// The digest of the file at |path|; nullopt when it cannot be read.
std::optional<FileDigest> DigestFile(const std::wstring& path);

}  // namespace rollback

#endif  // ROLLBACK_FILE_DIGEST_WIN_H_
