// The removal report on a real TCP connection: a listener of the test's own
// on the report port of 127.0.0.1, where the test build sends its reports.

#include "uninstall/uninstall_upload_result.h"

#include <winsock2.h>
#include <windows.h>

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "base/at_exit.h"
#include "gtest/gtest.h"
#include "setup/setup_context.h"
#include "tests/test_support/log_capture.h"
#include "tests/test_support/run_task.h"

namespace uninstall {
namespace {

// Accepts connections on 127.0.0.1:443, reads each request up to its
// blank line and answers |answer|. Stop() takes whatever connection is
// still waiting before it returns, so a report sent before Stop() is never
// missed.
class ReportListener {
 public:
  // listening_ stays false when bind or listen fails (port taken), so no thread starts and each
  // test stops at its listening() assertion; started_ lets the destructor undo only a Winsock
  // start that succeeded.
  explicit ReportListener(std::string answer) : answer_(std::move(answer)) {
    WSADATA data;
    started_ = ::WSAStartup(MAKEWORD(2, 2), &data) == 0;
    socket_ = ::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    // Lets a later test bind port 443 again right after an earlier listener closed it.
    BOOL reuse = TRUE;
    ::setsockopt(socket_, SOL_SOCKET, SO_REUSEADDR,
                 reinterpret_cast<const char*>(&reuse), sizeof(reuse));
    sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_port = ::htons(443);
    address.sin_addr.s_addr = ::htonl(INADDR_LOOPBACK);
    listening_ =
        ::bind(socket_, reinterpret_cast<sockaddr*>(&address),
               sizeof(address)) == 0 &&
        ::listen(socket_, 8) == 0;
    if (listening_) thread_ = std::thread([this] { Loop(); });
  }

  // Stop joins the thread before the socket it selects on is closed.
  ~ReportListener() {
    Stop();
    if (socket_ != INVALID_SOCKET) ::closesocket(socket_);
    if (started_) ::WSACleanup();
  }

  bool listening() const { return listening_; }

  // Safe to call twice (a test, then the destructor): the second call finds no joinable thread and
  // returns the same list.
  std::vector<std::string> Stop() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
    std::lock_guard<std::mutex> lock(mutex_);
    return requests_;
  }

 private:
  // Waits up to |timeout_ms| for a connection; serves it.
  bool ServeOne(long timeout_ms) {
    fd_set readable;
    FD_ZERO(&readable);
    FD_SET(socket_, &readable);
    // The second field is microseconds: 50 ms becomes 50000, and 0 makes select a poll.
    timeval timeout = {0, timeout_ms * 1000};
    // Winsock ignores select's first argument; 1 means the listening socket has a connection
    // waiting.
    if (::select(0, &readable, nullptr, nullptr, &timeout) != 1) return false;
    SOCKET client = ::accept(socket_, nullptr, nullptr);
    if (client == INVALID_SOCKET) return false;
    std::string request;
    char buffer[1024];
    // Reads until the blank line that ends the headers; a closed or failed read keeps what arrived
    // and still records it.
    while (request.find("\r\n\r\n") == std::string::npos) {
      const int got = ::recv(client, buffer, sizeof(buffer), 0);
      if (got <= 0) break;
      request.append(buffer, got);
    }
    ::send(client, answer_.data(), static_cast<int>(answer_.size()), 0);
    ::closesocket(client);
    // requests_ is shared with Stop on the test thread.
    std::lock_guard<std::mutex> lock(mutex_);
    requests_.push_back(request);
    return true;
  }

  // Polls every 50 ms while running, then drains connections already waiting with zero-timeout
  // selects until none is left.
  void Loop() {
    while (!stop_) ServeOne(50);
    while (ServeOne(0)) {
    }
  }

  const std::string answer_;
  bool started_ = false;
  bool listening_ = false;
  SOCKET socket_ = INVALID_SOCKET;
  // Written by the test thread and read by the loop thread.
  std::atomic<bool> stop_{false};
  std::thread thread_;
  std::mutex mutex_;
  std::vector<std::string> requests_;
};

// The system's version as its registry records it ("6.1" -> "601"), read
// independently of the task's own query.
std::string RecordedOsCode() {
  HKEY key = nullptr;
  wchar_t value[32] = {};
  // One wchar_t is held back so the zeroed buffer stays terminated for swscanf even when the value
  // fills the rest.
  DWORD size = sizeof(value) - sizeof(wchar_t);
  if (::RegOpenKeyExW(HKEY_LOCAL_MACHINE,
                      L"Software\\Microsoft\\Windows NT\\CurrentVersion", 0,
                      KEY_QUERY_VALUE, &key) != ERROR_SUCCESS)
    return std::string();
  ::RegQueryValueExW(key, L"CurrentVersion", nullptr, nullptr,
                     reinterpret_cast<BYTE*>(value), &size);
  ::RegCloseKey(key);
  unsigned major = 0, minor = 0;
  // A failed open or query leaves the value empty, so parsing fails and the empty result trips the
  // test's assertion; "6.1" gives 6 * 100 + 1 = 601.
  if (swscanf(value, L"%u.%u", &major, &minor) != 2) return std::string();
  return std::to_string(major * 100 + minor);
}

class UninstallUploadResultTest : public testing::Test {
 protected:
  base::AtExitManager exit_manager_;
};

TEST_F(UninstallUploadResultTest, ListenerReceivesTheRemovalReport) {
  // Read from the registry so the expected code does not come from the task's own GetVersionEx
  // call.
  const std::string os_code = RecordedOsCode();
  ASSERT_FALSE(os_code.empty());
  setup::SetupContext::SetWString("PreviousVersion", L"1.2.3.4");
  ReportListener listener("RESULT: 1");
  ASSERT_TRUE(listener.listening()) << ::WSAGetLastError();

  test::RunTask("UninstallUploadResult");

  const std::vector<std::string> requests = listener.Stop();
  // An accepted answer must end the attempts after the first request.
  ASSERT_EQ(1u, requests.size()) << "success ends the attempts";
  // The whole request is fixed except the COMM line's leading version and OS code, taken from the
  // context and the registry.
  EXPECT_EQ("GET Upload_Data\r\nVERSION: 1 \r\nMODULE_ID: 617 \r\nCOMM: "
            "1.2.3.4," + os_code + ",0.0.0,0,5,1,2\r\n"
            "User-Agent: Mozilla/4.0 (compatible; MSIE 5.00; Windows Xp)\r\n"
            "Host: 127.0.0.1:443\r\nCache-Control: no-cache\r\n\r\n",
            requests[0]);
}

TEST_F(UninstallUploadResultTest, RefusedReportIsSentThreeTimes) {
  setup::SetupContext::SetWString("PreviousVersion", L"2.0");
  ReportListener listener("RESULT: 0");
  ASSERT_TRUE(listener.listening()) << ::WSAGetLastError();

  test::RunTask("UninstallUploadResult");

  const std::vector<std::string> requests = listener.Stop();
  ASSERT_EQ(3u, requests.size());
  // Anchored to the line start and the comma so "2.0" must be the whole first field.
  for (const std::string& request : requests)
    EXPECT_NE(std::string::npos, request.find("\r\nCOMM: 2.0,")) << request;
}

TEST_F(UninstallUploadResultTest, TestModeSendsNothing) {
  setup::SetupContext::SetWString("PreviousVersion", L"1.2.3.4");
  // The listener still runs so that any send would be recorded, and the log shows the task skipped
  // the report rather than failing to send it.
  setup::SetupContext::SetInt("TestMode", 1);
  ReportListener listener("RESULT: 1");
  ASSERT_TRUE(listener.listening()) << ::WSAGetLastError();

  test::ScopedLogCapture log;
  test::RunTask("UninstallUploadResult");

  EXPECT_TRUE(listener.Stop().empty());
  EXPECT_EQ(1, log.CountLinesWith({"test mode, disable uninstall upload"}));
}

}  // namespace
}  // namespace uninstall
