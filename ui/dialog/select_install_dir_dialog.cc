#include "ui/dialog/select_install_dir_dialog.h"

#include <shlobj.h>
#include <shlwapi.h>

#include <cstdint>
#include <string>

#include "base/logging.h"
#include "base/path_util.h"
#include "base/utf_string_conversions.h"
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

constexpr int kCaption = 1011;
constexpr int kPathEdit = 1040;
constexpr int kBrowse = 1041;
constexpr int kSpaceText = 1043;
constexpr int kShortcutCaption = 2030;
constexpr int kDesktop = 1035;
constexpr int kQuickLaunch = 1036;
constexpr int kSeparatorImage = 152;
constexpr int kMaxPathLength = 150;
constexpr int kPathBuffer = 260;
constexpr wchar_t kBrowseTitle[] = L"请选择安装路径：";
constexpr wchar_t kPathTooLong[] = L"您选择的路径长度过长，请重新选择。";

// The space line's first part, made once per page from "SetupSize".
std::wstring& Prefix() {
  static std::wstring prefix;
  return prefix;
}

void DrawDirectoryPage(HDC dc, HWND page) {
  DrawPageBackground(dc, 200);
  {
    ScopedGpGraphics graphics = GraphicsForDc(dc);
    for (int y : {90, 266}) {
      const RECT rule = {ScaleX(20), ScaleY(y), ScaleX(520), ScaleY(y) + ScaleY(2)};
      DrawSkinImage(graphics.get(), kSeparatorImage, rule);
    }
  }
  DrawPageSteps(dc, page, 2);
}

std::wstring EditText(HWND page) {
  wchar_t text[kPathBuffer] = {};
  ::GetDlgItemTextW(page, kPathEdit, text, kPathBuffer);
  return text;
}

bool CheckedFromProperty(const char* key) {
  int32_t value = 0;
  const bool found = setup::SetupContext::GetInt(key, &value);
  DCHECK(found) << key;
  return found && value != 0;
}

// A new installation folder does not exist yet: its drive's space is asked
// for through the nearest folder that does.
std::wstring NearestExistingFolder(std::wstring path) {
  while (!path.empty() && !::PathIsDirectoryW(path.c_str())) {
    const std::wstring parent = base::DirName(path);
    if (parent == path) return std::wstring();
    path = parent;
  }
  return path;
}

void UpdateSpaceText(HWND page) {
  HWND space = ::GetDlgItem(page, kSpaceText);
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
  setup::SetupContext::SetWString(setup::kCurrentInstallPathKey, EditText(page));
  BROWSEINFOW info = {};
  info.hwndOwner = page;
  info.lpszTitle = kBrowseTitle;
  info.ulFlags = BIF_RETURNONLYFSDIRS | BIF_STATUSTEXT | BIF_NEWDIALOGSTYLE;
  info.lpfn = BrowseCallback;
  PIDLIST_ABSOLUTE chosen = ::SHBrowseForFolderW(&info);
  if (!chosen) return;
  wchar_t path[MAX_PATH] = {};
  const bool ok = ::SHGetPathFromIDListW(chosen, path);
  ::CoTaskMemFree(chosen);
  if (!ok) return;
  if (lstrlenW(path) > kMaxPathLength) {
    SkinMessageBox(kPathTooLong, kSetupCaption, page, MB_OK | MB_ICONERROR);
    return;
  }
  ::SetDlgItemTextW(page, kPathEdit, path);
}

void Install(HWND page) {
  setup::SetupContext::SetInt(setup::kCreateShortcutDesktopKey,
                              ::IsDlgButtonChecked(page, kDesktop) == BST_CHECKED);
  setup::SetupContext::SetInt(setup::kCreateShortcutQuickLaunchKey,
                              ::IsDlgButtonChecked(page, kQuickLaunch) == BST_CHECKED);
  setup::SetupContext::SetWString(setup::kInstallPathKey, EditText(page));
  ChooseAndEndRun(setup::kStateNext);
}

void OnInit(HWND page) {
  PlaceControls(page, {{kHeading, 28, 70, 300, 20},
                       {kCaption, 28, 104, 300, 20},
                       {kPathEdit, 28, 128, 390, 24},
                       {kBrowse, 428, 129, 69, 22},
                       {kSpaceText, 28, 164, 480, 20},
                       {kShortcutCaption, 28, 240, 300, 20}});
  InitWizardPage(page, DrawDirectoryPage);
  RECT box;
  ::GetWindowRect(::GetDlgItem(page, kDesktop), &box);
  const int box_height = box.bottom - box.top;
  const int box_width = ScaleY(105) + ScaleX(14);
  ::SetWindowPos(::GetDlgItem(page, kDesktop), nullptr, ScaleX(43), ScaleY(278), box_width,
                 box_height, SWP_NOZORDER | SWP_NOACTIVATE);
  ::SetWindowPos(::GetDlgItem(page, kQuickLaunch), nullptr, ScaleX(43),
                 ScaleY(278) + ScaleY(6) + box_height, box_width, box_height,
                 SWP_NOZORDER | SWP_NOACTIVATE);
  ::CheckDlgButton(page, kDesktop, CheckedFromProperty(setup::kShortcutDesktopKey) ? BST_CHECKED : BST_UNCHECKED);
  ::CheckDlgButton(page, kQuickLaunch,
                   CheckedFromProperty(setup::kShortcutQuickLaunchKey) ? BST_CHECKED : BST_UNCHECKED);
  SetControlTexts(page, {{kHeading, L"请选择安装路径"},
                         {kCaption, L"程序安装目录"},
                         {kBrowse, L"浏览(&B)"},
                         {kPrevious, L"上一步(&P)"},
                         {kInstall, L"安装(&I)"},
                         {IDCANCEL, L"取消(&C)"},
                         {kShortcutCaption, L"快捷方式选项"},
                         {kDesktop, L"桌面"},
                         {kQuickLaunch, L"快速启动栏"}});
  int32_t setup_size = 0;
  const bool found = setup::SetupContext::GetInt(setup::kSetupSizeKey, &setup_size);
  DCHECK(found) << setup::kSetupSizeKey;
  Prefix() = SpacePrefix(setup_size);
  ::SendDlgItemMessageW(page, kPathEdit, EM_LIMITTEXT, kMaxPathLength, 0);
  std::wstring previous;
  setup::SetupContext::GetWString(setup::kPreviousInstallPathKey, &previous);
  ::SetDlgItemTextW(page, kPathEdit, previous.c_str());
  UpdateSpaceText(page);
  LayoutBottomButtons(page, {IDCANCEL, kInstall, kPrevious});
  ::SetWindowPos(::GetDlgItem(page, kBrowse), nullptr, 0, 0, ScaleX(69), ScaleY(22),
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void OnCommand(HWND page, int id, int code) {
  switch (id) {
    case kPathEdit:
      if (code == EN_CHANGE) UpdateSpaceText(page);
      break;
    case kBrowse:
      Browse(page);
      break;
    case kInstall:
      Install(page);
      break;
    case kPrevious:
      ChooseAndEndRun(setup::kStatePrevious);
      break;
    case IDCANCEL:
    case kCloseButton:
      ChooseAndEndRun(setup::kStateCancel);
      break;
    case kMinimizeButton:
      ::ShowWindow(page, SW_MINIMIZE);
      break;
  }
}

}  // namespace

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
      if (::GetFocus() == ::GetDlgItem(page, kPathEdit)) ::SetFocus(page);
      return FALSE;
    case WM_DESTROY:
      DetachSkin(page);
      EndNestedRun();
      return TRUE;
  }
  return FALSE;
}

}  // namespace ui
