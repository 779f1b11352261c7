/*
 * Classifies an access mask by whether it grants read, write and execute, counting a generic right
 * the same as the full set of file rights it maps to; the three public tests combine these. A mask
 * with GENERIC_ALL, or with every FILE_ALL_ACCESS bit, passes all three.
 */
#include "util/file_security/file_security_helper.h"

namespace file_security {

namespace {

// Generic rights and the standard file mapping of each.
constexpr uint32_t kGenericRead = 0x80000000u;
constexpr uint32_t kGenericWrite = 0x40000000u;
constexpr uint32_t kGenericExecute = 0x20000000u;
constexpr uint32_t kGenericAll = 0x10000000u;
constexpr uint32_t kFileGenericRead = 0x120089u;
constexpr uint32_t kFileGenericWrite = 0x120116u;
constexpr uint32_t kFileGenericExecute = 0x1200A0u;
constexpr uint32_t kFileAllAccess = 0x1F01FFu;

// Every bit of |bits| must be set: for example, 0x120088 lacks one bit of 0x120089, so CanRead is
// false for it.
bool HasAll(uint32_t mask, uint32_t bits) { return (mask & bits) == bits; }

bool HasAllRights(uint32_t mask) {
  return (mask & kGenericAll) || HasAll(mask, kFileAllAccess);
}
bool CanRead(uint32_t mask) {
  return (mask & kGenericRead) || HasAll(mask, kFileGenericRead);
}
bool CanWrite(uint32_t mask) {
  return (mask & kGenericWrite) || HasAll(mask, kFileGenericWrite);
}
bool CanExecute(uint32_t mask) {
  return (mask & kGenericExecute) || HasAll(mask, kFileGenericExecute);
}

}  // namespace

bool IsFullAccess(uint32_t mask) {
  return HasAllRights(mask) ||
         (CanRead(mask) && CanWrite(mask) && CanExecute(mask));
}

bool IsWritable(uint32_t mask) { return HasAllRights(mask) || CanWrite(mask); }

bool IsReadableAndExecutable(uint32_t mask) {
  return HasAllRights(mask) || (CanRead(mask) && CanExecute(mask));
}

}  // namespace file_security
