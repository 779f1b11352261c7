/*
 * Runs the repair ladder for one path through an AccessRightApi. It measures both masks and stops
 * when they already suffice; otherwise it takes ownership if WRITE_DAC is missing, grants the
 * three explicit entries in order, and measures again. Each step that fails returns its own result
 * code at once, so no later step runs.
 */
#include "base/logging.h"
#include "base/utf_string_conversions.h"
#include "util/file_security/file_security_helper.h"

namespace file_security {

namespace {

// Lets the process write a path only when it may also change its access list.
constexpr uint32_t kWriteDac = 0x40000u;

// Sufficient means the process token may write and the not-elevated token may read and execute;
// the not-elevated user never needs write.
bool RightsSuffice(uint32_t elevated, uint32_t not_elevated) {
  return IsWritable(elevated) && IsReadableAndExecutable(not_elevated);
}

// Grants in order; the first failure ends the repair.
bool GrantAccess(const std::wstring& path, AccessRightApi* api) {
  const struct {
    bool (AccessRightApi::*grant)(const std::wstring&);
    const char* name;
  } kGrants[] = {
      {&AccessRightApi::AddAdministratorsExplicitAccess,
       "AddAdministratorsExplicitAccess"},
      {&AccessRightApi::AddUsersExplicitAccess, "AddUsersExplicitAccess"},
      {&AccessRightApi::AddCurrentUserExplicitAccess,
       "AddCurrentUserExplicitAccess"},
  };
  for (const auto& grant : kGrants) {
    if (!(api->*grant.grant)(path)) {
      LOG(ERROR) << grant.name << " failed.";
      return false;
    }
    LOG(INFO) << grant.name << " succeeded.";
  }
  return true;
}

}  // namespace

int CheckAndAdjustAccessRight(const std::wstring& file_path,
                              AccessRightApi* api) {
  // An empty string stands for "no path".
  const wchar_t* path = file_path.empty() ? nullptr : file_path.c_str();
  DCHECK(path);
  if (!path) {
    LOG(ERROR) << "NULL == path.";
    return kNoPath;
  }
  LOG(INFO) << "check and adjust access right, path: "
            << base::WideToUTF8(file_path);
  uint32_t elevated = 0;
  uint32_t not_elevated = 0;
  // A failed read is treated as no rights at all, whatever the api left in the outputs, so the
  // ladder goes on to repair instead of stopping.
  if (!api->GetAccessMask(&elevated, &not_elevated, file_path)) {
    LOG(ERROR) << "GetAccessMask failed.";
    elevated = 0;
    not_elevated = 0;
  }
  if (RightsSuffice(elevated, not_elevated)) {
    LOG(INFO) << "already have right to access, elevated access right mask: "
              << elevated << " and not elevated access right mask: "
              << not_elevated;
    return kAlreadyAccessible;
  }
  LOG(INFO) << "elevated access right mask: " << elevated
            << " and not elevated access right mask: " << not_elevated;
  // Without WRITE_DAC the grants below could not change the access list, so ownership comes first;
  // the zero masks of a failed first read also land here.
  if (!(elevated & kWriteDac)) {
    LOG(INFO) << base::WideToUTF8(file_path)
              << " , WRITE_DAC bit is 0, need to take Ownership.";
    if (!api->TakeOwnership(file_path)) {
      LOG(ERROR) << "TakeOwnership failed.";
      return kTakeOwnershipFailed;
    }
  }
  if (!GrantAccess(file_path, api)) return kGrantFailed;

  // The second read decides the outcome; unlike the first read, its failure ends the call with
  // kMaskAfterRepairFailed.
  if (!api->GetAccessMask(&elevated, &not_elevated, file_path)) {
    LOG(ERROR) << "GetAccessMask failed.";
    return kMaskAfterRepairFailed;
  }
  if (RightsSuffice(elevated, not_elevated)) {
    LOG(INFO) << "adjust access right succeeded, elevated access right mask: "
              << elevated << " and not elevated access right mask: "
              << not_elevated;
    return kRepaired;
  }
  LOG(ERROR) << "adjust access right failed, elevated access right mask: "
             << elevated << " and not elevated access right mask: "
             << not_elevated;
  return kStillInsufficient;
}

}  // namespace file_security
