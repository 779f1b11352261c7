#ifndef TESTS_TEST_SUPPORT_SCOPED_PROGRAM_WIN_H_
#define TESTS_TEST_SUPPORT_SCOPED_PROGRAM_WIN_H_

#include <windows.h>

#include <string>

#include "base/scoped_handle_win.h"

namespace test {

// A copy of a sample client of the build (a Unix path, reached through
// drive Z:) placed at |path| and started with |arguments|; terminated at
// the end of the scope if it still runs. The constructor waits (up to a
// minute) until the client has created its own window, so that messages
// posted to the windows of its process reach it: a process just created
// has none yet, and its "Default IME" window is not the client's.
class ScopedProgram {
 public:
  ScopedProgram(const char* built_program, const std::wstring& path,
                const std::wstring& arguments = std::wstring());
  ~ScopedProgram();
  ScopedProgram(const ScopedProgram&) = delete;
  ScopedProgram& operator=(const ScopedProgram&) = delete;

  // Whether the program was started and its window appeared.
  bool started() const { return process_.IsValid() && window_seen_; }
  DWORD id() const { return id_; }
  // Whether the program has ended, waiting up to |wait_ms| for it.
  bool HasExited(DWORD wait_ms = 0) const;

 private:
  base::ScopedHandle process_;
  DWORD id_ = 0;
  bool window_seen_ = false;
};

// A Unix path of the build as this process reaches it (drive Z:).
std::wstring BuildPath(const char* unix_path);

}  // namespace test

#endif  // TESTS_TEST_SUPPORT_SCOPED_PROGRAM_WIN_H_
