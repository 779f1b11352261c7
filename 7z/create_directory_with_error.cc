/*
 * Creates a folder by climbing to the first ancestor that exists, then making each missing level
 * on the way back down, so a parent always exists before its child is tried. Each failure return
 * goes through Fail, which fills the three out-parameters together. An access denial gets one
 * repair of the parent's rights and one retry.
 */
#include "7z/create_directory_with_error.h"

#include "7z/extraction_error.h"
#include "base/file_util.h"
#include "base/logging.h"
#include "base/path_util.h"
#include "base/utf_string_conversions.h"
#include "util/file_security/file_security_helper.h"

namespace _7z {

namespace {

// Sets every out-parameter at once and returns false, so each failure branch ends in a single
// return.
bool Fail(const std::wstring& path, int type, DWORD error, DWORD* last_error,
          int* error_type, std::wstring* failing_path) {
  *last_error = error;
  *error_type = type;
  *failing_path = path;
  return false;
}

// |path| made now: noted for the caller.
bool Made(const std::wstring& path, std::vector<std::wstring>* created) {
  if (created) created->push_back(path);
  return true;
}

}  // namespace

bool CreateDirectoryWithError(const std::wstring& path, DWORD* last_error,
                              int* error_type, std::wstring* failing_path,
                              file_security::AccessRightApi* access_api,
                              std::vector<std::wstring>* created) {
  const std::string path_utf8 = base::WideToUTF8(path);
  // An existing folder ends the recursion, which is also what stops the climb at the first parent
  // that exists.
  if (base::DirectoryExists(path)) return true;
  if (base::PathExists(path)) {
    LOG(ERROR) << "CreateDirectory(" << path_utf8 << "), "
               << "conflicts with existing file.";
    return Fail(path, kFileInPlaceOfDirectory, ERROR_ALREADY_EXISTS,
                last_error, error_type, failing_path);
  }
  const std::wstring parent = base::DirName(path);
  // The empty and self checks end the climb where DirName yields nothing new above the path.
  if (!parent.empty() && parent != path &&
      !CreateDirectoryWithError(parent, last_error, error_type, failing_path,
                                access_api, created)) {
    LOG(ERROR) << "Failed to create one of the parent directories.";
    return false;
  }
  if (::CreateDirectoryW(path.c_str(), nullptr)) return Made(path, created);
  DWORD error = ::GetLastError();
  // Another thread or process may have made it between the check and the call; that counts as
  // success, but it is not listed in |created| because this call did not make it.
  if (error == ERROR_ALREADY_EXISTS && base::DirectoryExists(path))
    return true;
  LOG(ERROR) << "Failed to create directory " << path_utf8
             << ", last error is " << error << ".";
  // Only a denial can be helped by repairing rights; any other error is final at |path|.
  if (error != ERROR_ACCESS_DENIED)
    return Fail(path, kCreateDirectoryFailed, error, last_error, error_type,
                failing_path);

  // Only a repair that changed something can make a second try succeed.
  if (file_security::CheckAndAdjustAccessRight(parent, access_api) !=
      file_security::kRepaired)
    return Fail(parent, kDirectoryNotWritable, error, last_error, error_type,
                failing_path);
  if (::CreateDirectoryW(path.c_str(), nullptr)) return Made(path, created);
  error = ::GetLastError();
  LOG(ERROR) << "CreateDirectory(" << path_utf8 << ") failed again with "
             << error;
  // After a repair, the failing path is the folder itself, not its parent.
  return Fail(path, kCreateDirectoryFailed, error, last_error, error_type,
              failing_path);
}

}  // namespace _7z
