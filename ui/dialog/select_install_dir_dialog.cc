/*
 * Runs the wizard's install-folder page. On WM_INITDIALOG, OnInit lays out the controls, fills
 * them from context properties (previous path, shortcut defaults, setup size) and shows the
 * free-space line. Each EN_CHANGE from the path edit re-measures free space through the nearest
 * existing folder. Browse hands the typed path to the shell folder browser through the context,
 * and Install writes the shortcut choices and the path before choosing Next. Prefix is state
 * shared between OnInit and UpdateSpaceText, so OnInit must set it before any space line is drawn.
 */
#include "ui/dialog/select_install_dir_dialog.h"

#include <shlobj.h>
#include <shlwapi.h>

#include <cstdint>
#include <string>

#include "base/logging.h"
#include "base/path_util.h"
#include "base/utf_string_conversions.h"
#include "report/install_result.h"
#include "setup/resource_ids.h"
#include "setup/setup_context.h"
#include "setup/setup_context_keys.h"
#include "ui/dialog/page_util.h"
#include "ui/dialog/space_text.h"
#include "ui/skin/dpi.h"
#include "ui/skin/gdiplus_raii.h"
#include "ui/skin/skin_resources.h"
#include "ui/skin/skin_util.h"

namespace ui {

namespace {

// One limit in two places: the edit's EM_LIMITTEXT and the longest path Browse accepts, so a
// browsed path is never longer than one that could be typed.
constexpr int kMaxPathLength = 150;
// Larger than kMaxPathLength, so EditText never cuts off a path the edit accepted.
constexpr int kPathBuffer = 260;
constexpr wchar_t kBrowseTitle[] = L"请选择安装路径：";
constexpr wchar_t kPathTooLong[] = L"您选择的路径长度过长，请重新选择。";

// The space line's first part, made once per page from "SetupSize".
std::wstring& Prefix() {
  // Function-local static shared by every instance of the page; it stays empty until OnInit
  // computes it from the setup size.
  static std::wstring prefix;
  return prefix;
}

// The page background, then two 500x2 separators at 96-DPI y 90 and 266, then the step marks for
// step 2.
void DrawDirectoryPage(HDC dc, HWND page) {
  DrawPageBackground(dc, IDB_PAGE_BACKGROUND);
  {
    // Scoped, so the GDI+ graphics on |dc| ends before DrawPageSteps draws on the same DC.
    ScopedGpGraphics graphics = GraphicsForDc(dc);
    for (int y : {90, 266}) {
      const RECT rule = {ScaleX(20), ScaleY(y), ScaleX(520), ScaleY(y) + ScaleY(2)};
      DrawSkinImage(graphics.get(), IDB_SEPARATOR, rule);
    }
  }
  DrawPageSteps(dc, page, 2);
}

std::wstring EditText(HWND page) {
  wchar_t text[kPathBuffer] = {};
  ::GetDlgItemTextW(page, IDC_INSTALL_PATH, text, kPathBuffer);
  return text;
}

// A missing key fails the DCHECK in debug builds; in release builds it reads as unchecked.
bool CheckedFromProperty(const char* key) {
  int32_t value = 0;
  const bool found = setup::SetupContext::GetInt(key, &value);
  DCHECK(found) << key;
  return found && value != 0;
}

// A new installation folder does not exist yet: its drive's space is asked
// for through the nearest folder that does.
std::wstring NearestExistingFolder(std::wstring path) {
  // Climbs with DirName until an existing directory is found. When DirName returns its input
  // unchanged (a top with no parent, such as a missing drive), the result is empty. Empty input
  // also gives empty.
  while (!path.empty() && !::PathIsDirectoryW(path.c_str())) {
    const std::wstring parent = base::DirName(path);
    if (parent == path) return std::wstring();
    path = parent;
  }
  return path;
}

// A folder that is still to be created shows its drive's space through the nearest existing
// ancestor; no such ancestor, or a failing query, hides the line.
void UpdateSpaceText(HWND page) {
  HWND space = ::GetDlgItem(page, IDC_SPACE_TEXT);
  const std::wstring folder = NearestExistingFolder(EditText(page));
  ULARGE_INTEGER available = {};
  if (folder.empty() ||
      !::GetDiskFreeSpaceExW(folder.c_str(), &available, nullptr, nullptr)) {
    ::ShowWindow(space, SW_HIDE);
    return;
  }
  ::SetWindowTextW(space, SpaceText(Prefix(), available.QuadPart).c_str());
  ::ShowWindow(space, SW_SHOW);
}

// The folder browser's callback. On BFFM_INITIALIZED it selects what Browse stored, or the nearest
// existing part of it, falling back to c:\. On BFFM_SELCHANGED it puts the selected path in the
// status line that BIF_STATUSTEXT provides. It always returns 0.
int CALLBACK BrowseCallback(HWND browser, UINT message, LPARAM lparam, LPARAM) {
  if (message == BFFM_INITIALIZED) {
    std::wstring current;
    setup::SetupContext::GetWString(setup::kCurrentInstallPathKey, &current);
    std::wstring start = NearestExistingFolder(current.empty() ? L"c:\\" : current);
    if (start.empty()) start = L"c:\\";
    ::SendMessageW(browser, BFFM_SETSELECTIONW, TRUE, reinterpret_cast<LPARAM>(start.c_str()));
  } else if (message == BFFM_SELCHANGED) {
    wchar_t path[MAX_PATH] = {};
    if (::SHGetPathFromIDListW(reinterpret_cast<PCIDLIST_ABSOLUTE>(lparam), path))
      ::SendMessageW(browser, BFFM_SETSTATUSTEXTW, 0, reinterpret_cast<LPARAM>(path));
  }
  return 0;
}

void Browse(HWND page) {
  // BROWSEINFOW.lParam is left unset, so the callback reads the typed text from the context. It
  // must be written before SHBrowseForFolderW opens.
  setup::SetupContext::SetWString(setup::kCurrentInstallPathKey, EditText(page));
  BROWSEINFOW info = {};
  info.hwndOwner = page;
  info.lpszTitle = kBrowseTitle;
  info.ulFlags = BIF_RETURNONLYFSDIRS | BIF_STATUSTEXT | BIF_NEWDIALOGSTYLE;
  info.lpfn = BrowseCallback;
  PIDLIST_ABSOLUTE chosen = ::SHBrowseForFolderW(&info);
  // Null means the user cancelled: the edit and the browsed flag stay as they were.
  if (!chosen) return;
  wchar_t path[MAX_PATH] = {};
  // Fails for items that are not file-system folders. The ID list is freed whether or not a path
  // came out.
  const bool ok = ::SHGetPathFromIDListW(chosen, path);
  ::CoTaskMemFree(chosen);
  if (!ok) return;
  // Over 150 characters: an error box, and the edit keeps its old text.
  if (lstrlenW(path) > kMaxPathLength) {
    SkinMessageBox(kPathTooLong, kSetupCaption, page, MB_OK | MB_ICONERROR);
    return;
  }
  ::SetDlgItemTextW(page, IDC_INSTALL_PATH, path);
  data_report::InstallResult::GetInstance()->SetFolderBrowsed();
}

void Install(HWND page) {
  // Each checkbox state is stored as 1 or 0.
  setup::SetupContext::SetInt(setup::kCreateShortcutDesktopKey,
                              ::IsDlgButtonChecked(page, IDC_SHORTCUT_DESKTOP) == BST_CHECKED);
  setup::SetupContext::SetInt(setup::kCreateShortcutQuickLaunchKey,
                              ::IsDlgButtonChecked(page, IDC_SHORTCUT_QUICK_LAUNCH) == BST_CHECKED);
  setup::SetupContext::SetWString(setup::kInstallPathKey, EditText(page));
  // Chosen only after every value is written, so the steps that follow the choice read the new
  // values.
  ChooseAndEndRun(page, setup::kStateNext);
}

void OnInit(HWND page) {
  PlaceControls(page, {{IDC_HEADING, 28, 70, 300, 20},
                       {IDC_TEXT, 28, 104, 300, 20},
                       {IDC_INSTALL_PATH, 28, 128, 390, 24},
                       {IDC_BROWSE, 428, 129, 69, 22},
                       {IDC_SPACE_TEXT, 28, 164, 480, 20},
                       {IDC_SHORTCUT_CAPTION, 28, 240, 300, 20}});
  InitWizardPage(page, DrawDirectoryPage);
  RECT box;
  ::GetWindowRect(::GetDlgItem(page, IDC_SHORTCUT_DESKTOP), &box);
  // The checkboxes keep their template height; the second one sits ScaleY(6) below the first.
  const int box_height = box.bottom - box.top;
  const int box_width = ScaleY(105) + ScaleX(14);
  ::SetWindowPos(::GetDlgItem(page, IDC_SHORTCUT_DESKTOP), nullptr, ScaleX(43), ScaleY(278),
                 box_width, box_height, SWP_NOZORDER | SWP_NOACTIVATE);
  ::SetWindowPos(::GetDlgItem(page, IDC_SHORTCUT_QUICK_LAUNCH), nullptr, ScaleX(43),
                 ScaleY(278) + ScaleY(6) + box_height, box_width, box_height,
                 SWP_NOZORDER | SWP_NOACTIVATE);
  ::CheckDlgButton(page, IDC_SHORTCUT_DESKTOP,
                   CheckedFromProperty(setup::kShortcutDesktopKey) ? BST_CHECKED : BST_UNCHECKED);
  ::CheckDlgButton(page, IDC_SHORTCUT_QUICK_LAUNCH,
                   CheckedFromProperty(setup::kShortcutQuickLaunchKey) ? BST_CHECKED : BST_UNCHECKED);
  SetControlTexts(page, {{IDC_HEADING, L"请选择安装路径"},
                         {IDC_TEXT, L"程序安装目录"},
                         {IDC_BROWSE, L"浏览(&B)"},
                         {IDC_PREVIOUS, L"上一步(&P)"},
                         {IDC_INSTALL, L"安装(&I)"},
                         {IDCANCEL, L"取消(&C)"},
                         {IDC_SHORTCUT_CAPTION, L"快捷方式选项"},
                         {IDC_SHORTCUT_DESKTOP, L"桌面"},
                         {IDC_SHORTCUT_QUICK_LAUNCH, L"快速启动栏"}});
  int32_t setup_size = 0;
  const bool found = setup::SetupContext::GetInt(setup::kSetupSizeKey, &setup_size);
  DCHECK(found) << setup::kSetupSizeKey;
  // Set before the path text below: SetDlgItemTextW sends EN_CHANGE, which calls UpdateSpaceText,
  // and that reads Prefix.
  Prefix() = SpacePrefix(setup_size);
  ::SendDlgItemMessageW(page, IDC_INSTALL_PATH, EM_LIMITTEXT, kMaxPathLength, 0);
  std::wstring previous;
  setup::SetupContext::GetWString(setup::kPreviousInstallPathKey, &previous);
  ::SetDlgItemTextW(page, IDC_INSTALL_PATH, previous.c_str());
  // An explicit refresh, so the space line matches the initial text whether or not a change
  // notification came.
  UpdateSpaceText(page);
  LayoutBottomButtons(page, {IDCANCEL, IDC_INSTALL, IDC_PREVIOUS});
  ::SetWindowPos(::GetDlgItem(page, IDC_BROWSE), nullptr, 0, 0, ScaleX(69), ScaleY(22),
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// Only EN_CHANGE from the path edit refreshes the space line. The button commands act without
// checking the notification code. Cancel and close both choose Cancel.
void OnCommand(HWND page, int id, int code) {
  switch (id) {
    case IDC_INSTALL_PATH:
      if (code == EN_CHANGE) UpdateSpaceText(page);
      break;
    case IDC_BROWSE:
      Browse(page);
      break;
    case IDC_INSTALL:
      Install(page);
      break;
    case IDC_PREVIOUS:
      ChooseAndEndRun(page, setup::kStatePrevious);
      break;
    case IDCANCEL:
    case IDCLOSE:
      ChooseAndEndRun(page, setup::kStateCancel);
      break;
    case IDC_MINIMIZE:
      ::ShowWindow(page, SW_MINIMIZE);
      break;
  }
}

}  // namespace

// Returns TRUE for messages it handles. A click on the page body moves focus from the path edit to
// the page; it returns FALSE so default handling still runs. WM_DESTROY detaches the skin and then
// calls EndNestedRun.
INT_PTR CALLBACK SelectInstallDirDialogProc(HWND page, UINT message, WPARAM wparam,
                                            LPARAM) {
  switch (message) {
    case WM_INITDIALOG:
      OnInit(page);
      return TRUE;
    case WM_COMMAND:
      OnCommand(page, LOWORD(wparam), HIWORD(wparam));
      return TRUE;
    case WM_LBUTTONDOWN:
      if (::GetFocus() == ::GetDlgItem(page, IDC_INSTALL_PATH)) ::SetFocus(page);
      return FALSE;
    case WM_DESTROY:
      DetachSkin(page);
      EndNestedRun();
      return TRUE;
  }
  return FALSE;
}

}  // namespace ui
