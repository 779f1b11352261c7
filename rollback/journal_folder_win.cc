/*
 * Builds the journal folder's path below the common application-data folder and prepares it.
 * PrepareJournalFolder converts kJournalFolderSddl into a descriptor, creates the parent folders,
 * and creates the folder with that descriptor. It refuses anything that is not a plain folder,
 * then writes the descriptor's owner and protected DACL onto the folder again. This covers a
 * folder that already existed with other security. Each failure is logged and returns false.
 */
#include "rollback/journal_folder_win.h"

#include <windows.h>
#include <aclapi.h>
#include <sddl.h>
#include <shlobj.h>

#include "base/file_util.h"
#include "base/logging.h"
#include "base/path_util.h"
#include "base/shell_folder_win.h"
#include "base/utf_string_conversions.h"
#include "setup/product_names.h"

namespace rollback {
namespace {

constexpr wchar_t kRollbackFolder[] = L"Rollback";

// A security descriptor from SDDL, freed with LocalFree.
class ScopedDescriptor {
 public:
  ScopedDescriptor() {
    // The descriptor is allocated by the system; on failure descriptor_ is set to null so the
    // destructor frees nothing and the caller can test get().
    if (!::ConvertStringSecurityDescriptorToSecurityDescriptorW(
            kJournalFolderSddl, SDDL_REVISION_1, &descriptor_, nullptr)) {
      descriptor_ = nullptr;
    }
  }
  ~ScopedDescriptor() {
    if (descriptor_) ::LocalFree(descriptor_);
  }
  ScopedDescriptor(const ScopedDescriptor&) = delete;
  ScopedDescriptor& operator=(const ScopedDescriptor&) = delete;
  PSECURITY_DESCRIPTOR get() const { return descriptor_; }

 private:
  PSECURITY_DESCRIPTOR descriptor_ = nullptr;
};

std::string Utf8(const std::wstring& text) { return base::WideToUTF8(text); }

}  // namespace

std::wstring JournalFolderPath() {
  const std::wstring common = base::ShellFolderPath(CSIDL_COMMON_APPDATA);
  // Without the common folder no path is given, rather than one relative to the current directory.
  if (common.empty()) return {};
  return base::JoinPath(base::JoinPath(common, setup::kProductFolder), kRollbackFolder);
}

bool PrepareJournalFolder(const std::wstring& folder) {
  if (folder.empty()) return false;
  // Made before anything on disk is touched, so a bad descriptor creates no folders.
  const ScopedDescriptor descriptor;
  if (!descriptor.get()) {
    LOG(ERROR) << "journal folder descriptor not made, ErrorID = " << ::GetLastError();
    return false;
  }
  // The parents get default security; only the last component, the journal folder itself, gets the
  // descriptor.
  if (!base::CreateDirectoryAndParents(base::DirName(folder))) {
    LOG(ERROR) << "create " << Utf8(base::DirName(folder))
               << " failed, ErrorID = " << ::GetLastError();
    return false;
  }
  SECURITY_ATTRIBUTES attributes = {sizeof(attributes), descriptor.get(), FALSE};
  // ERROR_ALREADY_EXISTS is tolerated whether a folder or a file has the name; the attribute check
  // that follows tells them apart.
  if (!::CreateDirectoryW(folder.c_str(), &attributes) &&
      ::GetLastError() != ERROR_ALREADY_EXISTS) {
    LOG(ERROR) << "create " << Utf8(folder) << " failed, ErrorID = " << ::GetLastError();
    return false;
  }
  const DWORD found = ::GetFileAttributesW(folder.c_str());
  // A junction or symbolic link is refused, since journals written through it would land
  // elsewhere.
  if (found == INVALID_FILE_ATTRIBUTES || !(found & FILE_ATTRIBUTE_DIRECTORY) ||
      (found & FILE_ATTRIBUTE_REPARSE_POINT)) {
    LOG(ERROR) << Utf8(folder) << " is no plain folder: no journal is written there";
    return false;
  }
  // A folder that was there already (made by anyone) gets the descriptor
  // again: owner and DACL both.
  BOOL present = FALSE, defaulted = FALSE;
  PACL dacl = nullptr;
  PSID owner = nullptr;
  ::GetSecurityDescriptorDacl(descriptor.get(), &present, &dacl, &defaulted);
  ::GetSecurityDescriptorOwner(descriptor.get(), &owner, &defaulted);
  // SetNamedSecurityInfoW takes a non-const name, hence the copy.
  std::wstring name = folder;
  const DWORD error = ::SetNamedSecurityInfoW(
      name.data(), SE_FILE_OBJECT,
      OWNER_SECURITY_INFORMATION | DACL_SECURITY_INFORMATION |
          PROTECTED_DACL_SECURITY_INFORMATION,
      owner, nullptr, dacl, nullptr);
  if (error != ERROR_SUCCESS) {
    LOG(ERROR) << "protect " << Utf8(folder) << " failed, ErrorID = " << error;
    return false;
  }
  return true;
}

}  // namespace rollback
