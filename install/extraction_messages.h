#ifndef INSTALL_EXTRACTION_MESSAGES_H_
#define INSTALL_EXTRACTION_MESSAGES_H_

#include <windows.h>

namespace install {

// What the extraction check tasks show.
inline constexpr wchar_t kExtractFailedText[] = L"提取安装文件失败。";

// The progress page, which owns the extraction's message boxes; null when
// the flow has none (silent runs).
HWND ProgressPageWindow();

}  // namespace install

#endif  // INSTALL_EXTRACTION_MESSAGES_H_
