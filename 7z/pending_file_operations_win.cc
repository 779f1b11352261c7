#include "7z/pending_file_operations.h"

#include <windows.h>

#include "base/logging.h"
#include "base/scoped_handle_win.h"
#include "base/utf_string_conversions.h"

namespace install {

namespace {

constexpr wchar_t kSessionManagerKey[] =
    L"SYSTEM\\CurrentControlSet\\Control\\Session Manager";
constexpr wchar_t kPendingValue[] = L"PendingFileRenameOperations";

}  // namespace

void ClearPendingFileOperationsBelow(const std::wstring& install_path) {
  if (install_path.empty())
    return;
  HKEY raw_key = nullptr;
  LONG error = ::RegOpenKeyExW(HKEY_LOCAL_MACHINE, kSessionManagerKey, 0,
                               KEY_READ | KEY_WRITE, &raw_key);
  if (error != ERROR_SUCCESS) {
    LOG(WARNING) << "open reg key: HKLM\\" << base::WideToUTF8(kSessionManagerKey)
                 << " failed, ErrorID = " << error;
    return;
  }
  base::ScopedRegKey key(raw_key);

  DWORD type = 0;
  DWORD size = 0;
  error = ::RegQueryValueExW(key.Get(), kPendingValue, nullptr, &type, nullptr,
                             &size);
  if (error == ERROR_FILE_NOT_FOUND)
    return;
  if (error != ERROR_SUCCESS) {
    LOG(WARNING) << "read PendingFileRenameOperations failed, ErrorID = "
                 << error;
    return;
  }
  if (size < 3) {
    ::RegDeleteValueW(key.Get(), kPendingValue);
    return;
  }
  std::u16string raw(size / sizeof(char16_t), u'\0');
  error = ::RegQueryValueExW(key.Get(), kPendingValue, nullptr, &type,
                             reinterpret_cast<BYTE*>(raw.data()), &size);
  if (error != ERROR_SUCCESS) {
    LOG(WARNING) << "read PendingFileRenameOperations failed, ErrorID = "
                 << error;
    return;
  }
  raw.resize(size / sizeof(char16_t));

  const std::vector<PendingFileOperation> all = ParsePendingFileOperations(raw);
  const std::vector<PendingFileOperation> kept =
      DropOperationsBelow(all, install_path);
  if (kept.size() == all.size())
    return;
  LOG(INFO) << "dropped " << (all.size() - kept.size())
            << " pending file operations below "
            << base::WideToUTF8(install_path);
  if (kept.empty()) {
    error = ::RegDeleteValueW(key.Get(), kPendingValue);
  } else {
    const std::u16string value = SerializePendingFileOperations(kept);
    error = ::RegSetValueExW(
        key.Get(), kPendingValue, 0, type,
        reinterpret_cast<const BYTE*>(value.data()),
        static_cast<DWORD>(value.size() * sizeof(char16_t)));
  }
  if (error != ERROR_SUCCESS) {
    LOG(WARNING) << "write PendingFileRenameOperations failed, ErrorID = "
                 << error;
  }
}

}  // namespace install
