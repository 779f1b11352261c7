/*
 * Reads the install folder from the setup context, picks the MuiCache key by the Windows major
 * version, and deletes each string value whose name, made absolute, lies inside that folder. Value
 * names are gathered in one pass before any deletion. Both the folder and each name go through
 * FullPath, so relative parts such as ".." are resolved before comparing.
 */
#include "after_install/fix_taskbar.h"

#include <windows.h>

#include <string>
#include <vector>

#include "base/logging.h"
#include "base/os_version_win.h"
#include "base/path_util.h"
#include "base/registry_key_win.h"
#include "base/utf_string_conversions.h"
#include "setup/setup_context.h"
#include "setup/setup_context_keys.h"
#include "task/task_factory.h"

namespace after_install {

namespace {

constexpr wchar_t kMuiCacheXp[] = L"Software\\Microsoft\\Windows\\ShellNoRoam\\MuiCache";
constexpr wchar_t kMuiCacheVista[] =
    L"Software\\Classes\\Local Settings\\Software\\Microsoft\\Windows\\Shell\\MuiCache";

// |path| made absolute against the current folder; as given when that fails.
std::wstring FullPath(const std::wstring& path) {
  // Called with a zero-size buffer, GetFullPathNameW returns the length needed including the
  // terminator. The second call returns the length written without it, so a result at or above
  // size means the path was not fully written, and the input is kept.
  const DWORD size = ::GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
  if (size == 0) return path;
  std::wstring full(size, L'\0');
  const DWORD written = ::GetFullPathNameW(path.c_str(), size, full.data(), nullptr);
  if (written == 0 || written >= size) return path;
  full.resize(written);
  return full;
}

// The names of |key|'s REG_SZ values, collected before any is deleted:
// deleting while enumerating would shift the indices and skip values.
std::vector<std::wstring> StringValueNames(const base::RegKey& key) {
  std::vector<std::wstring> names;
  for (DWORD index = 0;; ++index) {
    std::wstring name;
    DWORD type = 0;
    const LONG result = key.EnumValue(index, &name, &type);
    if (result == ERROR_NO_MORE_ITEMS) break;
    if (result != ERROR_SUCCESS) {
      LOG(ERROR) << "enumerate MuiCache value " << index
                 << " failed, ErrorID = " << result;
      break;
    }
    if (type == REG_SZ) names.push_back(std::move(name));
  }
  return names;
}

}  // namespace

void FixTaskbar::Run(task_object::RuntimeObject*) {
  std::wstring install_path;
  setup::SetupContext::GetWString(setup::kInstallPathKey, &install_path);
  if (install_path.empty()) return;

  const unsigned major = base::GetOsVersion().major;
  // Below major version 5 the task does nothing; 5 selects the older key path, and 6 and above the
  // newer one.
  if (major < 5) return;
  const wchar_t* cache = major == 5 ? kMuiCacheXp : kMuiCacheVista;

  // Enumerating needs query access besides the write access the deletes do.
  base::RegKey key;
  const LONG status = key.Open(HKEY_CURRENT_USER, cache, KEY_READ | KEY_WRITE);
  if (status != ERROR_SUCCESS) {
    LOG(ERROR) << "open reg key: " << base::WideToUTF8(cache)
               << " failed, ErrorID = " << status;
    return;
  }
  const std::wstring folder = FullPath(install_path);
  for (const std::wstring& name : StringValueNames(key)) {
    // Each name is resolved like the folder, so a name such as "...\Other\..\Vela\x.exe" counts as
    // inside.
    if (!base::IsPathInside(FullPath(name), folder)) continue;
    const LONG result = key.DeleteValue(name);
    if (result != ERROR_SUCCESS) {
      LOG(ERROR) << "delete MuiCache value " << base::WideToUTF8(name)
                 << " failed, ErrorID = " << result;
    }
  }
}

}  // namespace after_install

REGISTER_TASK_CLASS(after_install::FixTaskbar, "FixTaskbar")
