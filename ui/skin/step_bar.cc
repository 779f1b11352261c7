// The wizard's step bar: five labels, one of them current.
#include <string>

#include "setup/resource_ids.h"
#include "ui/skin/dpi.h"
#include "ui/skin/gdi_raii.h"
#include "ui/skin/gdiplus_raii.h"
#include "ui/skin/skin.h"
#include "ui/skin/skin_layout.h"
#include "ui/skin/skin_resources.h"

namespace ui {

namespace {

// Links a label's control id to its word; both DrawStepBar and LargestWordExtent walk this table.
struct StepWord {
  int id;
  const wchar_t* text;
};
constexpr StepWord kStepWords[] = {
    {IDC_STEP_WELCOME, L"欢迎"}, {IDC_STEP_OPTIONS, L"选项"}, {IDC_STEP_CHOOSE, L"选择"},
    {IDC_STEP_INSTALL, L"安装"},  {IDC_STEP_FINISH, L"完成"}};

// The largest extent of the five words, each measured as its label draws it.
SIZE LargestWordExtent(HWND window) {
  SIZE largest = {0, 0};
  for (const StepWord& word : kStepWords) {
    HWND label = ::GetDlgItem(window, word.id);
    const size_t length = std::wstring(word.text).size();
    // Missing labels are skipped, as are words outside 1 to 99 characters.
    if (!label || length < 1 || length > 99) continue;
    ScopedWindowDc dc(label);
    // Measures in the label's own font, as WM_GETFONT reports it.
    ScopedSelectObject font(
        dc.get(), reinterpret_cast<HGDIOBJ>(::SendMessageW(label, WM_GETFONT, 0, 0)));
    SIZE extent = {};
    if (::GetTextExtentPoint32W(dc.get(), word.text, static_cast<int>(length), &extent)) {
      // Width and height are maxed separately: 30x16 and 34x15 give {34, 16}.
      if (extent.cx > largest.cx) largest.cx = extent.cx;
      if (extent.cy > largest.cy) largest.cy = extent.cy;
    }
  }
  return largest;
}

}  // namespace

POINT DrawStepBar(HWND window, int step) {
  // The step words are set in the bold title font, and measured in it.
  const WPARAM title_font =
      reinterpret_cast<WPARAM>(SkinResources::GetInstance()->Font(SkinFont::kTitle));
  for (const StepWord& word : kStepWords) {
    if (HWND label = ::GetDlgItem(window, word.id)) {
      ::SendMessageW(label, WM_SETFONT, title_font, FALSE);
      ::SetWindowTextW(label, word.text);
    }
  }
  if (HWND hidden = ::GetDlgItem(window, IDC_STEP_CHOOSE)) ::ShowWindow(hidden, SW_HIDE);
  const SIZE size = LargestWordExtent(window);
  RECT client;
  ::GetClientRect(window, &client);
  std::array<bool, kStepCount> present;
  for (int i = 0; i < kStepCount; ++i) present[i] = ::GetDlgItem(window, kStepLabelIds[i]) != nullptr;
  const StepBarPlacement placement = PlaceStepLabels(
      client.left, client.bottom, size.cx, size.cy, present, ScreenDpiX(), ScreenDpiY());
  POINT current = {0, 0};
  for (int i = 0; i < kStepCount; ++i) {
    // A label that PlaceStepLabels gave no rectangle stays where it is and cannot be current.
    if (!placement.labels[i]) continue;
    const LayoutRect& r = *placement.labels[i];
    ::SetWindowPos(::GetDlgItem(window, kStepLabelIds[i]), nullptr, r.x, r.y, r.width,
                   r.height, SWP_NOZORDER | SWP_NOACTIVATE);
    // The current step's point is its label's bottom-left corner; with no placed match it stays
    // {0, 0}.
    if (i == StepLabelIndex(step)) current = {r.x, r.y + r.height};
  }
  // Step 3 moves the text control and other steps the heading, to x ScaleX(10) and the top
  // StepBarMovedControlTop gives, keeping its size.
  const int moved = step == 3 ? IDC_TEXT : IDC_HEADING;
  if (HWND control = ::GetDlgItem(window, moved)) {
    ::SetWindowPos(control, nullptr, ScaleX(10), StepBarMovedControlTop(window, step), 0, 0,
                   SWP_NOZORDER | SWP_NOSIZE | SWP_NOACTIVATE);
  }
  return current;
}

int StepBarMovedControlTop(HWND window, int step) {
  RECT client;
  ::GetClientRect(window, &client);
  // With a client bottom of 400, step 3 gives 400 - ScaleY(58) and other steps 400 - ScaleY(60).
  return client.bottom - (step == 3 ? ScaleY(58) : ScaleY(60));
}

void DrawStepUnderline(HDC dc, POINT at) {
  ScopedGpGraphics graphics = GraphicsForDc(dc);
  // The image is ScaleX(35) wide and ScaleY(2) tall, starting ScaleX(2) left of and ScaleY(1)
  // below the point, such as the one DrawStepBar returns.
  const RECT dest = {at.x - ScaleX(2), at.y + ScaleY(1), at.x + ScaleX(33),
                     at.y + ScaleY(3)};
  DrawSkinImage(graphics.get(), IDB_UNDERLINE, dest);
}

}  // namespace ui
