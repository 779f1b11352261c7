#ifndef TESTS_TEST_SUPPORT_SCOPED_PROGRAM_WIN_H_
#define TESTS_TEST_SUPPORT_SCOPED_PROGRAM_WIN_H_

#include <windows.h>

#include <string>

#include "base/scoped_handle_win.h"

namespace test {

// A copy of a program of the build (a Unix path, reached through drive Z:)
// placed at |path| and started with |arguments|; terminated at the end of
// the scope if it still runs. Waits until the program has a top-level
// window, so that messages posted to its windows arrive.
class ScopedProgram {
 public:
  ScopedProgram(const char* built_program, const std::wstring& path,
                const std::wstring& arguments = std::wstring());
  ~ScopedProgram();
  ScopedProgram(const ScopedProgram&) = delete;
  ScopedProgram& operator=(const ScopedProgram&) = delete;

  bool started() const { return process_.IsValid(); }
  DWORD id() const { return id_; }
  // Whether the program has ended, waiting up to |wait_ms| for it.
  bool HasExited(DWORD wait_ms = 0) const;

 private:
  base::ScopedHandle process_;
  DWORD id_ = 0;
};

// A Unix path of the build as this process reaches it (drive Z:).
std::wstring BuildPath(const char* unix_path);

}  // namespace test

#endif  // TESTS_TEST_SUPPORT_SCOPED_PROGRAM_WIN_H_
