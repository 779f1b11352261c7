/*
 * Runs each Win32 security call of file_security_helper_win.h on a temporary file and its
 * directory, and on a path that does not exist. The fixture creates the file before every test and
 * never creates the missing path. The last test runs CheckAndAdjustAccessRight over
 * SystemAccessRightApi() on both paths.
 */
#include <windows.h>

#include <string>

#include "base/file_util.h"
#include "base/logging.h"
#include "base/path_util.h"
#include "base/scoped_handle_win.h"
#include "base/utf_string_conversions.h"
#include "gtest/gtest.h"
#include "tests/test_support/log_capture.h"
#include "tests/test_support/scoped_temp_dir.h"
#include "util/file_security/file_security_helper_win.h"

// Wine makes up a file's descriptor from its Unix mode bits and stores no
// owners or access lists, so these tests run each real call once and assert
// only what Wine really does: the calls succeed on what exists (as root,
// with full rights) and fail as designed on what does not.
namespace file_security {
namespace {

class FileSecurityWinTest : public testing::Test {
 protected:
  void SetUp() override {
    file_ = base::JoinPath(dir_.path(), L"Vela.exe");
    ASSERT_TRUE(base::WriteStringToFile(file_, "MZ"));
    missing_ = base::JoinPath(dir_.path(), L"missing.dll");
  }

  test::ScopedTempDir dir_;
  std::wstring file_;
  std::wstring missing_;
};

TEST_F(FileSecurityWinTest, AccessMaskOfWhatRootMayWriteIsFull) {
  for (const std::wstring& path : {file_, dir_.path()}) {
    SCOPED_TRACE(base::WideToUTF8(path));
    uint32_t elevated = 0;
    uint32_t not_elevated = 0;
    ASSERT_TRUE(GetAccessMask(&elevated, &not_elevated, path.c_str()));
    // 0x1F01FF is FILE_ALL_ACCESS, which the ladder logs as 2032127.
    EXPECT_EQ(0x1F01FFu, elevated);
    EXPECT_EQ(0x1F01FFu, not_elevated);
    EXPECT_TRUE(IsFullAccess(elevated));
  }
}

TEST_F(FileSecurityWinTest, AccessMaskOfAMissingPathFails) {
  test::ScopedLogCapture log;
  // The outputs are seeded with 7 so the test can see that a failed read leaves them untouched.
  uint32_t elevated = 7;
  uint32_t not_elevated = 7;
  EXPECT_FALSE(GetAccessMask(&elevated, &not_elevated, missing_.c_str()));
  EXPECT_EQ(7u, elevated);
  EXPECT_EQ(7u, not_elevated);
  // 2 is ERROR_FILE_NOT_FOUND, raised by the missing path.
  EXPECT_EQ(1, log.CountLinesWith({":ERROR:", "GetNamedSecurityInfo failed with 2"}));
}

TEST_F(FileSecurityWinTest, GrantsAndOwnershipSucceedOnlyOnExistingPaths) {
  const struct {
    const char* name;
    bool (*call)(const wchar_t*);
  } kCalls[] = {
      {"AddAdministratorsExplicitAccess", &AddAdministratorsExplicitAccess},
      {"AddUsersExplicitAccess", &AddUsersExplicitAccess},
      {"AddCurrentUserExplicitAccess", &AddCurrentUserExplicitAccess},
      {"TakeOwnership", &TakeOwnership},
  };
  const std::string missing_line =
      "szPath: " + base::WideToUTF8(missing_) + " not exist.";
  for (const auto& c : kCalls) {
    SCOPED_TRACE(c.name);
    test::ScopedLogCapture log;
    EXPECT_TRUE(c.call(file_.c_str()));
    EXPECT_TRUE(c.call(dir_.path().c_str()));
    // Success must log no line at all; the streamed front line names the first unexpected one.
    EXPECT_TRUE(log.lines().empty()) << log.lines().front();

    ::SetLastError(0);
    // The last error is cleared first, so the ERROR_INVALID_PARAMETER checked below must come from
    // this call.
    EXPECT_FALSE(c.call(missing_.c_str()));
    EXPECT_EQ(static_cast<DWORD>(ERROR_INVALID_PARAMETER), ::GetLastError());
    EXPECT_EQ(1, log.CountLinesWith({":ERROR:", missing_line}));
  }
}

TEST_F(FileSecurityWinTest, NoPathIsAssertedAndFails) {
  // DCHECKs are on only around the calls, so each null path logs a Check failed line before its
  // own error line; the two calls give two of each.
  logging::SetDcheckState(logging::ENABLE_DCHECK);
  test::ScopedLogCapture log;
  const bool owned = TakeOwnership(nullptr);
  const bool granted = AddUsersExplicitAccess(nullptr);
  logging::SetDcheckState(logging::DISABLE_DCHECK);
  EXPECT_FALSE(owned);
  EXPECT_FALSE(granted);
  EXPECT_EQ(2, log.CountLinesWith({"Check failed: szPath. "}));
  EXPECT_EQ(2, log.CountLinesWith({"failed with NULL == szPath"}));
}

TEST_F(FileSecurityWinTest, TakeOwnershipPrivilegeCanBeEnabledAndDisabled) {
  HANDLE raw_token = nullptr;
  // SetPrivilege needs TOKEN_ADJUST_PRIVILEGES; the privilege is enabled and then disabled again.
  ASSERT_TRUE(::OpenProcessToken(::GetCurrentProcess(),
                                 TOKEN_ADJUST_PRIVILEGES | TOKEN_QUERY,
                                 &raw_token));
  const base::ScopedHandle token(raw_token);
  EXPECT_TRUE(SetPrivilege(token.Get(), true));
  EXPECT_TRUE(SetPrivilege(token.Get(), false));
}

TEST_F(FileSecurityWinTest, TheWineUserIsAnAdministrator) {
  EXPECT_TRUE(IsAdministrator());
}

TEST_F(FileSecurityWinTest, LadderOverTheSystemCalls) {
  test::ScopedLogCapture log;
  EXPECT_EQ(kAlreadyAccessible,
            CheckAndAdjustAccessRight(file_, SystemAccessRightApi()));
  EXPECT_EQ(1, log.CountLinesWith({"already have right to access, elevated "
                                   "access right mask: 2032127 and not "
                                   "elevated access right mask: 2032127"}));
  // Nothing to measure: zero masks, so ownership is tried, and fails.
  EXPECT_EQ(kTakeOwnershipFailed,
            CheckAndAdjustAccessRight(missing_, SystemAccessRightApi()));
  // Each of these lines appears once across both calls, so only the missing path logged them, and
  // the grants after ownership were never reached.
  EXPECT_EQ(1, log.CountLinesWith({"GetAccessMask failed."}));
  EXPECT_EQ(1, log.CountLinesWith({"TakeOwnership failed."}));
}

}  // namespace
}  // namespace file_security
