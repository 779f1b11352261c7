#ifndef TESTS_TEST_SUPPORT_MESSAGE_BOX_WIN_H_
#define TESTS_TEST_SUPPORT_MESSAGE_BOX_WIN_H_

#include <windows.h>

#include <atomic>
#include <functional>
#include <string>

#include "tests/test_support/task_thread_win.h"

namespace test {

// Message boxes met as the user meets them: found on screen by their
// caption, read from their controls, answered with the command a button or
// key sends. The system box and the setup's skinned box are both dialog
// windows ("#32770"), so everything here serves both.
//
// Threads: a box blocks the thread that shows it, so the code that asks
// runs on another thread (test::TaskThread, MessageBoxThread, RunAndAnswer)
// while the test's thread looks and answers. Only boxes of this process
// count.

// The caption of the setup's questions, with the product's name.
inline constexpr wchar_t kSetupCaption[] = L"OrvaneVela2013 安装向导";

// What AnswerMessageBox returns when no box was asked.
inline constexpr wchar_t kNoMessageBox[] = L"<no message box>";

// The visible box of this process titled |caption|, waited for up to 10 s;
// null when none appeared, or as soon as |done| (if given) is true with
// none on screen: the code under test finished without asking.
HWND WaitForMessageBox(const wchar_t* caption, const std::atomic<bool>* done = nullptr);

// The whole text of |window|: a box's caption, a control's label.
std::wstring WindowText(HWND window);

// The message of a system message box: its (last) static control that has
// a text. The skinned box's message is control IDC_TEXT.
std::wstring MessageBoxText(HWND box);

// Whether control |id| of |box| exists and is shown.
bool ControlShown(HWND box, int id);

// Waits for the box titled |caption| (as WaitForMessageBox), returns its
// message and answers it with |button| (IDOK, IDYES, IDRETRY, ...); returns
// once the box is gone, so a following call finds the next one.
// kNoMessageBox when none was asked.
std::wstring AnswerMessageBox(const wchar_t* caption, int button = IDOK,
                              const std::atomic<bool>* done = nullptr);

// Runs |run| on a test::TaskThread while this thread answers its box
// titled |caption| with |button|; returns when |run| has returned, with the
// box's message, or kNoMessageBox when |run| finished without asking.
std::wstring RunAndAnswer(std::function<void()> run, const wchar_t* caption = kSetupCaption,
                          int button = IDOK);

// Shows a box with |show| on a test::TaskThread, for tests of the box
// itself; Join() waits until it is answered and returns what |show|
// returned (once). A box still open at the end of the scope is escaped, as
// TaskThread does.
class MessageBoxThread {
 public:
  explicit MessageBoxThread(std::function<int()> show);
  MessageBoxThread(const MessageBoxThread&) = delete;
  MessageBoxThread& operator=(const MessageBoxThread&) = delete;

  int Join();

 private:
  std::atomic<int> result_{-1};
  TaskThread thread_;
};

}  // namespace test

#endif  // TESTS_TEST_SUPPORT_MESSAGE_BOX_WIN_H_
