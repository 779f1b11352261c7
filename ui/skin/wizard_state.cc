/*
 * Keeps the current index, the page records and at most one held choice in one function-local
 * static, reached only through these accessors.
 */
#include "ui/skin/wizard_state.h"

namespace ui {

namespace {

struct WizardState {
  int current = -1;
  WizardPage pages[kWizardPageCount];
  std::optional<HeldChoice> held;
};

WizardState& State() {
  static WizardState state;
  return state;
}

}  // namespace

int CurrentPageIndex() { return State().current; }

void SetCurrentPageIndex(int index) { State().current = index; }

WizardPage& WizardPageAt(int index) {
  // Out-of-range indexes share this page, which is reset to empty on each such call.
  static WizardPage outside;
  if (index < 0 || index >= kWizardPageCount) {
    outside = WizardPage();
    return outside;
  }
  return State().pages[index];
}

const WizardPage& CurrentWizardPage() { return WizardPageAt(State().current); }

void HoldChoice(HWND page, const std::string& state) { State().held = HeldChoice{page, state}; }

std::optional<HeldChoice> TakeHeldChoice() {
  std::optional<HeldChoice> held;
  // Swapping in an empty optional hands the choice out once; the next call gets nullopt.
  held.swap(State().held);
  return held;
}

}  // namespace ui
