#include "ui/skin/button_state.h"

namespace ui {

namespace {
constexpr int kCloseButtonId = 8;
constexpr int kMinimizeButtonId = 1013;
}  // namespace

ButtonVisual ButtonVisualState(bool enabled, bool pressed, bool hovering,
                               bool is_default) {
  if (!enabled) return kButtonDisabled;
  if (pressed) return kButtonPressed;
  if (hovering) return kButtonHover;
  return is_default ? kButtonDefault : kButtonNormal;
}

int ButtonImageId(int id, ButtonVisual state) {
  if (id == kCloseButtonId) {
    switch (state) {
      case kButtonPressed: return 157;
      case kButtonHover: return 156;
      case kButtonDisabled: return 175;
      default: return 155;
    }
  }
  if (id == kMinimizeButtonId) {
    switch (state) {
      case kButtonPressed: return 161;
      case kButtonHover: return 160;
      default: return 158;
    }
  }
  switch (state) {
    case kButtonDisabled: return 179;
    case kButtonPressed: return 178;
    case kButtonHover: return 177;
    case kButtonNormal: return 176;
    case kButtonDefault: return 168;
  }
  return 176;
}

int CurrentStepLabelForTemplate(int template_id) {
  switch (template_id) {
    case 1003: return 3005;
    case 1005:
    case 1006: return 3004;
    case 1007:
    case 205: return 3002;
    case 1008: return 3001;
    default: return 0;
  }
}

}  // namespace ui
