#ifndef UI_SKIN_WIZARD_STATE_H_
#define UI_SKIN_WIZARD_STATE_H_

#include <windows.h>

#include <optional>
#include <string>

namespace ui {

// The wizard's pages as the skin needs to know them: which page is current
// and the dialog template each page was made from. Written by the dialog
// tasks, read by the skin's painting; UI thread only.
inline constexpr int kWizardPageCount = 4;

struct WizardPage {
  int template_id = 0;
  HWND window = nullptr;
};

// -1 before the wizard starts.
int CurrentPageIndex();
void SetCurrentPageIndex(int index);
// Page |index| (0-3); an index outside gives an empty page.
WizardPage& WizardPageAt(int index);
// The current page, or an empty page before the wizard starts.
const WizardPage& CurrentWizardPage();

// A choice the user made on |page| while no page task was waiting for one
// (between one wait and the next). It is kept, the latest one only, until
// the next wait begins, which takes it.
struct HeldChoice {
  HWND page = nullptr;
  std::string state;
};
void HoldChoice(HWND page, const std::string& state);
std::optional<HeldChoice> TakeHeldChoice();

}  // namespace ui

#endif  // UI_SKIN_WIZARD_STATE_H_
