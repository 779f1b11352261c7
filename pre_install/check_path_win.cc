/*
 * Validates the chosen installation folder. FindProblem runs its checks in a fixed order and stops
 * at the first that fails: length and NULs, root and forbidden characters, trailing separators,
 * absoluteness, root-only paths, drive kind, writability of the nearest existing folder, then free
 * space. Run picks the path, stores it, and turns a Problem into context keys and the report's
 * result pair. A usable path goes on to CheckForOldClient. Drive kind, free space and access masks
 * go through PathCheckSystem, while the system folder lookup, file attributes and the test file
 * always use Windows directly.
 */
#include "pre_install/check_path.h"

#include <windows.h>
#include <shlwapi.h>

#include <cwchar>
#include <string>

#include "base/logging.h"
#include "base/path_util.h"
#include "base/registry_key_win.h"
#include "base/scoped_handle_win.h"
#include "base/utf_string_conversions.h"
#include "report/install_result.h"
#include "setup/product_names.h"
#include "setup/setup_context.h"
#include "setup/setup_context_keys.h"
#include "task/task_factory.h"
#include "util/file_security/file_security_helper.h"

namespace pre_install {

namespace {

constexpr wchar_t kInvalidPathText[] = L"您选择的安装路径无效，请重新选择。";
constexpr wchar_t kNotWritableText[] =
    L"安装路径无效，您没有权限在此位置写入数据。请重新选择。";
constexpr wchar_t kNoSpaceFormat[] =
    L"磁盘空间不足，程序安装目录无效，请重新选择。(所需磁盘空间：%.1fM)";
constexpr wchar_t kOldClientQuestion[] =
    L"您选择的目录安装了[OLD_VERSION]，您要继续安装到这个目录吗？"
    L"（点是将覆盖旧版本，保留消息记录等数据；点否可以重新选择安装目录）。";
constexpr wchar_t kOldVersionPlaceholder[] = L"[OLD_VERSION]";
constexpr wchar_t kOldVersionFallback[] = L"旧版本";

constexpr wchar_t kTestFileName[] = L"lumotest";
constexpr wchar_t kForbiddenAfterRoot[] = L"\"*/:<>?|";
constexpr size_t kMaxPathLength = 260;

constexpr wchar_t kOldClientUninstaller[] = L"uninst.exe";
constexpr wchar_t kOldClientKeyPrefix[] = L"Lumo";
constexpr wchar_t kSiblingClientKey[] = L"SOFTWARE\\Orvane\\Lumo";

// Report codes of the accepted drive kinds.
constexpr uint8_t kSystemFixedDrive = 1;
constexpr uint8_t kOtherFixedDrive = 2;
constexpr uint8_t kRemoteDrive = 4;
constexpr uint8_t kRemovableDrive = 5;

// The production implementation forwards each method straight to the Windows call or to the file
// security helper, without caching.
class SystemPathCheckImpl : public PathCheckSystem {
 public:
  unsigned DriveType(const std::wstring& root) override {
    return ::GetDriveTypeW(root.c_str());
  }
  // Only the bytes available to the calling user count, not the volume's total free space.
  bool FreeBytes(const std::wstring& folder, uint64_t* free_bytes) override {
    ULARGE_INTEGER available = {};
    if (!::GetDiskFreeSpaceExW(folder.c_str(), &available, nullptr, nullptr))
      return false;
    *free_bytes = available.QuadPart;
    return true;
  }
  bool GetAccessMask(uint32_t* elevated, uint32_t* not_elevated,
                     const std::wstring& path) override {
    return file_security::SystemAccessRightApi()->GetAccessMask(
        elevated, not_elevated, path);
  }
};

std::string Utf8(const std::wstring& text) { return base::WideToUTF8(text); }

// The root PathStripToRootW keeps ("C:\", "\\server\share"); empty when
// there is none.
std::wstring RootOf(const std::wstring& path) {
  // The buffer is zero-filled and at most MAX_PATH - 1 characters are copied, so the string stays
  // terminated. FindProblem has already limited the path to fewer than 260 characters.
  wchar_t buffer[MAX_PATH] = {};
  wcsncpy(buffer, path.c_str(), MAX_PATH - 1);
  if (!::PathStripToRootW(buffer)) return std::wstring();
  return buffer;
}

// Accepts a drive letter with colon and separator ("C:\x") or a leading double separator
// ("\\server\share"). "C:", "C:x" and "\x" all fail.
bool IsAbsolute(const std::wstring& path) {
  const bool drive = path.size() >= 3 && iswalpha(path[0]) &&
                     path[1] == L':' && base::IsPathSeparator(path[2]);
  const bool unc = path.size() >= 2 && base::IsPathSeparator(path[0]) &&
                   base::IsPathSeparator(path[1]);
  return drive || unc;
}

// A path that does not exist or cannot be queried counts as neither a folder nor a file.
bool IsFolder(const std::wstring& path) {
  const DWORD attributes = ::GetFileAttributesW(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES &&
         (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool IsFile(const std::wstring& path) {
  const DWORD attributes = ::GetFileAttributesW(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES &&
         !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// The path itself or its nearest existing parent; the root when none of
// them exists.
std::wstring NearestExistingFolder(const std::wstring& path,
                                   const std::wstring& root) {
  // Example: for "D:\Apps\New\Sub" where only D:\Apps exists, the walk steps through "D:\Apps\New"
  // and returns "D:\Apps".
  std::wstring folder = path;
  while (!IsFolder(folder)) {
    const std::wstring parent = base::DirName(folder);
    // Each step must shorten the path and stay at least as long as the root without its trailing
    // separators. Otherwise the walk stops at the root, so a DirName that returns its own input
    // cannot loop forever.
    if (parent.empty() || parent.size() >= folder.size() ||
        parent.size() < base::StripTrailingSeparators(root).size()) {
      return root;
    }
    folder = parent;
  }
  return folder;
}

// A missing or unreadable folder counts as empty. Only entries other than "." and ".." count.
bool HasEntries(const std::wstring& folder) {
  WIN32_FIND_DATAW data;
  base::ScopedFindHandle find(
      ::FindFirstFileW(base::JoinPath(folder, L"*").c_str(), &data));
  if (!find.IsValid()) return false;
  do {
    if (wcscmp(data.cFileName, L".") != 0 && wcscmp(data.cFileName, L"..") != 0)
      return true;
  } while (::FindNextFileW(find.Get(), &data));
  return false;
}

// The display name of the uninstall entry whose name begins with "Lumo" and
// whose icon is |client_exe|; empty when there is none.
std::wstring OldClientDisplayName(const std::wstring& client_exe) {
  base::RegKey uninstall;
  if (uninstall.Open(HKEY_LOCAL_MACHINE, setup::kUninstallListKey, KEY_READ) !=
      ERROR_SUCCESS) {
    return std::wstring();
  }
  std::wstring name;
  for (DWORD index = 0; uninstall.EnumSubkey(index, &name) == ERROR_SUCCESS;
       ++index) {
    // Only subkeys with the prefix are opened. The first one whose DisplayIcon equals the client's
    // full path (case-insensitive) and that has a DisplayName wins.
    if (!name.starts_with(kOldClientKeyPrefix)) continue;
    base::RegKey entry;
    std::wstring icon;
    std::wstring display_name;
    if (entry.Open(uninstall.Handle(), name, KEY_READ) == ERROR_SUCCESS &&
        entry.ReadString(L"DisplayIcon", &icon) == ERROR_SUCCESS &&
        _wcsicmp(icon.c_str(), client_exe.c_str()) == 0 &&
        entry.ReadString(L"DisplayName", &display_name) == ERROR_SUCCESS) {
      return display_name;
    }
  }
  return std::wstring();
}

void LogSiblingClientVersion() {
  base::RegKey key;
  std::wstring version;
  // Only the leading integer of the version value is logged: "10.2.3" is logged as 10.
  if (key.Open(HKEY_LOCAL_MACHINE, kSiblingClientKey, KEY_READ) == ERROR_SUCCESS &&
      key.ReadString(setup::kVersionValue, &version) == ERROR_SUCCESS)
    LOG(INFO) << "lumo major version: " << _wtoi(version.c_str());
}

}  // namespace

PathCheckSystem* SystemPathCheck() {
  // This is a function-local static, so there is one instance for the whole process and the
  // pointer held by the default constructor never dangles.
  static SystemPathCheckImpl system;
  return &system;
}

CheckPath::CheckPath() : system_(SystemPathCheck()) {}

CheckPath::CheckPath(PathCheckSystem* system) : system_(system) {}

void CheckPath::Run(task_object::RuntimeObject*) {
  std::wstring path;
  // The path comes from InstallPath. Failing that, it comes from the notify mode's path when that
  // mode is set and non-zero. Failing that too, or when that path is empty, it comes from the
  // previous installation's path.
  if (!setup::SetupContext::GetWString(setup::kInstallPathKey, &path)) {
    int32_t notify_mode = 0;
    if (setup::SetupContext::GetInt(setup::kNotifyModeKey, &notify_mode) &&
        notify_mode != 0) {
      setup::SetupContext::GetWString(setup::kNotifyModeInstallPathKey, &path);
    }
    if (path.empty()) {
      const bool result =
          setup::SetupContext::GetWString(setup::kPreviousInstallPathKey, &path);
      DCHECK(result);
    }
  }
  // Stored before any check, so InstallPath holds the candidate even when it is refused.
  // FindProblem overwrites it with the trimmed form once the syntax checks pass.
  setup::SetupContext::SetWString(setup::kInstallPathKey, path);
  int32_t setup_size = 0;
  const bool result = setup::SetupContext::GetInt(setup::kSetupSizeKey, &setup_size);
  DCHECK(result);

  const Problem problem = FindProblem(&path, static_cast<uint32_t>(setup_size));
  // An empty wording is the only sign of success; the reason field is not consulted.
  if (!problem.wording.empty()) {
    LOG(INFO) << "install path " << Utf8(path) << " refused: " << Utf8(problem.wording);
    setup::SetupContext::SetString(setup::kIsValidPathKey, setup::kFalse);
    setup::SetupContext::SetWString(setup::kInvalidWordingKey, problem.wording);
    // This pair stays in the report until a later outcome overwrites it.
    data_report::InstallResult::GetInstance()->SetResultPair(kPathRefusedCategory,
                                                             problem.reason);
    return;
  }
  setup::SetupContext::SetString(setup::kIsValidPathKey, setup::kTrue);
  // Only a usable path is examined for an old client.
  CheckForOldClient(path);
}

// Returns at the first failed check, so a path with several problems reports only the earliest
// one. The drive code is recorded, and the test file written, only after the syntax and drive
// checks have passed.
CheckPath::Problem CheckPath::FindProblem(std::wstring* path, uint64_t setup_size) {
  // The system would read the path only up to a NUL: another place.
  if (path->empty() || path->size() >= kMaxPathLength || base::ContainsNul(*path))
    return {kInvalidPathText, kPathUnusable};
  const std::wstring root = RootOf(*path);
  // Only characters after the root are searched, so the colon in "C:\" is allowed. "C:\a:b" and
  // "C:\a?b" are refused.
  if (root.empty() ||
      path->find_first_of(kForbiddenAfterRoot, root.size()) != std::wstring::npos) {
    return {kInvalidPathText, kPathUnusable};
  }
  // Every trailing separator goes, a drive root's too: "D:\" becomes "D:",
  // which is not absolute.
  *path = path->substr(0, path->find_last_not_of(base::kPathSeparators) + 1);
  // Example: "D:\Apps\\" is stored as "D:\Apps". A refusal before this line leaves the raw form
  // that Run stored.
  setup::SetupContext::SetWString(setup::kInstallPathKey, *path);
  if (!IsAbsolute(*path)) return {kInvalidPathText, kPathUnusable};
  // A drive or share itself is no folder to install to: everything on it
  // would be the installation's, for a later upgrade or the uninstaller to
  // remove.
  if (base::IsRootPath(*path)) {
    LOG(ERROR) << "install path " << Utf8(*path) << " is a drive or share root";
    return {kInvalidPathText, kPathUnusable};
  }

  // A share root from RootOf can lack a trailing backslash. One is appended because DriveType
  // expects a root that ends in one.
  const std::wstring drive_root =
      base::IsPathSeparator(root.back()) ? root : root + L"\\";
  const unsigned drive_type = system_->DriveType(drive_root);
  uint8_t drive_code = 0;
  switch (drive_type) {
    case DRIVE_FIXED: {
      wchar_t system_folder[MAX_PATH] = {};
      ::GetSystemDirectoryW(system_folder, MAX_PATH);
      // Only the first two characters are compared, case-insensitively. With the system folder on
      // C:, "c:\" gives 1 and "D:\" gives 2.
      drive_code = _wcsnicmp(system_folder, drive_root.c_str(), 2) == 0
                       ? kSystemFixedDrive
                       : kOtherFixedDrive;
      break;
    }
    case DRIVE_REMOVABLE: drive_code = kRemovableDrive; break;
    case DRIVE_REMOTE: drive_code = kRemoteDrive; break;
    // Any other kind is refused, such as CD-ROM, RAM disk, unknown, or a root that does not exist.
    default:
      LOG(ERROR) << "install path " << Utf8(*path) << " on drive type "
                 << drive_type;
      return {kInvalidPathText, kPathUnusable};
  }
  data_report::InstallResult::GetInstance()->SetPathDriveCode(drive_code);

  // The target may not exist yet, so rights and free space are judged on its nearest existing
  // ancestor, or on the drive root.
  const std::wstring folder = NearestExistingFolder(*path, drive_root);
  if (!IsWritable(folder)) return {kNotWritableText, kPathNotWritable};

  uint64_t free_bytes = 0;
  // A failed free-space query is only logged, and the path is accepted.
  if (!system_->FreeBytes(folder, &free_bytes)) {
    LOG(ERROR) << Utf8(folder) << " Drive Type:" << drive_type
               << " AmountOfFreeDiskSpace fail with error code:"
               << ::GetLastError();
  } else if (setup_size >= free_bytes) {
    // Equal amounts are refused too. The figure is shown in MiB with one decimal: 52428800 bytes
    // shows as 50.0.
    wchar_t text[256] = {};
    swprintf(text, 256, kNoSpaceFormat,
             static_cast<double>(setup_size) / 1024.0 / 1024.0);
    LOG(INFO) << "free bytes " << free_bytes << " for " << setup_size;
    return {text, kPathNoSpace};
  }
  return {};
}

// The check needs four things: the folder's masks, a test file that can be created, the created
// file's own masks, and the file's removal. Any one failing returns false.
bool CheckPath::IsWritable(const std::wstring& folder) {
  if (!MasksAllowInstall(folder)) return false;
  // A leftover test file is removed first, and the result is ignored, since CREATE_ALWAYS would
  // create or truncate the file either way.
  const std::wstring test_file = base::JoinPath(folder, kTestFileName);
  ::DeleteFileW(test_file.c_str());
  base::ScopedHandle file(::CreateFileW(
      test_file.c_str(), GENERIC_WRITE,
      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
      CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file.IsValid()) {
    LOG(ERROR) << "CreateFile file :" << Utf8(test_file) << " , failed with "
               << ::GetLastError();
    return false;
  }
  // The handle is closed before the file's masks are read and before it is deleted, so the delete
  // removes the file at once.
  file.Close();
  const bool file_ok = MasksAllowInstall(test_file);
  if (!file_ok) LOG(ERROR) << "check access failed after write file";
  // A test file that cannot be removed fails the check even when its rights were fine.
  if (!::DeleteFileW(test_file.c_str())) {
    LOG(ERROR) << "Delete file :" << Utf8(test_file) << " , failed with "
               << ::GetLastError();
    return false;
  }
  return file_ok;
}

bool CheckPath::MasksAllowInstall(const std::wstring& path) {
  uint32_t elevated = 0;
  uint32_t not_elevated = 0;
  if (!system_->GetAccessMask(&elevated, &not_elevated, path)) {
    LOG(ERROR) << "GetAccessMask(" << Utf8(path) << ") failed.";
    return false;
  }
  // Installing needs write access when elevated, while an unelevated user must still be able to
  // read and execute. A failed query counts as refused.
  if (file_security::IsWritable(elevated) &&
      file_security::IsReadableAndExecutable(not_elevated)) {
    return true;
  }
  LOG(ERROR) << Utf8(path) << " elevated access right mask: " << elevated
             << " and not elevated access right mask: " << not_elevated;
  return false;
}

void CheckPath::CheckForOldClient(const std::wstring& path) {
  const std::wstring client_exe = base::JoinPath(path, setup::kSiblingClientExeName);
  // All four conditions must hold: the folder exists, is not empty, and holds both the sibling
  // client's executable and uninst.exe. Otherwise NeedUninstallOldVersion is false and no wording
  // is written.
  if (!IsFolder(path) || !HasEntries(path) || !IsFile(client_exe) ||
      !IsFile(base::JoinPath(path, kOldClientUninstaller))) {
    setup::SetupContext::SetString(setup::kNeedUninstallOldVersionKey, setup::kFalse);
    return;
  }
  LogSiblingClientVersion();
  std::wstring name = OldClientDisplayName(client_exe);
  if (name.empty()) name = kOldVersionFallback;
  std::wstring question = kOldClientQuestion;
  const std::wstring placeholder = kOldVersionPlaceholder;
  // The question constant contains the placeholder, so find succeeds. The display name, or the
  // fallback wording, replaces it once.
  question.replace(question.find(placeholder), placeholder.size(), name);
  LOG(INFO) << "old client in the install path: " << Utf8(name);
  setup::SetupContext::SetString(setup::kNeedUninstallOldVersionKey, setup::kTrue);
  setup::SetupContext::SetWString(setup::kUninstallOldVersionWordingKey, question);
}

}  // namespace pre_install

REGISTER_TASK_CLASS(pre_install::CheckPath, "CheckPath")
