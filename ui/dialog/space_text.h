#ifndef UI_DIALOG_SPACE_TEXT_H_
#define UI_DIALOG_SPACE_TEXT_H_

#include <cstdint>
#include <string>

namespace ui {

// The start of the directory page's space line: the space the installation
// needs (|setup_size| bytes, in MiB with one decimal), then the label of
// the free space: "所需空间: 50.0M    可用空间: ".
std::wstring SpacePrefix(int64_t setup_size);

// The whole line for |free_bytes| available: above 1 GiB in GiB with one
// decimal and "G"; below 512 bytes "0M"; else MiB with one decimal and "M".
std::wstring SpaceText(const std::wstring& prefix, uint64_t free_bytes);

}  // namespace ui

#endif  // UI_DIALOG_SPACE_TEXT_H_
