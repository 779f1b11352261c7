/*
 * Maps a button's flags to one visual state, picks the skin image for a control id in that state,
 * and picks the step label that a dialog template marks as current.
 */
#include "ui/skin/button_state.h"

#include "setup/resource_ids.h"

namespace ui {

ButtonVisual ButtonVisualState(bool enabled, bool pressed, bool hovering,
                               bool is_default) {
  if (!enabled) return kButtonDisabled;
  if (pressed) return kButtonPressed;
  if (hovering) return kButtonHover;
  // Reached only when the button is enabled, not pressed and not hovering; is_default then chooses
  // the default image over the plain one.
  return is_default ? kButtonDefault : kButtonNormal;
}

int ButtonImageId(int id, ButtonVisual state) {
  if (id == IDCLOSE) {
    switch (state) {
      case kButtonPressed: return IDB_CLOSE_PRESSED;
      case kButtonHover: return IDB_CLOSE_HOVER;
      case kButtonDisabled: return IDB_CLOSE_DISABLED;
      default: return IDB_CLOSE;
    }
  }
  // Minimise has no disabled image, so disabled and default both fall to IDB_MINIMIZE.
  if (id == IDC_MINIMIZE) {
    switch (state) {
      case kButtonPressed: return IDB_MINIMIZE_PRESSED;
      case kButtonHover: return IDB_MINIMIZE_HOVER;
      default: return IDB_MINIMIZE;
    }
  }
  switch (state) {
    case kButtonDisabled: return IDB_BUTTON_DISABLED;
    case kButtonPressed: return IDB_BUTTON_PRESSED;
    case kButtonHover: return IDB_BUTTON_HOVER;
    case kButtonNormal: return IDB_BUTTON;
    case kButtonDefault: return IDB_BUTTON_DEFAULT;
  }
  // Reached only for a value outside the five enumerators.
  return IDB_BUTTON;
}

int CurrentStepLabelForTemplate(int template_id) {
  switch (template_id) {
    case IDD_LICENSE: return IDC_STEP_WELCOME;
    case IDD_INSTALL_DIR_SIMPLE:
    case IDD_INSTALL_DIR: return IDC_STEP_OPTIONS;
    case IDD_INSTALL_PROGRESS:
    case IDD_STEP_BAR_PAGE: return IDC_STEP_INSTALL;
    case IDD_COMPLETED: return IDC_STEP_FINISH;
    default: return 0;
  }
}

}  // namespace ui
