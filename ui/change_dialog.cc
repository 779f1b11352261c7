#include "ui/change_dialog.h"

#include <optional>
#include <string>

#include "base/logging.h"
#include "setup/setup_context.h"
#include "setup/setup_context_keys.h"
#include "task/runtime_object.h"
#include "task/task_factory.h"
#include "ui/dialog/page_table.h"
#include "ui/dialog/page_util.h"
#include "ui/skin/setup_messages.h"
#include "ui/skin/wizard_state.h"

namespace ui {

namespace {

constexpr int kProgressPage = 2;

// The new page takes the old one's place on the screen, painted whole
// before it is seen; the old one hides as it is uncovered.
void SwitchPage(HWND old_page, HWND new_page) {
  if (old_page) {
    WINDOWPLACEMENT placement = {sizeof(placement)};
    ::GetWindowPlacement(old_page, &placement);
    placement.showCmd = SW_HIDE;  // placed only; ShowWindowPainted shows it
    ::SetWindowPlacement(new_page, &placement);
  }
  ShowWindowPainted(new_page, old_page);
}

void LogShown(int index) {
  LOG(INFO) << "wizard page " << index << " shown";
}

void EndWaitAtOnce(int current) {
  ::SetTimer(WizardPageAt(current).window, kEndNestedRunTimer, 1, nullptr);
}

// The wait that begins now takes a choice the user made on the same page
// while nothing waited; one made on a page that has since been left is
// dropped, so a double click cannot skip the next page.
void DeliverHeldChoice(int current) {
  std::optional<HeldChoice> held = TakeHeldChoice();
  if (!held) return;
  if (held->page != WizardPageAt(current).window) {
    LOG(INFO) << "held choice " << held->state << " dropped: its page no longer waits";
    return;
  }
  LOG(INFO) << "held choice " << held->state << " delivered to wizard page " << current;
  setup::SetupContext::SetString(setup::kChangeStateKey, held->state);
  EndWaitAtOnce(current);
}

// A wait that ends at once takes no choice.
void DropHeldChoice() {
  if (std::optional<HeldChoice> held = TakeHeldChoice())
    LOG(INFO) << "held choice " << held->state << " dropped: the wait ends at once";
}

}  // namespace

void ChangeDialog::Run(task_object::RuntimeObject* node) {
  const std::string current_name = node->GetParam();
  const int index = PageIndexByName(current_name);
  DCHECK(index != -1);
  std::string state;
  const bool result = setup::SetupContext::GetString(setup::kChangeStateKey, &state);
  DCHECK(result);
  const int current = CurrentPageIndex();
  if (state == setup::kStateFirst) {
    DCHECK(index == 0);
    SetCurrentPageIndex(0);
    ShowWindowPainted(WizardPageAt(0).window, nullptr);
    LogShown(0);
    DeliverHeldChoice(0);
  } else if (state == setup::kStatePrevious) {
    if (current == index + 1) {
      HWND old_page = current > 0 && current < kWizardPageCount
                          ? WizardPageAt(current).window
                          : nullptr;
      SetCurrentPageIndex(current - 1);
      SwitchPage(old_page, WizardPageAt(current - 1).window);
      LogShown(current - 1);
      DeliverHeldChoice(current - 1);
    } else {
      DropHeldChoice();
      EndWaitAtOnce(current);
    }
  } else if (state == setup::kStateNext) {
    if (index >= current + 1) {
      HWND old_page = current >= 0 && current < kWizardPageCount - 1
                          ? WizardPageAt(current).window
                          : nullptr;
      SetCurrentPageIndex(index);
      SwitchPage(old_page, WizardPageAt(index).window);
      LogShown(index);
      // Nothing else starts the page's idle progress and slides.
      if (index == kProgressPage)
        ::PostMessageW(WizardPageAt(index).window, WM_SETUP_PROGRESS_START, 0, 0);
    }
    DeliverHeldChoice(CurrentPageIndex());
  } else if (state == setup::kStateCancel) {
    DropHeldChoice();
    EndWaitAtOnce(current);
  } else if (state == setup::kStateAgain) {
    LOG(INFO) << "wizard page " << current << " stays";
    DeliverHeldChoice(current);
  } else {
    DCHECK(false) << state;
  }
}

}  // namespace ui

REGISTER_TASK_CLASS(ui::ChangeDialog, "ChangeDialog")
