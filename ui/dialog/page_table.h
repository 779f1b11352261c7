#ifndef UI_DIALOG_PAGE_TABLE_H_
#define UI_DIALOG_PAGE_TABLE_H_

#include <windows.h>

#include <string>

#include "setup/setup_context_keys.h"

namespace ui {

// The wizard's four pages, in order: licence (0), directory (1), progress
// (2), completed (3). A page is named in the flow document by the setup
// property that holds its window handle.
inline constexpr const char* kPageHandleProperties[] = {
    setup::kLicenseDialogHandleKey, setup::kSelectInstallDirDialogHandleKey, setup::kInstallProgressDialogHandleKey,
    setup::kCompletedDialogHandleKey};

// The index of page |name|, or -1 for a name not in the list.
int PageIndexByName(const std::string& name);

// Creates page |index| from its template (modeless, no owner, hidden),
// records it in the page table and returns it. UI thread.
HWND CreatePage(int index);
// Makes entry 0 the progress page, as the flow without the other pages
// uses it, and creates it.
HWND CreateProgressPageAlone();

}  // namespace ui

#endif  // UI_DIALOG_PAGE_TABLE_H_
