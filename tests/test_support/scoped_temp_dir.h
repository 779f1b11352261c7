#ifndef TESTS_TEST_SUPPORT_SCOPED_TEMP_DIR_H_
#define TESTS_TEST_SUPPORT_SCOPED_TEMP_DIR_H_

#include <string>

namespace test {

// A fresh, empty folder for one test, removed with everything in it at the
// end of the scope.
class ScopedTempDir {
 public:
  ScopedTempDir();
  ~ScopedTempDir();
  ScopedTempDir(const ScopedTempDir&) = delete;
  ScopedTempDir& operator=(const ScopedTempDir&) = delete;

  const std::wstring& path() const { return path_; }

 private:
  std::wstring path_;
};

}  // namespace test

#endif  // TESTS_TEST_SUPPORT_SCOPED_TEMP_DIR_H_
