/*
 * Shows the switch table on standard error and, when asked, in the system message box;
 * WriteToStandardError picks wide console output or UTF-8 bytes according to what the handle is.
 */
#include "deploy/switch_table.h"

#include <windows.h>

#include <string>

#include "base/utf_string_conversions.h"
#include "ui/skin/skin_util.h"

namespace deploy {
namespace {

void WriteToStandardError(const std::wstring& text) {
  HANDLE error = ::GetStdHandle(STD_ERROR_HANDLE);
  // With no standard error handle, nothing is written.
  if (error == nullptr || error == INVALID_HANDLE_VALUE) return;
  DWORD written = 0;
  // A character device that is not a console fails WriteConsoleW, and control falls through to the
  // UTF-8 write.
  if (::GetFileType(error) == FILE_TYPE_CHAR &&
      ::WriteConsoleW(error, text.data(), static_cast<DWORD>(text.size()), &written,
                      nullptr)) {
    return;
  }
  const std::string utf8 = base::WideToUTF8(text);
  ::WriteFile(error, utf8.data(), static_cast<DWORD>(utf8.size()), &written, nullptr);
}

}  // namespace

void ShowSwitchTable(bool box) {
  const std::wstring text = SwitchTableText();
  WriteToStandardError(text);
  if (box) {
    ::MessageBoxW(nullptr, text.c_str(), ui::WithProductName(ui::kSetupCaption).c_str(),
                  MB_OK | MB_ICONINFORMATION);
  }
}

}  // namespace deploy
