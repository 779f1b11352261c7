// The restart: the order of the system calls through a recording
// ShutdownApi (the restart itself is asked for only in the end-to-end test,
// in a throwaway prefix), and the real privilege adjustment read back from
// the process token.

#include "after_install/execute_reboot.h"

#include <windows.h>

#include <string>
#include <vector>

#include "base/scoped_handle_win.h"
#include "gtest/gtest.h"

namespace after_install {
namespace {

// A ShutdownApi that records each call as a string and fails a step when its constructor error for
// that step is nonzero. The recorded strings let a test compare the exact order and arguments the
// restart sequence used.
class RecordingShutdownApi : public ShutdownApi {
 public:
  RecordingShutdownApi(DWORD open_error, DWORD enable_error, DWORD exit_error)
      : open_error_(open_error), enable_error_(enable_error), exit_error_(exit_error) {}

  bool OpenProcessToken(DWORD access, HANDLE* token, DWORD* error) override {
    calls_.push_back("open " + std::to_string(access));
    if (open_error_) {
      *error = open_error_;
      return false;
    }
    // A real handle, so the caller's closing of it is real too.
    token_ = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
    *token = token_;
    return true;
  }
  DWORD EnablePrivilege(HANDLE token, const wchar_t* privilege) override {
    // Records whether the caller passed back the very handle it was given, and the privilege name
    // narrowed to char, which holds for ASCII names like SeShutdownPrivilege.
    calls_.push_back(std::string("enable ") + (token == token_ ? "token " : "other ") +
                     std::string(privilege, privilege + wcslen(privilege)));
    return enable_error_;
  }
  bool ExitWindowsEx(UINT flags, DWORD reason, DWORD* error) override {
    calls_.push_back("exit " + std::to_string(flags) + " " + std::to_string(reason));
    if (exit_error_) {
      *error = exit_error_;
      return false;
    }
    return true;
  }

  const std::vector<std::string>& calls() const { return calls_; }
  HANDLE token() const { return token_; }

 private:
  // Zero means the step succeeds; any other value is the Win32 error that step reports.
  DWORD open_error_, enable_error_, exit_error_;
  HANDLE token_ = nullptr;
  std::vector<std::string> calls_;
};

// Each case fails at most one step, and the expected call list shows where RequestRestart stops.
// For example, ERROR_NOT_ALL_ASSIGNED from enable records open and enable but no exit, and the
// result is false.
TEST(RequestRestartTest, AsksForARestartOnlyWithThePrivilegeEnabled) {
  const std::string kOpen =
      "open " + std::to_string(TOKEN_ADJUST_PRIVILEGES | TOKEN_QUERY);
  const std::string kEnable = "enable token SeShutdownPrivilege";
  const std::string kExit = "exit " + std::to_string(EWX_REBOOT) + " 0";
  const struct {
    DWORD open_error, enable_error, exit_error;
    std::vector<std::string> calls;
    bool requested;
  } kCases[] = {
      {0, ERROR_SUCCESS, 0, {kOpen, kEnable, kExit}, true},
      {ERROR_ACCESS_DENIED, ERROR_SUCCESS, 0, {kOpen}, false},
      {0, ERROR_NOT_ALL_ASSIGNED, 0, {kOpen, kEnable}, false},
      {0, ERROR_NO_SUCH_PRIVILEGE, 0, {kOpen, kEnable}, false},
      {0, ERROR_SUCCESS, ERROR_ACCESS_DENIED, {kOpen, kEnable, kExit}, false},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(testing::Message() << "open " << c.open_error << " enable "
                                    << c.enable_error << " exit " << c.exit_error);
    RecordingShutdownApi api(c.open_error, c.enable_error, c.exit_error);
    EXPECT_EQ(c.requested, RequestRestart(&api));
    EXPECT_EQ(c.calls, api.calls());
    // A handle exists only when open succeeded; once closed, waiting on it gives WAIT_FAILED,
    // which shows RequestRestart closed the token on that path.
    if (api.token()) {
      EXPECT_EQ(WAIT_FAILED, ::WaitForSingleObject(api.token(), 0))
          << "the token handle was left open";
    }
  }
}

// Whether |privilege| is enabled in this process's token, as the token
// itself reports it.
bool PrivilegeEnabled(const wchar_t* privilege) {
  LUID luid;
  if (!::LookupPrivilegeValueW(nullptr, privilege, &luid)) return false;
  HANDLE raw = nullptr;
  if (!::OpenProcessToken(::GetCurrentProcess(), TOKEN_QUERY, &raw)) return false;
  base::ScopedHandle token(raw);
  // The first call, with no buffer, fails and only reports the size the privilege list needs; the
  // second fills a buffer of that size.
  DWORD size = 0;
  ::GetTokenInformation(token.Get(), TokenPrivileges, nullptr, 0, &size);
  std::vector<BYTE> buffer(size);
  if (!::GetTokenInformation(token.Get(), TokenPrivileges, buffer.data(), size, &size))
    return false;
  const auto* privileges = reinterpret_cast<const TOKEN_PRIVILEGES*>(buffer.data());
  for (DWORD i = 0; i < privileges->PrivilegeCount; ++i) {
    const LUID_AND_ATTRIBUTES& entry = privileges->Privileges[i];
    // LUIDs are compared field by field because the structure has no equality operator.
    if (entry.Luid.LowPart == luid.LowPart && entry.Luid.HighPart == luid.HighPart)
      return (entry.Attributes & SE_PRIVILEGE_ENABLED) != 0;
  }
  return false;
}

TEST(SystemShutdownApiTest, EnablesTheShutdownPrivilegeInTheProcessToken) {
  ShutdownApi* api = SystemShutdownApi();
  HANDLE raw = nullptr;
  DWORD error = 0;
  ASSERT_TRUE(api->OpenProcessToken(TOKEN_ADJUST_PRIVILEGES | TOKEN_QUERY, &raw, &error))
      << error;
  base::ScopedHandle token(raw);
  // The check only means something if the privilege starts disabled, so the test stops when it is
  // already on.
  ASSERT_FALSE(PrivilegeEnabled(L"SeShutdownPrivilege")) << "enabled from the start";
  EXPECT_EQ(static_cast<DWORD>(ERROR_SUCCESS),
            api->EnablePrivilege(token.Get(), L"SeShutdownPrivilege"));
  EXPECT_TRUE(PrivilegeEnabled(L"SeShutdownPrivilege"));
  // An unknown name fails at the lookup, so the token is never adjusted for it.
  EXPECT_EQ(static_cast<DWORD>(ERROR_NO_SUCH_PRIVILEGE),
            api->EnablePrivilege(token.Get(), L"SeNoSuchPrivilege"));
}

}  // namespace
}  // namespace after_install
