#ifndef UI_SKIN_BUTTON_STATE_H_
#define UI_SKIN_BUTTON_STATE_H_

namespace ui {

// How a skinned push button looks.
enum ButtonVisual {
  kButtonDefault = 0,
  kButtonNormal = 1,
  kButtonHover = 2,
  kButtonPressed = 3,
  kButtonDisabled = 4,
};

// Disabled wins over pressed, pressed over hover, hover over default.
ButtonVisual ButtonVisualState(bool enabled, bool pressed, bool hovering,
                               bool is_default);

// The skin image a button of control |id| is drawn with in |state|:
// close (IDCLOSE) and minimise (IDC_MINIMIZE) have their own images, every other button
// the push-button set.
int ButtonImageId(int id, ButtonVisual state);

// The step label shown as current on a page made from dialog template
// |template_id|, or 0 for a template without a current step.
int CurrentStepLabelForTemplate(int template_id);

}  // namespace ui

#endif  // UI_SKIN_BUTTON_STATE_H_
