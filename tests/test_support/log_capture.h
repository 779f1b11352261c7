#ifndef TESTS_TEST_SUPPORT_LOG_CAPTURE_H_
#define TESTS_TEST_SUPPORT_LOG_CAPTURE_H_

#include <mutex>
#include <string>
#include <vector>

namespace test {

// Takes every formatted log line for as long as it lives (from any thread)
// instead of letting it reach the file or standard error. One at a time.
class ScopedLogCapture {
 public:
  ScopedLogCapture();
  ~ScopedLogCapture();
  ScopedLogCapture(const ScopedLogCapture&) = delete;
  ScopedLogCapture& operator=(const ScopedLogCapture&) = delete;

  std::vector<std::string> lines() const;
  // How many lines contain every one of |parts|.
  int CountLinesWith(const std::vector<std::string>& parts) const;

 private:
  static bool Capture(int severity, const char* file, int line,
                      size_t message_start, const std::string& text);

  mutable std::mutex lock_;
  std::vector<std::string> lines_;
};

// How many of |lines| contain every one of |parts|.
int CountLinesWith(const std::vector<std::string>& lines,
                   const std::vector<std::string>& parts);

}  // namespace test

#endif  // TESTS_TEST_SUPPORT_LOG_CAPTURE_H_
