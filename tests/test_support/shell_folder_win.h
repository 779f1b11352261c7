#ifndef TESTS_TEST_SUPPORT_SHELL_FOLDER_WIN_H_
#define TESTS_TEST_SUPPORT_SHELL_FOLDER_WIN_H_

#include <string>

namespace test {

// The folder the system keeps for |csidl| (CSIDL_APPDATA, CSIDL_SYSTEM, ...)
// as this process sees it, created when missing as the shell does for a
// program that asks for it. Asked of the shell directly, apart from the
// setup's own lookup, so that a test compares where the setup put
// something with where the system says it belongs. A failure is a test
// failure (non-fatal), and the path is then empty. Any thread.
std::wstring ShellFolder(int csidl);

}  // namespace test

#endif  // TESTS_TEST_SUPPORT_SHELL_FOLDER_WIN_H_
