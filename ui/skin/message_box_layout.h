#ifndef UI_SKIN_MESSAGE_BOX_LAYOUT_H_
#define UI_SKIN_MESSAGE_BOX_LAYOUT_H_

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "setup/resource_ids.h"
#include "ui/skin/skin_layout.h"

namespace ui {

// The skinned message box's buttons (control ids) and their results.
// The button set of the continue/cancel question: OK and cancel renamed.
inline constexpr int kContinueCancelSet = 9;

struct MessageBoxButtons {
  std::vector<int> ids;  // left to right
  int default_id = 0;
};

// The buttons of button set |set| (a message-box type & 0x0F). A set the
// box does not know shows OK alone.
MessageBoxButtons ButtonsForSet(int set);
// What Enter (command IDOK) returns for |set|.
int ResultForEnter(int set);
// What Escape or the close button (commands IDCANCEL and IDCLOSE) return.
int ResultForEscape(int set);
// What a click on button |control_id| returns, or 0 when that button is not
// one of the set's (the box stays).
int ResultForButton(int set, int control_id);

// Width in pixels of |text| as the box draws it.
using MeasureText = std::function<int(std::wstring_view text)>;

// The number of lines the box gives |text| in a |width|-pixel label: a line
// feed ends a line; longer lines are taken in pieces of at most 100
// characters, each as many lines as its width needs.
int CountMessageLines(std::wstring_view text, int width, const MeasureText& measure);
// |text| with line breaks ("\r\n") where a line would grow wider than
// |width|; existing line feeds are kept. A closing punctuation mark never
// starts a line and an opening bracket never ends one: the break moves
// back a character instead.
std::wstring WrapToWidth(std::wstring_view text, int width, const MeasureText& measure);

struct MessageBoxGeometry {
  int width = 0;
  int height = 0;
  LayoutRect label;
  std::optional<LayoutRect> link;  // left, top and height; width is the text's
};

// The box's size for |lines| of text, with or without the link line, on a
// system of major version 6 or later (|modern|) or before.
MessageBoxGeometry MessageBoxSize(int lines, bool link_shown, bool modern, int dpi_x,
                                  int dpi_y);

// The buttons' places: right-aligned in one row along the bottom of a
// |window_width| x |window_height| box, |count| buttons of the given size.
std::vector<LayoutRect> MessageBoxButtonRow(int window_width, int window_height, int count,
                                            int button_width, int button_height,
                                            int dpi_x, int dpi_y);

}  // namespace ui

#endif  // UI_SKIN_MESSAGE_BOX_LAYOUT_H_
