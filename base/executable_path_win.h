#ifndef BASE_EXECUTABLE_PATH_WIN_H_
#define BASE_EXECUTABLE_PATH_WIN_H_

#include <string>

namespace base {

// The full path of this process's executable, however long; empty when the
// system cannot tell. Any thread.
std::wstring ExecutablePath();

}  // namespace base

#endif  // BASE_EXECUTABLE_PATH_WIN_H_
