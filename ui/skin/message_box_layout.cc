/*
 * Picks a message box's buttons and answers for each button set, and lays the box out from its
 * text. Text width comes from the caller's MeasureText callback, so nothing here draws or keeps
 * state. A line count from CountMessageLines sizes the box in MessageBoxSize. That function's
 * width and height then place the buttons in MessageBoxButtonRow.
 */
#include "ui/skin/message_box_layout.h"

#include <algorithm>

#include "ui/skin/scaling.h"

namespace ui {

namespace {
// A long line is measured in pieces of this many characters, and each piece is rounded up to whole
// lines on its own, so 250 characters make three pieces.
constexpr size_t kPieceLength = 100;

// Marks that never start a line (closing punctuation) and that never end
// one (opening brackets and quotes), as Chinese line breaking has it.
constexpr std::wstring_view kNoLineStart =
    L"!%),.:;?]}\u00A2\u00B0\u00B7\u2019\u201D\u2026\u2030\u2032\u2033\u2103"
    L"\u3001\u3002\u3009\u300B\u300D\u300F\u3011\u3015\u3017\u3019\u301B\u301E"
    L"\uFE50\uFE51\uFE52\uFE54\uFE55\uFE56\uFE57\uFE5A\uFE5C\uFE5E"
    L"\uFF01\uFF02\uFF05\uFF07\uFF09\uFF0C\uFF0E\uFF1A\uFF1B\uFF1F\uFF3D\uFF5D\uFF5E";
constexpr std::wstring_view kNoLineEnd =
    L"([{\u00A3\u00A5\u2018\u201C\u3008\u300A\u300C\u300E\u3010\u3014\u3016\u3018"
    L"\u301A\u301D\uFE59\uFE5B\uFE5D\uFF08\uFF3B\uFF5B\uFFE1\uFFE5";

bool CannotStartLine(wchar_t c) { return kNoLineStart.find(c) != std::wstring_view::npos; }
bool CannotEndLine(wchar_t c) { return kNoLineEnd.find(c) != std::wstring_view::npos; }

}  // namespace

MessageBoxButtons ButtonsForSet(int set) {
  switch (set) {
    case 1:
    // These are the same ids as set 1, so the key and click results treat both sets alike.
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

// Sets 0, 2 and 4 show no cancel button, so Escape maps to OK, abort and no for them; every other
// set gives IDCANCEL.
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
  // After the mapping above, each known set accepts only its own buttons; set 4, for example,
  // refuses IDC_MESSAGE_CANCEL.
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
  // The <= runs one more pass after a trailing line feed, and once for empty text, so each of
  // these counts one empty line.
  while (start <= text.size()) {
    size_t end = text.find(L'\n', start);
    if (end == std::wstring_view::npos) end = text.size();
    std::wstring_view line = text.substr(start, end - start);
    if (!line.empty() && line.back() == L'\r') line.remove_suffix(1);
    if (line.empty()) ++lines;
    for (size_t at = 0; at < line.size(); at += kPieceLength) {
      const int piece_width = measure(line.substr(at, kPieceLength));
      // A piece's width is divided by the label width, rounded up, with at least one line: 25
      // characters at 10 pixels in 100 pixels give 250/100, so 3 lines. A width of 0 or less
      // counts one line per piece.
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
    // A line holding a single character is never broken, so a character wider than |width| still
    // stands alone on its line.
    if (line.size() > 1 && measure(line) > width) {
      // Break before the new character; a closing mark that would start the
      // next line, or an opening one that would end this one, takes its
      // neighbour along, as long as this line keeps a character.
      size_t at = wrapped.size() - 1;
      // The condition at > line_start + 1 keeps at least one character before the break. For 甲乙丙。」
      // at 40 pixels, the fifth mark overflows; at moves back over 」 and 。 and stops before 丙,
      // which gives 甲乙 and 丙。」.
      while (at > line_start + 1 &&
             (CannotStartLine(wrapped[at]) || CannotEndLine(wrapped[at - 1]))) {
        --at;
      }
      wrapped.insert(at, L"\r\n");
      line_start = at + 2;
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
  // Up to three lines, the link line included, keep the fixed small box; more lines grow it. Four
  // modern lines without a link give 72 + 96 = 168 pixels at 96 DPI.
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
  // The link's top follows the text: two modern lines put it at 36 + 54 = 90.
  if (link_shown) g.link = LayoutRect{sx(80), sy(text_height + 54), 0, sy(line_height)};
  return g;
}

std::vector<LayoutRect> MessageBoxButtonRow(int window_width, int window_height, int count,
                                            int button_width, int button_height,
                                            int dpi_x, int dpi_y) {
  std::vector<LayoutRect> row(std::max(count, 0));
  const int top = window_height - ScaleForDpi(6, dpi_y) - button_height;
  int right = window_width - ScaleForDpi(8, dpi_x);
  // Buttons are placed from the right, each 8 scaled pixels left of the next: a box 340 wide with
  // three 69-pixel buttons puts their left edges at 263, 186 and 109.
  for (int i = count - 1; i >= 0; --i) {
    row[i] = {right - button_width, top, button_width, button_height};
    right -= button_width + ScaleForDpi(8, dpi_x);
  }
  return row;
}

}  // namespace ui
