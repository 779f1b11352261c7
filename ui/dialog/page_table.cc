/*
 * Maps the wizard's four pages to their dialog templates and procedures, and creates them into the
 * shared page table. kPages is indexed like kPageHandleProperties, so a name found by
 * PageIndexByName selects the matching template.
 */
#include "ui/dialog/page_table.h"

#include <iterator>

#include "setup/resource_ids.h"
#include "ui/dialog/completed_dialog.h"
#include "ui/dialog/install_progress_dialog.h"
#include "ui/dialog/license_dialog.h"
#include "ui/dialog/select_install_dir_dialog.h"
#include "ui/skin/wizard_state.h"

namespace ui {

namespace {

struct PageKind {
  int template_id;
  DLGPROC procedure;
};

constexpr PageKind kPages[kWizardPageCount] = {
    {IDD_LICENSE, LicenseDialogProc},
    {IDD_INSTALL_DIR, SelectInstallDirDialogProc},
    {IDD_INSTALL_PROGRESS, InstallProgressDialogProc},
    {IDD_COMPLETED, CompletedDialogProc},
};

HWND CreateFrom(const PageKind& kind) {
  return ::CreateDialogParamW(::GetModuleHandleW(nullptr),
                              MAKEINTRESOURCEW(kind.template_id), nullptr, kind.procedure, 0);
}

}  // namespace

int PageIndexByName(const std::string& name) {
  for (int i = 0; i < static_cast<int>(std::size(kPageHandleProperties)); ++i) {
    if (name == kPageHandleProperties[i]) return i;
  }
  return -1;
}

HWND CreatePage(int index) {
  // An index out of range creates nothing and leaves the table untouched.
  if (index < 0 || index >= kWizardPageCount) return nullptr;
  WizardPage& page = WizardPageAt(index);
  page.template_id = kPages[index].template_id;
  page.window = CreateFrom(kPages[index]);
  return page.window;
}

HWND CreateProgressPageAlone() {
  WizardPage& page = WizardPageAt(0);
  // The progress template goes into slot 0, so for this flow index 0 no longer means the licence
  // page.
  page.template_id = kPages[2].template_id;
  page.window = CreateFrom(kPages[2]);
  return page.window;
}

}  // namespace ui
