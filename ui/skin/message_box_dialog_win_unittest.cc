// The skinned message box and continue prompt with the skin loaded: shown
// on a thread of their own, answered with the commands keys and buttons
// send.

#include <windows.h>

#include <atomic>
#include <functional>
#include <string>
#include <thread>

#include "base/at_exit.h"
#include "gtest/gtest.h"
#include "resources/resource_ids.h"
#include "ui/skin/dpi.h"
#include "ui/skin/skin_resources.h"
#include "ui/skin/skin_util.h"

namespace ui {
namespace {

constexpr wchar_t kCaption[] = L"OrvaneVela2013 安装向导";

class SkinnedBoxTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(SkinResources::GetInstance()->StartGdiPlus());
    ASSERT_TRUE(SkinResources::GetInstance()->Load(::GetModuleHandleW(nullptr)));
  }
  base::AtExitManager exit_manager_;
};

// Shows a box on a thread of its own and hands back its result.
class BoxThread {
 public:
  explicit BoxThread(std::function<int()> show)
      : thread_([this, show] { result_ = show(); }) {}
  ~BoxThread() {
    if (thread_.joinable()) thread_.join();
  }
  int Join() {
    thread_.join();
    return result_;
  }

 private:
  std::atomic<int> result_{-1};
  std::thread thread_;
};

HWND WaitForBox() {
  for (int i = 0; i < 500; ++i) {
    HWND box = ::FindWindowW(L"#32770", kCaption);
    if (box && ::IsWindowVisible(box)) return box;
    ::Sleep(20);
  }
  return nullptr;
}

std::wstring Text(HWND window) {
  wchar_t text[1024] = {};
  ::GetWindowTextW(window, text, 1024);
  return text;
}

bool Shown(HWND box, int id) {
  HWND control = ::GetDlgItem(box, id);
  return control && ::IsWindowVisible(control);
}

SIZE WindowSize(HWND window) {
  RECT rect;
  ::GetWindowRect(window, &rect);
  return {rect.right - rect.left, rect.bottom - rect.top};
}

// The rectangle of |id| in the client coordinates of |box|.
RECT ControlRect(HWND box, int id) {
  RECT rect;
  ::GetWindowRect(::GetDlgItem(box, id), &rect);
  ::MapWindowPoints(nullptr, box, reinterpret_cast<POINT*>(&rect), 2);
  return rect;
}

int Ask(UINT type, const std::wstring& text = L"[ProductName] 问题") {
  return SkinMessageBox(text, L"[ProductName] 安装向导", nullptr, type);
}

TEST_F(SkinnedBoxTest, ContinueSetRenamesItsButtonsEnterContinuesEscapeCancels) {
  for (const auto& [command, expected] : {std::pair{IDOK, 1}, std::pair{IDCANCEL, 2}}) {
    BoxThread shown([] { return Ask(9); });
    HWND box = WaitForBox();
    ASSERT_TRUE(box);
    EXPECT_EQ(L"继续(&C)", Text(::GetDlgItem(box, IDC_MESSAGE_OK)));
    EXPECT_EQ(L"取消", Text(::GetDlgItem(box, IDC_MESSAGE_CANCEL)));
    for (int id : {6, 7, 3, 4, 5}) EXPECT_FALSE(Shown(box, id)) << id;
    EXPECT_EQ(L"OrvaneVela2013 问题", Text(::GetDlgItem(box, IDC_TEXT)));
    ::PostMessageW(box, WM_COMMAND, command, 0);
    EXPECT_EQ(expected, shown.Join());
  }
}

TEST_F(SkinnedBoxTest, OnlyTheSetsButtonsEndTheBox) {
  BoxThread shown([] { return Ask(MB_YESNO | MB_ICONINFORMATION); });
  HWND box = WaitForBox();
  ASSERT_TRUE(box);
  EXPECT_TRUE(Shown(box, IDYES));
  EXPECT_TRUE(Shown(box, IDNO));
  EXPECT_FALSE(Shown(box, IDC_MESSAGE_OK));
  // OK is not one of yes/no: the box stays and the next answer counts.
  ::PostMessageW(box, WM_COMMAND, IDC_MESSAGE_OK, 0);
  ::PostMessageW(box, WM_COMMAND, IDNO, 0);
  EXPECT_EQ(IDNO, shown.Join());

  BoxThread closed([] { return Ask(MB_YESNO); });
  box = WaitForBox();
  ASSERT_TRUE(box);
  ::PostMessageW(box, WM_COMMAND, IDCLOSE, 0);
  EXPECT_EQ(IDNO, closed.Join());
}

TEST_F(SkinnedBoxTest, ShortTextsGetTheSmallBoxLongOnesGrowAndButtonsSitBottomRight) {
  BoxThread short_box([] { return Ask(MB_ABORTRETRYIGNORE); });
  HWND box = WaitForBox();
  ASSERT_TRUE(box);
  SIZE size = WindowSize(box);
  EXPECT_EQ(ScaleX(340), size.cx);
  EXPECT_EQ(ScaleY(150), size.cy);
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
  for (int line = 0; line < 6; ++line) long_text += L"第" + std::to_wstring(line) + L"行\n";
  BoxThread long_box([&long_text] { return Ask(MB_OK, long_text); });
  box = WaitForBox();
  ASSERT_TRUE(box);
  size = WindowSize(box);
  EXPECT_EQ(ScaleX(340), size.cx);
  // Seven lines (the last one empty) of 18 pixels and the frame around them.
  EXPECT_EQ(ScaleY(7 * 18 + 96), size.cy);
  EXPECT_EQ(size.cy - ScaleY(6), ControlRect(box, IDC_MESSAGE_OK).bottom);
  ::PostMessageW(box, WM_COMMAND, IDCANCEL, 0);  // Escape in set 0 is OK
  EXPECT_EQ(IDOK, long_box.Join());
}

TEST_F(SkinnedBoxTest, InstallFileErrorShowsItsFeedbackLink) {
  BoxThread shown([] { return ShowInstallFileError(nullptr); });
  HWND box = WaitForBox();
  ASSERT_TRUE(box);
  EXPECT_TRUE(Shown(box, IDC_LINK));
  EXPECT_EQ(L"反馈问题", Text(::GetDlgItem(box, IDC_LINK)));
  EXPECT_TRUE(Shown(box, IDC_MESSAGE_OK));
  EXPECT_FALSE(Shown(box, IDC_MESSAGE_CANCEL));
  ::PostMessageW(box, WM_COMMAND, IDC_MESSAGE_OK, 0);
  EXPECT_EQ(IDOK, shown.Join());
}

TEST_F(SkinnedBoxTest, ContinuePromptAnswersContinueOrCancel) {
  for (const auto& [command, expected] :
       {std::pair{IDC_CONTINUE, IDOK}, std::pair{IDCLOSE, IDCANCEL}}) {
    BoxThread shown([] { return SkinContinuePrompt(L"请关闭[ProductName]后点击「继续」。"); });
    HWND prompt = WaitForBox();
    ASSERT_TRUE(prompt);
    EXPECT_EQ(355, WindowSize(prompt).cx);
    EXPECT_EQ(150, WindowSize(prompt).cy);
    EXPECT_EQ(L"继续(&O)", Text(::GetDlgItem(prompt, IDC_CONTINUE)));
    EXPECT_NE(std::wstring::npos,
              Text(::GetDlgItem(prompt, IDC_TEXT)).find(L"OrvaneVela2013"));
    ::PostMessageW(prompt, WM_COMMAND, command, 0);
    EXPECT_EQ(expected, shown.Join());
  }
}

}  // namespace
}  // namespace ui
