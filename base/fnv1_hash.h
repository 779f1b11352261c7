#ifndef BASE_FNV1_HASH_H_
#define BASE_FNV1_HASH_H_

#include <cstdint>
#include <string_view>

namespace base {

// 32-bit FNV-1 (multiply, then exclusive-or). Each byte is widened as a
// signed char, so bytes above 0x7F flip the high bits too; stored tables
// depend on that exact value.
constexpr uint32_t Fnv1Hash32(std::string_view bytes) {
  uint32_t hash = 2166136261u;
  for (char c : bytes) {
    hash *= 16777619u;
    hash ^= static_cast<uint32_t>(static_cast<int32_t>(static_cast<signed char>(c)));
  }
  return hash;
}

}  // namespace base

#endif  // BASE_FNV1_HASH_H_
