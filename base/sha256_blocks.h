#ifndef BASE_SHA256_BLOCKS_H_
#define BASE_SHA256_BLOCKS_H_

#include <cstddef>
#include <cstdint>

namespace base {
namespace internal {

// The SHA-256 compression of |blocks| whole 64-byte blocks at |data| into
// |state|, for base::Sha256. Any thread; no state of their own.

// The 64 round constants of FIPS 180-4, 16-byte aligned.
extern const uint32_t kSha256RoundConstants[64];

// Plain C++, on every processor.
void Sha256BlocksPortable(uint32_t state[8], const uint8_t* data, size_t blocks);

// Whether this processor has the x86 SHA extensions (with SSSE3 and SSE4.1)
// that Sha256BlocksWithShaExtensions needs; asked once.
bool HasSha256Extensions();
// About ten times faster than the portable loop; only where
// HasSha256Extensions() is true.
void Sha256BlocksWithShaExtensions(uint32_t state[8], const uint8_t* data, size_t blocks);

}  // namespace internal
}  // namespace base

#endif  // BASE_SHA256_BLOCKS_H_
