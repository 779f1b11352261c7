#include "ui/skin/message_box_layout.h"

#include <algorithm>

#include "ui/skin/scaling.h"

namespace ui {

namespace {
constexpr size_t kPieceLength = 100;
}  // namespace

MessageBoxButtons ButtonsForSet(int set) {
  switch (set) {
    case 1:
    case kContinueCancelSet:
      return {{IDC_MESSAGE_OK, IDC_MESSAGE_CANCEL}, IDC_MESSAGE_OK};
    case 2: return {{IDABORT, IDRETRY, IDIGNORE}, IDRETRY};
    case 3: return {{IDYES, IDNO, IDC_MESSAGE_CANCEL}, IDYES};
    case 4: return {{IDYES, IDNO}, IDYES};
    case 5: return {{IDRETRY, IDC_MESSAGE_CANCEL}, IDRETRY};
    default: return {{IDC_MESSAGE_OK}, IDC_MESSAGE_OK};
  }
}

int ResultForEnter(int set) {
  if (set == 2 || set == 5) return IDRETRY;
  if (set == 3 || set == 4) return IDYES;
  return IDOK;
}

int ResultForEscape(int set) {
  switch (set) {
    case 0: return IDOK;
    case 2: return IDABORT;
    case 4: return IDNO;
    default: return IDCANCEL;
  }
}

int ResultForButton(int set, int control_id) {
  // The box's own OK and cancel answer as the system's.
  const int value = control_id == IDC_MESSAGE_OK       ? IDOK
                    : control_id == IDC_MESSAGE_CANCEL ? IDCANCEL
                                                       : control_id;
  bool accepted = false;
  switch (set) {
    case 0: accepted = value == IDOK; break;
    case 1:
    case kContinueCancelSet: accepted = value == IDOK || value == IDCANCEL; break;
    case 2: accepted = value == IDABORT || value == IDRETRY || value == IDIGNORE; break;
    case 3: accepted = value == IDYES || value == IDNO || value == IDCANCEL; break;
    case 4: accepted = value == IDYES || value == IDNO; break;
    case 5: accepted = value == IDRETRY || value == IDCANCEL; break;
    default: accepted = true; break;
  }
  return accepted ? value : 0;
}

int CountMessageLines(std::wstring_view text, int width, const MeasureText& measure) {
  int lines = 0;
  size_t start = 0;
  while (start <= text.size()) {
    size_t end = text.find(L'\n', start);
    if (end == std::wstring_view::npos) end = text.size();
    std::wstring_view line = text.substr(start, end - start);
    if (!line.empty() && line.back() == L'\r') line.remove_suffix(1);
    if (line.empty()) ++lines;
    for (size_t at = 0; at < line.size(); at += kPieceLength) {
      const int piece_width = measure(line.substr(at, kPieceLength));
      lines += width > 0 ? std::max(1, (piece_width + width - 1) / width) : 1;
    }
    start = end + 1;
  }
  return lines;
}

std::wstring WrapToWidth(std::wstring_view text, int width, const MeasureText& measure) {
  std::wstring wrapped;
  size_t line_start = 0;  // in |wrapped|
  for (wchar_t c : text) {
    if (c == L'\n' || c == L'\r') {
      wrapped.push_back(c);
      line_start = wrapped.size();
      continue;
    }
    wrapped.push_back(c);
    const std::wstring_view line = std::wstring_view(wrapped).substr(line_start);
    if (line.size() > 1 && measure(line) > width) {
      wrapped.insert(wrapped.size() - 1, L"\r\n");
      line_start = wrapped.size() - 1;
    }
  }
  return wrapped;
}

MessageBoxGeometry MessageBoxSize(int lines, bool link_shown, bool modern, int dpi_x,
                                  int dpi_y) {
  auto sx = [dpi_x](int v) { return ScaleForDpi(v, dpi_x); };
  auto sy = [dpi_y](int v) { return ScaleForDpi(v, dpi_y); };
  const int line_height = modern ? 18 : 14;
  const int text_height = line_height * lines;
  MessageBoxGeometry g;
  if (lines + (link_shown ? 1 : 0) > 3) {
    const int extra = link_shown ? (modern ? 114 : 122) : (modern ? 96 : 108);
    g.width = sx(340);
    g.height = sy(text_height + extra);
    g.label = {sx(80), sy(54), sx(250), sy(text_height)};
  } else {
    g.width = sx(340);
    g.height = sy(150);
    g.label = {sx(80), sy(55), sx(237), sy(80)};
  }
  if (link_shown) g.link = LayoutRect{sx(80), sy(text_height + 54), 0, sy(line_height)};
  return g;
}

std::vector<LayoutRect> MessageBoxButtonRow(int window_width, int window_height, int count,
                                            int button_width, int button_height,
                                            int dpi_x, int dpi_y) {
  std::vector<LayoutRect> row(std::max(count, 0));
  const int top = window_height - ScaleForDpi(6, dpi_y) - button_height;
  int right = window_width - ScaleForDpi(8, dpi_x);
  for (int i = count - 1; i >= 0; --i) {
    row[i] = {right - button_width, top, button_width, button_height};
    right -= button_width + ScaleForDpi(8, dpi_x);
  }
  return row;
}

}  // namespace ui
