#ifndef TESTS_TEST_SUPPORT_MESSAGE_BOX_WIN_H_
#define TESTS_TEST_SUPPORT_MESSAGE_BOX_WIN_H_

#include <windows.h>

#include <atomic>
#include <string>

namespace test {

// Waits up to 10 s for a system message box titled |caption| to appear,
// returns its text and answers it with |button| (IDOK, IDYES, IDRETRY, ...).
// "<no message box>" when none appeared, or when |done| (if given) turned
// true without one: the code under test finished without asking.
std::wstring AnswerMessageBox(const wchar_t* caption, int button = IDOK,
                              const std::atomic<bool>* done = nullptr);

// The caption of the setup's questions, with the product's name.
inline constexpr wchar_t kSetupCaption[] = L"OrvaneVela2013 安装向导";

}  // namespace test

#endif  // TESTS_TEST_SUPPORT_MESSAGE_BOX_WIN_H_
