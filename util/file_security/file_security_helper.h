#ifndef UTIL_FILE_SECURITY_FILE_SECURITY_HELPER_H_
#define UTIL_FILE_SECURITY_FILE_SECURITY_HELPER_H_

#include <cstdint>
#include <string>

namespace file_security {

// Tests of an access mask from an access check for MAXIMUM_ALLOWED with the
// standard file mapping.
bool IsFullAccess(uint32_t mask);
bool IsWritable(uint32_t mask);
bool IsReadableAndExecutable(uint32_t mask);

// The Win32 security calls that measure and repair a path's rights. The
// repair ladder and the extraction go through this so that tests can stand
// in for a file system whose owners and access lists are real (Wine keeps
// neither).
class AccessRightApi {
 public:
  virtual ~AccessRightApi() = default;
  // Rights of the process token (|elevated|) and of the linked filtered
  // token of an elevated administrator (|not_elevated|, equal to
  // |elevated| without one).
  virtual bool GetAccessMask(uint32_t* elevated, uint32_t* not_elevated,
                             const std::wstring& path) = 0;
  // Makes BUILTIN\Administrators the owner.
  virtual bool TakeOwnership(const std::wstring& path) = 0;
  virtual bool AddAdministratorsExplicitAccess(const std::wstring& path) = 0;
  virtual bool AddUsersExplicitAccess(const std::wstring& path) = 0;
  virtual bool AddCurrentUserExplicitAccess(const std::wstring& path) = 0;
};

// The real calls (Windows only).
AccessRightApi* SystemAccessRightApi();

// Result codes of CheckAndAdjustAccessRight; 2 and 7 mean success.
enum AccessRightResult {
  kNoPath = 1,
  kAlreadyAccessible = 2,
  kTakeOwnershipFailed = 3,
  kGrantFailed = 4,
  kMaskAfterRepairFailed = 5,
  kStillInsufficient = 6,
  kRepaired = 7,
};

// Measures the rights on |path| and, when the process cannot write it or
// the not-elevated user cannot read and run it, takes ownership when the
// access list cannot be changed and grants Administrators, Users and the
// current user access.
int CheckAndAdjustAccessRight(const std::wstring& path, AccessRightApi* api);

inline bool IsAccessRightOk(int code) {
  return code == kAlreadyAccessible || code == kRepaired;
}

}  // namespace file_security

#endif  // UTIL_FILE_SECURITY_FILE_SECURITY_HELPER_H_
