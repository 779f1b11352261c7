#ifndef BASE_SHA256_H_
#define BASE_SHA256_H_

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace base {

using Sha256Digest = std::array<uint8_t, 32>;

// SHA-256 (FIPS 180-4) over bytes fed in pieces of any size. Not thread
// safe; one object per stream. Finish() ends the stream: the object must
// not be fed again afterwards.
class Sha256 {
 public:
  Sha256();

  void Update(const void* data, size_t size);
  Sha256Digest Finish();

 private:
  void CompressBlocks(const uint8_t* data, size_t blocks);

  std::array<uint32_t, 8> state_;
  std::array<uint8_t, 64> buffer_;
  size_t buffered_ = 0;
  uint64_t total_bytes_ = 0;
};

Sha256Digest Sha256Of(std::string_view bytes);

// The digest as 64 lower-case hexadecimal digits, as tools print it.
std::string Sha256ToHex(const Sha256Digest& digest);

}  // namespace base

#endif  // BASE_SHA256_H_
