// The skinned message box and continue prompt with the skin loaded: shown
// on a thread of their own, answered with the commands keys and buttons
// send.

#include <windows.h>

#include <atomic>
#include <string>
#include <thread>
#include <tuple>

#include "base/at_exit.h"
#include "base/path_util.h"
#include "gtest/gtest.h"
#include "setup/resource_ids.h"
#include "tests/test_support/message_box_win.h"
#include "tests/test_support/sample_payload_win.h"
#include "tests/test_support/scoped_temp_dir.h"
#include "tests/test_support/wait_until.h"
#include "ui/skin/dpi.h"
#include "ui/skin/skin.h"
#include "ui/skin/skin_resources.h"
#include "ui/skin/skin_util.h"

namespace ui {
namespace {

// Each test first starts GDI+ and loads the skin from this module, failing at once if either step
// fails. exit_manager_ lives as long as the test, so at-exit work registered during it runs when
// the test ends.
class SkinnedBoxTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(SkinResources::GetInstance()->StartGdiPlus());
    ASSERT_TRUE(SkinResources::GetInstance()->Load(::GetModuleHandleW(nullptr)));
  }
  base::AtExitManager exit_manager_;
};

// Outer size of the window, frame included, for comparison with the client size.
SIZE WindowSize(HWND window) {
  RECT rect;
  ::GetWindowRect(window, &rect);
  return {rect.right - rect.left, rect.bottom - rect.top};
}

// The rectangle of |id| in the client coordinates of |box|.
RECT ControlRect(HWND box, int id) {
  // MapWindowPoints with a count of 2 converts the rectangle's two corners from screen coordinates
  // to the box's client coordinates.
  RECT rect;
  ::GetWindowRect(::GetDlgItem(box, id), &rect);
  ::MapWindowPoints(nullptr, box, reinterpret_cast<POINT*>(&rect), 2);
  return rect;
}

// Every box in these tests goes through SkinMessageBox with this caption and no owner.
int Ask(UINT type, const std::wstring& text = L"[ProductName] 问题") {
  return SkinMessageBox(text, L"[ProductName] 安装向导", nullptr, type);
}

// Type 9 is expected to show OK and Cancel under the continue/cancel labels, hide the other five
// buttons, and answer IDOK with 1 and IDCANCEL with 2; each command gets a fresh box.
TEST_F(SkinnedBoxTest, ContinueSetRenamesItsButtonsEnterContinuesEscapeCancels) {
  for (const auto& [command, expected] : {std::pair{IDOK, 1}, std::pair{IDCANCEL, 2}}) {
    test::MessageBoxThread shown([] { return Ask(9); });
    HWND box = test::WaitForMessageBox(test::kSetupCaption);
    ASSERT_TRUE(box);
    EXPECT_EQ(L"继续(&C)", test::WindowText(::GetDlgItem(box, IDC_MESSAGE_OK)));
    EXPECT_EQ(L"取消", test::WindowText(::GetDlgItem(box, IDC_MESSAGE_CANCEL)));
    for (int id : {6, 7, 3, 4, 5}) EXPECT_FALSE(test::ControlShown(box, id)) << id;
    // The placeholder in the text is expected to come back replaced by the product name.
    EXPECT_EQ(L"OrvaneVela2013 问题", test::WindowText(::GetDlgItem(box, IDC_TEXT)));
    ::PostMessageW(box, WM_COMMAND, command, 0);
    EXPECT_EQ(expected, shown.Join());
  }
}

TEST_F(SkinnedBoxTest, OnlyTheSetsButtonsEndTheBox) {
  test::MessageBoxThread shown([] { return Ask(MB_YESNO | MB_ICONINFORMATION); });
  HWND box = test::WaitForMessageBox(test::kSetupCaption);
  ASSERT_TRUE(box);
  EXPECT_TRUE(test::ControlShown(box, IDYES));
  EXPECT_TRUE(test::ControlShown(box, IDNO));
  EXPECT_FALSE(test::ControlShown(box, IDC_MESSAGE_OK));
  // OK is not one of yes/no: the box stays and the next answer counts.
  ::PostMessageW(box, WM_COMMAND, IDC_MESSAGE_OK, 0);
  ::PostMessageW(box, WM_COMMAND, IDNO, 0);
  EXPECT_EQ(IDNO, shown.Join());

  // Closing with IDCLOSE counts as Escape, which in the yes/no set is expected to answer IDNO.
  test::MessageBoxThread closed([] { return Ask(MB_YESNO); });
  box = test::WaitForMessageBox(test::kSetupCaption);
  ASSERT_TRUE(box);
  ::PostMessageW(box, WM_COMMAND, IDCLOSE, 0);
  EXPECT_EQ(IDNO, closed.Join());
}

// The box is all client area, exactly |width| x |height|, its shape cut
// from that same rectangle, and every shown button inside it.
void ExpectWholeBox(HWND box, int width, int height) {
  const SIZE size = WindowSize(box);
  EXPECT_EQ(width, size.cx);
  EXPECT_EQ(height, size.cy);
  RECT client;
  ::GetClientRect(box, &client);
  EXPECT_EQ(width, client.right) << "a system frame takes part of the window";
  EXPECT_EQ(height, client.bottom);
  POINT origin = {0, 0};
  ::ClientToScreen(box, &origin);
  RECT bounds;
  ::GetWindowRect(box, &bounds);
  EXPECT_EQ(bounds.left, origin.x);
  EXPECT_EQ(bounds.top, origin.y);
  // GetWindowRgn copies the window's region into the given one and returns ERROR when the window
  // has none, so the box must have a shape region.
  HRGN region = ::CreateRectRgn(0, 0, 0, 0);
  ASSERT_NE(ERROR, ::GetWindowRgn(box, region));
  RECT shape;
  ::GetRgnBox(region, &shape);
  EXPECT_EQ(0, shape.left);
  EXPECT_EQ(0, shape.top);
  EXPECT_EQ(width, shape.right) << "the rounded shape cuts the right edge off";
  EXPECT_EQ(height, shape.bottom) << "the rounded shape cuts the bottom off";
  // The edge midpoints lie inside the region and the bottom-right pixel lies outside it: the
  // region spans the full rectangle but has rounded corners.
  EXPECT_TRUE(::PtInRegion(region, width - 1, height / 2));
  EXPECT_TRUE(::PtInRegion(region, width / 2, height - 1));
  EXPECT_FALSE(::PtInRegion(region, width - 1, height - 1)) << "a rounded corner";
  ::DeleteObject(region);
  // The prompt's buttons are in the list so the same check serves both dialogs; buttons that are
  // not shown are skipped.
  for (int id : {IDC_MESSAGE_OK, IDC_MESSAGE_CANCEL, IDYES, IDNO, IDABORT, IDRETRY, IDIGNORE,
                 IDC_CONTINUE, IDCANCEL}) {
    if (!test::ControlShown(box, id)) continue;
    const RECT button = ControlRect(box, id);
    EXPECT_GE(button.left, 0) << id;
    EXPECT_GE(button.top, 0) << id;
    EXPECT_LE(button.right, client.right) << id;
    EXPECT_LE(button.bottom, client.bottom) << id;
  }
}

// MB_ABORTRETRYIGNORE shows three buttons. Their right edges are expected 8 scaled pixels apart
// from each other and from the box's right edge, and their bottoms 6 above the box's bottom.
TEST_F(SkinnedBoxTest, ShortTextsGetTheSmallBoxLongOnesGrowAndButtonsSitBottomRight) {
  test::MessageBoxThread short_box([] { return Ask(MB_ABORTRETRYIGNORE); });
  HWND box = test::WaitForMessageBox(test::kSetupCaption);
  ASSERT_TRUE(box);
  ExpectWholeBox(box, ScaleX(340), ScaleY(150));
  RECT client;
  ::GetClientRect(box, &client);
  SIZE size = {client.right, client.bottom};
  const RECT ignore = ControlRect(box, 5);
  const RECT retry = ControlRect(box, 4);
  const RECT abort = ControlRect(box, 3);
  EXPECT_EQ(size.cx - ScaleX(8), ignore.right);
  EXPECT_EQ(size.cy - ScaleY(6), ignore.bottom);
  EXPECT_EQ(ignore.left - ScaleX(8), retry.right);
  EXPECT_EQ(retry.left - ScaleX(8), abort.right);
  ::PostMessageW(box, WM_COMMAND, IDOK, 0);  // Enter retries in this set
  EXPECT_EQ(IDRETRY, short_box.Join());

  std::wstring long_text;
  // Six lines, each ending in a newline, leave a seventh, empty line.
  for (int line = 0; line < 6; ++line) long_text += L"第" + std::to_wstring(line) + L"行\n";
  test::MessageBoxThread long_box([&long_text] { return Ask(MB_OK, long_text); });
  box = test::WaitForMessageBox(test::kSetupCaption);
  ASSERT_TRUE(box);
  // Seven lines (the last one empty) of 18 pixels and the frame around them.
  ExpectWholeBox(box, ScaleX(340), ScaleY(7 * 18 + 96));
  EXPECT_EQ(ScaleY(7 * 18 + 96) - ScaleY(6), ControlRect(box, IDC_MESSAGE_OK).bottom);
  EXPECT_EQ(ScaleX(340) - ScaleX(8), ControlRect(box, IDC_MESSAGE_OK).right);
  ::PostMessageW(box, WM_COMMAND, IDCANCEL, 0);  // Escape in set 0 is OK
  EXPECT_EQ(IDOK, long_box.Join());
}

// Enter and Escape as the dialog manager receives them from the keyboard
// (a key-down in the box's queue), for every button set.
TEST_F(SkinnedBoxTest, EnterAndEscapeGiveEachSetsResult) {
  // Expected Enter and Escape results per type; set 0 answers both with IDOK.
  struct Case {
    UINT set;
    int enter, escape;
  };
  const Case cases[] = {{0, IDOK, IDOK},       {1, IDOK, IDCANCEL},   {2, IDRETRY, IDABORT},
                        {3, IDYES, IDCANCEL},  {4, IDYES, IDNO},      {5, IDRETRY, IDCANCEL},
                        {9, IDOK, IDCANCEL}};
  for (const Case& c : cases) {
    // Scan codes 28 and 1 belong to the Return and Escape keys. The key-down lparam carries the
    // scan code in bits 16 to 23 and a repeat count of 1, and the key-up also sets the
    // previous-state and transition bits (0xC0000000).
    for (const auto& [key, scan, expected] :
         {std::tuple{VK_RETURN, 28, c.enter}, std::tuple{VK_ESCAPE, 1, c.escape}}) {
      // A new box for each key, so each answer comes from a box that has received nothing else.
      test::MessageBoxThread shown([&c] { return Ask(c.set | MB_ICONINFORMATION); });
      HWND box = test::WaitForMessageBox(test::kSetupCaption);
      ASSERT_TRUE(box) << c.set;
      ::PostMessageW(box, WM_KEYDOWN, key, (scan << 16) | 1);
      ::PostMessageW(box, WM_KEYUP, key, (scan << 16) | 0xC0000001);
      // A key the box ignores leaves it open: close it so the test goes on.
      test::WaitUntil([box] { return !::IsWindow(box); }, 2000);
      if (::IsWindow(box)) ::PostMessageW(box, WM_COMMAND, IDCLOSE, 0);
      EXPECT_EQ(expected, shown.Join()) << "set " << c.set << " key " << key;
    }
  }
}

// The install-file error is expected to show OK only, together with the feedback link checked
// below.
TEST_F(SkinnedBoxTest, InstallFileErrorShowsItsFeedbackLink) {
  test::MessageBoxThread shown([] { return ShowInstallFileError(nullptr); });
  HWND box = test::WaitForMessageBox(test::kSetupCaption);
  ASSERT_TRUE(box);
  EXPECT_TRUE(test::ControlShown(box, IDC_LINK));
  EXPECT_EQ(L"反馈问题", test::WindowText(::GetDlgItem(box, IDC_LINK)));
  EXPECT_TRUE(test::ControlShown(box, IDC_MESSAGE_OK));
  EXPECT_FALSE(test::ControlShown(box, IDC_MESSAGE_CANCEL));
  ::PostMessageW(box, WM_COMMAND, IDC_MESSAGE_OK, 0);
  EXPECT_EQ(IDOK, shown.Join());
}

// The disk-cleanup link starts the system's own tool: a program of that
// name in the current folder, where a bare name is looked for first, never
// runs (its marker would name it).
TEST_F(SkinnedBoxTest, TheCleanupLinkStartsTheSystemsToolOnly) {
  // A copy of a sample program that leaves a marker when it runs is planted under the tool's name,
  // and that folder is made current.
  test::ScopedTempDir planted;
  ASSERT_TRUE(::CopyFileW(test::SampleProductPath(L"out/sample_orvanedl/Orvanedl.exe").c_str(),
                          base::JoinPath(planted.path(), L"cleanmgr.exe").c_str(), FALSE));
  wchar_t previous[MAX_PATH] = {};
  ::GetCurrentDirectoryW(MAX_PATH, previous);
  ASSERT_TRUE(::SetCurrentDirectoryW(planted.path().c_str()));

  // The box runs on its own thread while this one clicks the link with a synchronous WM_COMMAND,
  // so the start attempt is over before OK is posted.
  test::MessageBoxThread shown([] {
    return SkinMessageBox(L"磁盘空间不足", L"[ProductName] 安装向导", nullptr, MB_OK,
                          MessageBoxLink{L"清理磁盘", L"cleanmgr.exe"});
  });
  HWND box = test::WaitForMessageBox(test::kSetupCaption);
  ASSERT_TRUE(box);
  ASSERT_TRUE(test::ControlShown(box, IDC_LINK));
  ::SendMessageW(box, WM_COMMAND, MAKEWPARAM(IDC_LINK, STN_CLICKED),
                 reinterpret_cast<LPARAM>(::GetDlgItem(box, IDC_LINK)));
  ::PostMessageW(box, WM_COMMAND, IDC_MESSAGE_OK, 0);
  EXPECT_EQ(IDOK, shown.Join());
  ::SetCurrentDirectoryW(previous);
  // An empty marker shows the planted copy never ran; whether the system tool itself started is
  // not checked.
  EXPECT_EQ("", test::SampleMarker(L"cleanmgr.exe"))
      << "the cleanmgr.exe of the current folder was started";
}

// IDC_CONTINUE and IDCLOSE are expected to give 1 and 2, the values of IDOK and IDCANCEL.
TEST_F(SkinnedBoxTest, ContinuePromptAnswersContinueOrCancel) {
  for (const auto& [command, expected] :
       {std::pair{IDC_CONTINUE, IDOK}, std::pair{IDCLOSE, IDCANCEL}}) {
    test::MessageBoxThread shown(
        [] { return SkinContinuePrompt(L"请关闭[ProductName]后点击「继续」。"); });
    HWND prompt = test::WaitForMessageBox(test::kSetupCaption);
    ASSERT_TRUE(prompt);
    // Unscaled 355 x 150, unlike the message box, whose size is scaled.
    ExpectWholeBox(prompt, 355, 150);
    EXPECT_EQ(355 - 8, ControlRect(prompt, IDCANCEL).right);
    EXPECT_EQ(150 - 6, ControlRect(prompt, IDCANCEL).bottom);
    EXPECT_EQ(reinterpret_cast<LRESULT>(SkinResources::GetInstance()->small_icon()),
              ::SendMessageW(prompt, WM_GETICON, ICON_SMALL, 0));
    EXPECT_EQ(reinterpret_cast<LRESULT>(SkinResources::GetInstance()->big_icon()),
              ::SendMessageW(prompt, WM_GETICON, ICON_BIG, 0));
    EXPECT_EQ(L"继续(&O)", test::WindowText(::GetDlgItem(prompt, IDC_CONTINUE)));
    EXPECT_NE(std::wstring::npos,
              test::WindowText(::GetDlgItem(prompt, IDC_TEXT)).find(L"OrvaneVela2013"));
    ::PostMessageW(prompt, WM_COMMAND, command, 0);
    EXPECT_EQ(expected, shown.Join());
  }
}

// A page skinned on this thread that paints over and over while two other
// threads skin, answer and unskin message boxes of their own: the skin's
// registry is shared by all of them.
INT_PTR CALLBACK PageProc(HWND page, UINT message, WPARAM, LPARAM) {
  // A page sized to 540 x 400 scaled pixels, with the plain skin and the standard button painter;
  // its skin is detached in WM_DESTROY.
  if (message == WM_INITDIALOG) {
    ::SetWindowPos(page, nullptr, 0, 0, ScaleX(540), ScaleY(400), SWP_NOMOVE | SWP_NOZORDER);
    AttachPlainSkin(page, nullptr);
    UseStandardButtonPainter(page);
    return TRUE;
  }
  if (message == WM_DESTROY) DetachSkin(page);
  return FALSE;
}

// #32770 is the system dialog class. Every visible dialog among the thread's windows is posted
// IDNO, and returning TRUE keeps the enumeration going.
BOOL CALLBACK AnswerNo(HWND window, LPARAM) {
  wchar_t class_name[16] = {};
  ::GetClassNameW(window, class_name, 16);
  if (lstrcmpW(class_name, L"#32770") == 0 && ::IsWindowVisible(window))
    ::PostMessageW(window, WM_COMMAND, IDNO, 0);
  return TRUE;
}

// Answers the boxes of the thread it runs on: a thread timer fires inside
// the box's modal loop.
void CALLBACK AnswerThreadsBox(HWND, UINT, UINT_PTR, DWORD) {
  ::EnumThreadWindows(::GetCurrentThreadId(), AnswerNo, 0);
}

// The page lives on the test thread, while two worker threads each show six yes/no boxes in turn,
// answered by a 30 ms timer of their own. Three threads therefore use the skin at once.
TEST_F(SkinnedBoxTest, BoxesFromTwoThreadsWhileAPageRepaints) {
  HWND page = ::CreateDialogParamW(::GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDD_LICENSE),
                                   nullptr, PageProc, 0);
  ASSERT_NE(nullptr, page);
  ::ShowWindow(page, SW_SHOWNOACTIVATE);
  constexpr int kBoxesPerThread = 6;
  std::atomic<int> answered{0};
  std::atomic<int> finished{0};
  auto ask_many = [&] {
    // With a null window this is a thread timer. Its WM_TIMER is dispatched by the modal loop of
    // whichever box the thread is showing, which calls AnswerThreadsBox.
    const UINT_PTR timer = ::SetTimer(nullptr, 0, 30, AnswerThreadsBox);
    for (int i = 0; i < kBoxesPerThread; ++i) {
      if (SkinMessageBox(L"问题", L"线程 [ProductName]", nullptr, MB_YESNO) == IDNO) ++answered;
    }
    ::KillTimer(nullptr, timer);
    ++finished;
  };
  std::thread first(ask_many);
  std::thread second(ask_many);
  HWND next = ::GetDlgItem(page, IDC_NEXT);
  // Until both workers are done, the page is repainted at once, its Next button gets a mouse move,
  // and this thread's queue is drained so the page keeps processing messages.
  while (finished < 2) {
    ::RedrawWindow(page, nullptr, nullptr,
                   RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    ::SendMessageW(next, WM_MOUSEMOVE, 0, MAKELPARAM(2, 2));
    MSG message;
    while (::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) ::DispatchMessageW(&message);
  }
  first.join();
  second.join();
  // Every box must have been answered with IDNO.
  EXPECT_EQ(2 * kBoxesPerThread, answered.load());
  // The page's back buffer must survive the other threads attaching and detaching their boxes.
  EXPECT_NE(nullptr, SkinBackBuffer(page)) << "the page stays skinned";
  // The Next button still has the owner-draw type the standard button painter gives it.
  EXPECT_EQ(BS_OWNERDRAW, ::GetWindowLongPtrW(next, GWL_STYLE) & BS_TYPEMASK);
  ::DestroyWindow(page);
  // After DestroyWindow, the skin detached in the page's WM_DESTROY leaves no back buffer behind.
  EXPECT_EQ(nullptr, SkinBackBuffer(page));
}

}  // namespace
}  // namespace ui
