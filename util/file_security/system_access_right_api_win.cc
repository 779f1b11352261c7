/*
 * Supplies the AccessRightApi that goes straight to the system: each override passes the path's
 * wide C string to the file_security function of the same name and returns its result unchanged.
 */
#include "util/file_security/file_security_helper_win.h"

namespace file_security {

namespace {

class SystemApi final : public AccessRightApi {
 public:
  bool GetAccessMask(uint32_t* elevated, uint32_t* not_elevated,
                     const std::wstring& path) override {
    // |path| outlives the call, so its c_str stays valid throughout.
    return file_security::GetAccessMask(elevated, not_elevated, path.c_str());
  }
  bool TakeOwnership(const std::wstring& path) override {
    return file_security::TakeOwnership(path.c_str());
  }
  bool AddAdministratorsExplicitAccess(const std::wstring& path) override {
    return file_security::AddAdministratorsExplicitAccess(path.c_str());
  }
  bool AddUsersExplicitAccess(const std::wstring& path) override {
    return file_security::AddUsersExplicitAccess(path.c_str());
  }
  bool AddCurrentUserExplicitAccess(const std::wstring& path) override {
    return file_security::AddCurrentUserExplicitAccess(path.c_str());
  }
};

}  // namespace

AccessRightApi* SystemAccessRightApi() {
  // Stateless, so one constant instance serves every thread for the whole run.
  static SystemApi api;
  return &api;
}

}  // namespace file_security
