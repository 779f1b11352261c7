/*
 * Routes log lines into the live ScopedLogCapture through a global pointer: the constructor
 * installs a static handler that appends under the capture's mutex, and the destructor removes it.
 */
#include "tests/test_support/log_capture.h"

#include "base/logging.h"

namespace test {

namespace {
// A second capture would replace this pointer, and either one's destruction clears it for both.
ScopedLogCapture* g_capture = nullptr;
}  // namespace

ScopedLogCapture::ScopedLogCapture() {
  g_capture = this;
  logging::SetLogMessageHandler(&ScopedLogCapture::Capture);
}

ScopedLogCapture::~ScopedLogCapture() {
  logging::SetLogMessageHandler(nullptr);
  g_capture = nullptr;
}

// Returns a copy taken under the lock, so callers can iterate while other threads keep logging.
std::vector<std::string> ScopedLogCapture::lines() const {
  std::lock_guard<std::mutex> guard(lock_);
  return lines_;
}

int ScopedLogCapture::CountLinesWith(const std::vector<std::string>& parts) const {
  return test::CountLinesWith(lines(), parts);
}

bool ScopedLogCapture::Capture(int, const char*, int, size_t,
                               const std::string& text) {
  ScopedLogCapture* capture = g_capture;
  // With no capture registered the line is reported as not taken.
  if (!capture) return false;
  std::lock_guard<std::mutex> guard(capture->lock_);
  capture->lines_.push_back(text);
  return true;
}

int CountLinesWith(const std::vector<std::string>& lines,
                   const std::vector<std::string>& parts) {
  int count = 0;
  for (const std::string& line : lines) {
    bool all = true;
    // Example: parts {"copy", "failed"} counts "copy of a.txt failed" but not "copy done"; an
    // empty parts list counts every line.
    for (const std::string& part : parts) all &= line.find(part) != std::string::npos;
    count += all ? 1 : 0;
  }
  return count;
}

}  // namespace test
