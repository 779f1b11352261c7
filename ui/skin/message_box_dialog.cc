/*
 * Builds the skinned replacement for the system message box and a fixed continue/cancel prompt.
 * Each one runs modal through DialogBoxParamW, with a BoxState on the caller's stack passed as the
 * init parameter. WM_INITDIALOG stores that state in DWLP_USER, where the icon painter, the link
 * subclass and the command handler read it back. On WM_DESTROY the message box detaches the skin,
 * restores the link's window procedure and clears the pointer. Initialisation counts the wrapped
 * lines, sizes the box from that count, then places the label, link and buttons before the framed
 * skin is attached; button results come from the set in the low four bits of the type.
 */
#include "ui/skin/message_box_dialog.h"

#include <shellapi.h>

#include <functional>

#include "base/launch_command_line.h"
#include "base/logging.h"
#include "base/scoped_handle_win.h"
#include "base/system_program_win.h"
#include "setup/resource_ids.h"
#include "ui/skin/dpi.h"
#include "ui/skin/gdi_raii.h"
#include "ui/skin/gdiplus_raii.h"
#include "ui/skin/message_box_layout.h"
#include "ui/skin/skin.h"
#include "ui/skin/skin_resources.h"

namespace ui {

namespace {

// Every button any set can show; all of them are hidden, restyled and given the body font, and
// only SetUpButtons shows a set's own buttons again.
constexpr int kAllButtons[] = {IDC_MESSAGE_OK, IDC_MESSAGE_CANCEL, IDYES, IDNO,
                               IDABORT,        IDRETRY,            IDIGNORE};
// Compared case-insensitively with the link target in OpenLink; only this target is started from
// the system folder instead of through the shell.
constexpr wchar_t kCleanupTool[] = L"cleanmgr.exe";

// Lives on the stack of RunSkinnedMessageBox or RunSkinnedContinuePrompt for the whole modal run,
// so the pointer kept in DWLP_USER stays valid until WM_DESTROY clears it.
struct BoxState {
  std::wstring text;
  std::wstring caption;
  // Button set, the low four bits of the type; the prompt leaves it 0.
  int set = 0;
  // Skin image id of the icon, or 0 for none, in which case DrawIcon returns without drawing.
  int icon_image = 0;
  std::wstring link_text;
  std::wstring link_target;
  // True from the first mouse move over the link until WM_MOUSELEAVE, so the hover font and leave
  // tracking are set up once per entry.
  bool link_hover = false;
  // The link's procedure before LinkProc replaced it; null until SetUpLink subclasses the link,
  // and WM_DESTROY restores it only when set.
  WNDPROC link_previous = nullptr;
};

// Null before WM_INITDIALOG stores the state and after WM_DESTROY clears it, so every caller
// checks the result.
BoxState* StateOf(HWND box) {
  return reinterpret_cast<BoxState*>(::GetWindowLongPtrW(box, DWLP_USER));
}

// Only the error, warning and information styles map to an image; any other value of the icon
// bits, 0 included, gives 0 and no icon.
int IconImageForStyle(UINT style) {
  switch (style) {
    case MB_ICONERROR: return IDB_ICON_ERROR;
    case MB_ICONWARNING: return IDB_ICON_WARNING;
    case MB_ICONINFORMATION: return IDB_ICON_INFORMATION;
    default: return 0;
  }
}

// Paint callback handed to AttachFramedSkin; draws the icon image at scaled (26, 45). The prompt's
// state has no icon image, so there it draws nothing.
void DrawIcon(HDC dc, HWND box) {
  const BoxState* state = StateOf(box);
  if (!state || !state->icon_image) return;
  ScopedGpGraphics graphics = GraphicsForDc(dc);
  DrawSkinImageScaled(graphics.get(), state->icon_image, ScaleX(26), ScaleY(45));
}

// Measures texts as |control| draws them with |font|.
class TextMeasure {
 public:
  // dc_ is declared before font_, so the DC exists when the font is selected into it; members are
  // destroyed in reverse order, so the font is deselected before the DC is released.
  TextMeasure(HWND control, HFONT font) : dc_(control), font_(dc_.get(), font) {}
  int operator()(std::wstring_view text) const {
    SIZE size = {};
    ::GetTextExtentPoint32W(dc_.get(), text.data(), static_cast<int>(text.size()), &size);
    // Only the width is returned, which the wrapping and line counting compare with the label
    // width.
    return size.cx;
  }

 private:
  ScopedWindowDc dc_;
  ScopedSelectObject font_;
};

void SetIcons(HWND window) {
  const SkinResources* skin = SkinResources::GetInstance();
  ::SendMessageW(window, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(skin->small_icon()));
  ::SendMessageW(window, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(skin->big_icon()));
}

// Moves and sizes without touching z-order or activation, so laying out controls during init never
// changes which window is active.
void Place(HWND control, const LayoutRect& r) {
  ::SetWindowPos(control, nullptr, r.x, r.y, r.width, r.height, SWP_NOZORDER | SWP_NOACTIVATE);
}

struct ProcessWindowSearch {
  DWORD pid;
  HWND found;
};

// EnumWindows callback. It returns FALSE to stop at the first window of the wanted process that
// has no parent, and TRUE to keep looking.
BOOL CALLBACK FindProcessWindow(HWND window, LPARAM param) {
  auto* search = reinterpret_cast<ProcessWindowSearch*>(param);
  DWORD pid = 0;
  ::GetWindowThreadProcessId(window, &pid);
  if (pid != search->pid || ::GetParent(window)) return TRUE;
  search->found = window;
  return FALSE;
}

// Any target other than the cleanup tool is opened by the shell. The tool itself is started with
// CreateProcessW from its system-folder path and, if its window shows up, is moved so its top edge
// meets the box's bottom edge.
void OpenLink(HWND box, const BoxState& state) {
  if (lstrcmpiW(state.link_target.c_str(), kCleanupTool) != 0) {
    ::ShellExecuteW(box, L"open", state.link_target.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
    return;
  }
  STARTUPINFOW startup = {sizeof(startup)};
  PROCESS_INFORMATION process = {};
  // The system's own tool, never one of that name beside the setup.
  const std::wstring program = base::SystemProgramPath(kCleanupTool);
  // CreateProcessW may write into its command line, so the quoted path is kept in a std::wstring
  // whose writable buffer is passed.
  std::wstring command = base::QuoteArgument(program);
  // An empty path means the system program was not found; both that case and a failed start are
  // logged with the last error and leave the box as it was.
  if (program.empty() ||
      !::CreateProcessW(program.c_str(), command.data(), nullptr, nullptr, FALSE, 0, nullptr,
                        nullptr, &startup, &process)) {
    LOG(ERROR) << "start cleanmgr.exe failed, ErrorID = " << ::GetLastError();
    return;
  }
  // Closes the thread handle on return; only the process id is used from here on.
  const base::ScopedHandle thread(process.hThread);
  // Held while its window is looked for, so its id stays its own.
  const base::ScopedHandle process_handle(process.hProcess);
  ::Sleep(300);
  // After a short wait the top-level windows are scanned once for the new process; if its window
  // has not appeared yet, the tool stays where it opened.
  ProcessWindowSearch search = {process.dwProcessId, nullptr};
  ::EnumWindows(FindProcessWindow, reinterpret_cast<LPARAM>(&search));
  if (!search.found) return;
  // The tool keeps its own left edge and size; only its top moves to the box's bottom edge, then
  // it is raised and brought to the foreground.
  RECT box_rect, tool_rect;
  ::GetWindowRect(box, &box_rect);
  ::GetWindowRect(search.found, &tool_rect);
  ::SetWindowPos(search.found, HWND_TOP, tool_rect.left, box_rect.bottom, 0, 0, SWP_NOSIZE);
  ::SetForegroundWindow(search.found);
}

// Subclass procedure of the link. It shows the hand cursor and swaps to the hover font while the
// pointer is over the link. Every message except WM_SETCURSOR then goes on to the original
// procedure.
LRESULT CALLBACK LinkProc(HWND link, UINT message, WPARAM wparam, LPARAM lparam) {
  HWND box = ::GetParent(link);
  BoxState* state = StateOf(box);
  // Once WM_DESTROY has cleared the box's state there is no previous procedure to forward to, so
  // default handling is used.
  if (!state) return ::DefWindowProcW(link, message, wparam, lparam);
  SkinResources* skin = SkinResources::GetInstance();
  switch (message) {
    case WM_SETCURSOR:
      ::SetCursor(::LoadCursorW(nullptr, IDC_HAND));
      // Returning TRUE keeps the default handling from resetting the cursor after the hand is set.
      return TRUE;
    case WM_MOUSEMOVE:
      if (!state->link_hover) {
        state->link_hover = true;
        // TME_LEAVE asks for one WM_MOUSELEAVE and tracking ends with it; since link_hover is then
        // false again, the next entry re-arms it.
        TRACKMOUSEEVENT track = {sizeof(track), TME_LEAVE, link, 0};
        ::TrackMouseEvent(&track);
        ::SendMessageW(link, WM_SETFONT,
                       reinterpret_cast<WPARAM>(skin->Font(SkinFont::kLinkHover)), TRUE);
      }
      break;
    case WM_MOUSELEAVE:
      state->link_hover = false;
      ::SendMessageW(link, WM_SETFONT, reinterpret_cast<WPARAM>(skin->Font(SkinFont::kLink)),
                     TRUE);
      break;
  }
  return ::CallWindowProcW(state->link_previous, link, message, wparam, lparam);
}

// |place| is the link's rectangle from MessageBoxSize, and its width is replaced by the measured
// text width. Font and text are set even when the link ends up hidden.
void SetUpLink(HWND box, BoxState& state, const std::optional<LayoutRect>& place) {
  HWND link = ::GetDlgItem(box, IDC_LINK);
  HFONT font = SkinResources::GetInstance()->Font(SkinFont::kLink);
  ::SendMessageW(link, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
  ::SetWindowTextW(link, state.link_text.c_str());
  if (state.link_text.empty() || state.link_target.empty() || !place) {
    ::ShowWindow(link, SW_HIDE);
    return;
  }
  LayoutRect rect = *place;
  {
    const TextMeasure measure(link, font);
    // Two pixels over the measured text width, so a 48-pixel text gives a 50-pixel link.
    rect.width = measure(state.link_text) + 2;
  }
  Place(link, rect);
  // SetWindowLongPtrW returns the previous procedure, which LinkProc forwards to and WM_DESTROY
  // puts back.
  state.link_previous = reinterpret_cast<WNDPROC>(
      ::SetWindowLongPtrW(link, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(LinkProc)));
  ::ShowWindow(link, SW_SHOW);
}

// Labels every button and hides all seven. It then shows only the set's ids, placed in the row
// MessageBoxButtonRow computes from the box size for buttons of 69 x 22 scaled pixels.
void SetUpButtons(HWND box, int set, int width, int height) {
  struct Text {
    int id;
    const wchar_t* text;
  };
  // Ids 6, 7, 3, 4 and 5 are IDYES, IDNO, IDABORT, IDRETRY and IDIGNORE.
  const Text texts[] = {{IDC_MESSAGE_OK, L"确定(&O)"}, {IDC_MESSAGE_CANCEL, L"取消(&C)"},
                        {6, L"是(&Y)"},              {7, L"否(&N)"},
                        {3, L"放弃(&A)"},            {4, L"重试(&R)"},
                        {5, L"忽略(&I)"}};
  for (const Text& t : texts) ::SetDlgItemTextW(box, t.id, t.text);
  // The continue/cancel set reuses the OK and Cancel controls under other labels.
  if (set == kContinueCancelSet) {
    ::SetDlgItemTextW(box, IDC_MESSAGE_OK, L"继续(&C)");
    ::SetDlgItemTextW(box, IDC_MESSAGE_CANCEL, L"取消");
  }
  for (int id : kAllButtons) ::ShowWindow(::GetDlgItem(box, id), SW_HIDE);
  const MessageBoxButtons buttons = ButtonsForSet(set);
  const std::vector<LayoutRect> row =
      MessageBoxButtonRow(width, height, static_cast<int>(buttons.ids.size()), ScaleX(69),
                          ScaleY(22), ScreenDpiX(), ScreenDpiY());
  // The row was requested for buttons.ids.size() buttons, and the i-th id takes the i-th
  // rectangle.
  for (size_t i = 0; i < buttons.ids.size(); ++i) {
    HWND button = ::GetDlgItem(box, buttons.ids[i]);
    Place(button, row[i]);
    ::ShowWindow(button, SW_SHOW);
  }
  // The skin draws the button that has the default style as the default.
  for (int id : kAllButtons) {
    HWND button = ::GetDlgItem(box, id);
    // The type bits are cleared first so that exactly one of BS_DEFPUSHBUTTON and BS_PUSHBUTTON
    // ends up set. Hidden buttons are restyled too, and only default_id gets the default style.
    const LONG_PTR style = ::GetWindowLongPtrW(button, GWL_STYLE) & ~BS_TYPEMASK;
    ::SetWindowLongPtrW(button, GWL_STYLE,
                        style | (id == buttons.default_id ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON));
  }
}

// Runs after Place, so the wrap width is the label's final client width less 20 pixels.
void SetUpText(HWND box, const BoxState& state) {
  HWND label = ::GetDlgItem(box, IDC_TEXT);
  HFONT body = SkinResources::GetInstance()->Font(SkinFont::kBody);
  ::SendMessageW(label, WM_SETFONT, reinterpret_cast<WPARAM>(body), TRUE);
  RECT rect;
  ::GetClientRect(label, &rect);
  const TextMeasure measure(label, body);
  ::SetWindowTextW(label,
                   WrapToWidth(state.text, rect.right - 20, std::cref(measure)).c_str());
}

// The steps run in this order for a reason. The state pointer is stored first so the icon painter
// and link procedure can find it. The box is sized before the link and buttons are placed against
// that size. The text is wrapped last, once the label has its final size.
void OnInit(HWND box, BoxState& state) {
  ::SetWindowLongPtrW(box, DWLP_USER, reinterpret_cast<LONG_PTR>(&state));
  HWND label = ::GetDlgItem(box, IDC_TEXT);
  HFONT body = SkinResources::GetInstance()->Font(SkinFont::kBody);
  RECT label_rect;
  ::GetClientRect(label, &label_rect);
  int lines = 0;
  {
    const TextMeasure measure(label, body);
    // Lines are counted against the label's template width, before Place gives the label its final
    // rectangle, and the count decides the box height.
    lines = CountMessageLines(state.text, label_rect.right, std::cref(measure));
  }
  OSVERSIONINFOW version = {sizeof(version)};
  // True for a system major version of 6 or later; passed to the layout together with the screen
  // DPI.
  const bool modern = ::GetVersionExW(&version) && version.dwMajorVersion >= 6;
  // Uses the same emptiness test as SetUpLink, so the layout and the link's visibility agree.
  const bool link_shown = !state.link_text.empty() && !state.link_target.empty();
  const MessageBoxGeometry g =
      MessageBoxSize(lines, link_shown, modern, ScreenDpiX(), ScreenDpiY());
  ::SetWindowPos(box, nullptr, 0, 0, g.width, g.height, SWP_NOMOVE | SWP_NOZORDER);
  Place(label, g.label);
  SetUpLink(box, state, g.link);
  SetUpButtons(box, state.set, g.width, g.height);
  SetIcons(box);
  AttachFramedSkin(box, DrawIcon);
  UseStandardButtonPainter(box);
  for (int id : kAllButtons)
    ::SendDlgItemMessageW(box, id, WM_SETFONT, reinterpret_cast<WPARAM>(body), TRUE);
  ::SetWindowTextW(box, state.caption.c_str());
  SetUpText(box, state);
}

// Dialog procedure of the message box; returns TRUE for messages it handles and FALSE to leave the
// rest to the dialog manager.
INT_PTR CALLBACK MessageBoxProc(HWND box, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_INITDIALOG:
      // lparam is the BoxState pointer passed to DialogBoxParamW.
      OnInit(box, *reinterpret_cast<BoxState*>(lparam));
      return TRUE;
    case DM_GETDEFID:
      // Enter is command IDOK, which each button set answers in its own way;
      // the template's default button (OK) belongs to some sets only. There
      // is no control IDOK, so the dialog manager sends the command itself.
      ::SetWindowLongPtrW(box, DWLP_MSGRESULT, MAKELONG(IDOK, DC_HASDEFID));
      return TRUE;
    case WM_COMMAND: {
      BoxState* state = StateOf(box);
      if (!state) return FALSE;
      const int id = LOWORD(wparam);
      // A link click opens its target and never ends the box.
      if (id == IDC_LINK) {
        if (HIWORD(wparam) == STN_CLICKED) OpenLink(box, *state);
        return TRUE;
      }
      // result stays 0 when the set has no answer for the command, for example OK sent to a yes/no
      // box, and the box then stays open.
      int result = 0;
      if (id == IDOK) {
        result = ResultForEnter(state->set);
      } else if (id == IDCANCEL || id == IDCLOSE) {
        result = ResultForEscape(state->set);
      } else {
        result = ResultForButton(state->set, id);
      }
      if (result) ::EndDialog(box, result);
      return TRUE;
    }
    // The skin is detached first, then the link procedure is restored and the state cleared, while
    // the child controls still exist.
    case WM_DESTROY:
      DetachSkin(box);
      if (BoxState* state = StateOf(box); state && state->link_previous) {
        ::SetWindowLongPtrW(::GetDlgItem(box, IDC_LINK), GWLP_WNDPROC,
                            reinterpret_cast<LONG_PTR>(state->link_previous));
      }
      ::SetWindowLongPtrW(box, DWLP_USER, 0);
      return TRUE;
  }
  return FALSE;
}

// Fixed, unscaled layout of the prompt. The box is 355 x 150, and the label sits at (80, 47),
// sized 280 x 60 and wrapped to 260 pixels. Two 69 x 22 buttons sit 8 pixels from the right edge,
// 6 from the bottom and 8 apart.
void OnContinueInit(HWND prompt, const BoxState& state) {
  ::SetWindowLongPtrW(prompt, DWLP_USER, reinterpret_cast<LONG_PTR>(&state));
  ::SetWindowPos(prompt, nullptr, 0, 0, 355, 150, SWP_NOMOVE | SWP_NOZORDER);
  HWND label = ::GetDlgItem(prompt, IDC_TEXT);
  Place(label, {80, 47, 280, 60});
  HFONT body = SkinResources::GetInstance()->Font(SkinFont::kBody);
  ::SendMessageW(label, WM_SETFONT, reinterpret_cast<WPARAM>(body), TRUE);
  {
    const TextMeasure measure(label, body);
    ::SetWindowTextW(label, WrapToWidth(state.text, 280 - 20, std::cref(measure)).c_str());
  }
  ::SetDlgItemTextW(prompt, IDC_CONTINUE, L"继续(&O)");
  ::SetDlgItemTextW(prompt, IDCANCEL, L"取消(&C)");
  // 355 - 8 - 69 = 278 and 150 - 6 - 22 = 122, so Continue starts at 278 - 8 - 69 = 201.
  const int cancel_left = 355 - 8 - 69;
  const int top = 150 - 6 - 22;
  Place(::GetDlgItem(prompt, IDCANCEL), {cancel_left, top, 69, 22});
  Place(::GetDlgItem(prompt, IDC_CONTINUE), {cancel_left - 8 - 69, top, 69, 22});
  for (int id : {IDCANCEL, IDC_CONTINUE})
    ::SendDlgItemMessageW(prompt, id, WM_SETFONT, reinterpret_cast<WPARAM>(body), TRUE);
  SetIcons(prompt);
  // The state has no icon image, so DrawIcon paints nothing here.
  AttachFramedSkin(prompt, DrawIcon);
  UseStandardButtonPainter(prompt);
  ::SetWindowTextW(prompt, state.caption.c_str());
}

// Continue and Enter end the prompt with 1, while Cancel, Escape and close end it with 2; any
// other command is left to the dialog manager.
INT_PTR CALLBACK ContinuePromptProc(HWND prompt, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_INITDIALOG:
      OnContinueInit(prompt, *reinterpret_cast<const BoxState*>(lparam));
      return TRUE;
    case WM_COMMAND:
      switch (LOWORD(wparam)) {
        case IDC_CONTINUE:
        case IDOK:
          ::EndDialog(prompt, 1);
          return TRUE;
        case IDCANCEL:
        case IDCLOSE:
          ::EndDialog(prompt, 2);
          return TRUE;
      }
      return FALSE;
    case WM_DESTROY:
      DetachSkin(prompt);
      ::SetWindowLongPtrW(prompt, DWLP_USER, 0);
      return TRUE;
  }
  return FALSE;
}

}  // namespace

// The BoxState in this frame outlives the dialog, because DialogBoxParamW runs the dialog to its
// end before returning; the value returned is the one passed to EndDialog.
int RunSkinnedMessageBox(HWND owner, const std::wstring& text, const std::wstring& caption,
                         UINT type, const std::wstring& link_text,
                         const std::wstring& link_target) {
  BoxState state;
  state.text = text;
  state.caption = caption;
  // For example, MB_YESNO | MB_ICONINFORMATION (0x44) gives set 4 and the information icon.
  state.set = static_cast<int>(type & 0x0F);
  state.icon_image = IconImageForStyle(type & 0xF0);
  state.link_text = link_text;
  state.link_target = link_target;
  return static_cast<int>(::DialogBoxParamW(::GetModuleHandleW(nullptr),
                                            MAKEINTRESOURCEW(IDD_MESSAGE_BOX), owner,
                                            MessageBoxProc, reinterpret_cast<LPARAM>(&state)));
}

// Has no owner, set, icon or link; only the text and caption reach the prompt.
int RunSkinnedContinuePrompt(const std::wstring& text, const std::wstring& caption) {
  BoxState state;
  state.text = text;
  state.caption = caption;
  return static_cast<int>(::DialogBoxParamW(::GetModuleHandleW(nullptr),
                                            MAKEINTRESOURCEW(IDD_CONTINUE_PROMPT), nullptr,
                                            ContinuePromptProc,
                                            reinterpret_cast<LPARAM>(&state)));
}

}  // namespace ui
