/*
 * Removes from the machine's reboot-time list, stored under the Session Manager key, the
 * operations below an install path. The value is read as bytes, parsed into pairs, filtered by
 * DropOperationsBelow and then written back with the type it was read with, or deleted when
 * nothing is left. When nothing was dropped the value is not touched. Failures to open, read or
 * write are logged and end the call without changing anything further.
 */
#include "7z/pending_file_operations.h"

#include <windows.h>

#include <algorithm>
#include <string>

#include "base/logging.h"
#include "base/registry_key_win.h"
#include "base/utf_string_conversions.h"

namespace install {

namespace {

constexpr wchar_t kSessionManagerKey[] =
    L"SYSTEM\\CurrentControlSet\\Control\\Session Manager";
constexpr wchar_t kPendingValue[] = L"PendingFileRenameOperations";

}  // namespace

void ClearPendingFileOperationsBelow(const std::wstring& install_path) {
  // An empty path names no folder, so nothing is compared.
  if (install_path.empty())
    return;
  base::RegKey key;
  LONG error =
      key.Open(HKEY_LOCAL_MACHINE, kSessionManagerKey, KEY_READ | KEY_WRITE);
  if (error != ERROR_SUCCESS) {
    LOG(WARNING) << "open reg key: HKLM\\" << base::WideToUTF8(kSessionManagerKey)
                 << " failed, ErrorID = " << error;
    return;
  }

  DWORD type = 0;
  std::string bytes;
  error = key.ReadValue(kPendingValue, &type, &bytes);
  // No value means nothing is scheduled.
  if (error == ERROR_FILE_NOT_FOUND)
    return;
  if (error != ERROR_SUCCESS) {
    LOG(WARNING) << "read PendingFileRenameOperations failed, ErrorID = "
                 << error;
    return;
  }
  // Two bytes or fewer hold at most one UTF-16 unit, a lone terminator with no operation; such a
  // value is deleted.
  if (bytes.size() < 3) {
    key.DeleteValue(kPendingValue);
    return;
  }
  // Integer division drops an odd last byte: 7 bytes give 3 units and 6 bytes copied.
  std::u16string raw(bytes.size() / sizeof(char16_t), u'\0');
  std::copy_n(bytes.data(), raw.size() * sizeof(char16_t),
              reinterpret_cast<char*>(raw.data()));

  const std::vector<PendingFileOperation> all = ParsePendingFileOperations(raw);
  const std::vector<PendingFileOperation> kept =
      DropOperationsBelow(all, install_path);
  // Returning here leaves the stored bytes exactly as read when no operation is ours.
  if (kept.size() == all.size())
    return;
  LOG(INFO) << "dropped " << (all.size() - kept.size())
            << " pending file operations below "
            << base::WideToUTF8(install_path);
  // An empty list is deleted rather than written as an empty value.
  if (kept.empty()) {
    error = key.DeleteValue(kPendingValue);
  } else {
    const std::u16string value = SerializePendingFileOperations(kept);
    error = key.WriteValue(
        kPendingValue, type,
        std::string(reinterpret_cast<const char*>(value.data()),
                    value.size() * sizeof(char16_t)));
  }
  if (error != ERROR_SUCCESS) {
    LOG(WARNING) << "write PendingFileRenameOperations failed, ErrorID = "
                 << error;
  }
}

}  // namespace install
