/*
 * Drives CheckAndAdjustAccessRight through a scripted fake of AccessRightApi. For each case it
 * checks the result code, the exact sequence of calls, and the one log line that marks where the
 * ladder stopped. The fake answers the first mask read from one script and every later read from a
 * second. It records each call by a short tag and fails the test if any call names a path other
 * than the one under test.
 */
#include <string>
#include <vector>

#include "base/logging.h"
#include "gtest/gtest.h"
#include "tests/test_support/log_capture.h"
#include "util/file_security/file_security_helper.h"

namespace file_security {
namespace {

// One scripted answer of GetAccessMask: whether it succeeds, and the two masks it then reports.
struct MaskRead {
  bool ok;
  uint32_t elevated;
  uint32_t not_elevated;
};

// A file system whose owners and access lists answer as scripted, and a
// record of the calls the ladder made.
class FakeAccessRightApi : public AccessRightApi {
 public:
  FakeAccessRightApi(MaskRead first, MaskRead second, bool take_ownership,
                     const bool (&grants)[3])
      : reads_{first, second},
        take_ownership_(take_ownership),
        grants_{grants[0], grants[1], grants[2]} {}

  bool GetAccessMask(uint32_t* elevated, uint32_t* not_elevated,
                     const std::wstring& path) override {
    Record("mask", path);
    // Index 0 serves the first read and index 1 every later one, so a third read would see the
    // second script again.
    const MaskRead& read = reads_[mask_reads_ < 1 ? 0 : 1];
    ++mask_reads_;
    // A failing read may leave anything behind; the ladder must not use it.
    *elevated = read.ok ? read.elevated : 0x1F01FF;
    *not_elevated = read.ok ? read.not_elevated : 0x1F01FF;
    // Because a failed read reports full rights, the "first read fails" case catches a ladder that
    // uses them: it would return kAlreadyAccessible instead of kRepaired.
    return read.ok;
  }
  bool TakeOwnership(const std::wstring& path) override {
    Record("own", path);
    return take_ownership_;
  }
  bool AddAdministratorsExplicitAccess(const std::wstring& path) override {
    Record("admins", path);
    return grants_[0];
  }
  bool AddUsersExplicitAccess(const std::wstring& path) override {
    Record("users", path);
    return grants_[1];
  }
  bool AddCurrentUserExplicitAccess(const std::wstring& path) override {
    Record("user", path);
    return grants_[2];
  }

  std::string calls() const { return calls_; }

 private:
  void Record(const char* call, const std::wstring& path) {
    EXPECT_EQ(L"C:\\Program Files\\Orvane\\Bin\\Vela.exe", path);
    // Tags are joined with single spaces, for example "mask own admins users user mask" for a full
    // repair after a missing WRITE_DAC.
    if (!calls_.empty()) calls_ += ' ';
    calls_ += call;
  }

  MaskRead reads_[2];
  int mask_reads_ = 0;
  bool take_ownership_;
  bool grants_[3];
  std::string calls_;
};

// In the decimal log lines, 0x1F01FF appears as 2032127 and 0x1200A9 as 1179817.
constexpr uint32_t kAll = 0x1F01FF;         // includes WRITE_DAC
constexpr uint32_t kReadExecute = 0x1200A9; // no WRITE_DAC, not writable
// WRITE_DAC alone means no ownership step, yet nothing is writable, so the ladder goes straight to
// the grants.
constexpr uint32_t kWriteDacOnly = 0x40000;

// In "still insufficient" the second read gives the not-elevated token 0x120089 (1179785), the
// read mapping without the execute bits, so the repair ends with kStillInsufficient.
TEST(CheckAndAdjustAccessRightTest, Ladder) {
  const struct {
    const char* name;
    MaskRead first;
    bool take_ownership;
    bool grants[3];
    MaskRead second;
    // code is the expected AccessRightResult, calls is the expected tag sequence, and exactly one
    // captured line must contain every string in line.
    int code;
    const char* calls;
    std::vector<std::string> line;
  } kCases[] = {
      {"already accessible", {true, kAll, kReadExecute}, true, {true, true, true},
       {true, kAll, kAll}, kAlreadyAccessible, "mask",
       {"already have right to access, elevated access right mask: 2032127 "
        "and not elevated access right mask: 1179817"}},
      {"not elevated user cannot read, owner keeps WRITE_DAC",
       {true, kAll, 0}, false, {true, true, true}, {true, kAll, kReadExecute},
       kRepaired, "mask admins users user mask",
       {"adjust access right succeeded, elevated access right mask: 2032127 "
        "and not elevated access right mask: 1179817"}},
      {"no WRITE_DAC: ownership first", {true, kReadExecute, kReadExecute},
       true, {true, true, true}, {true, kAll, kAll}, kRepaired,
       "mask own admins users user mask",
       {"C:\\Program Files\\Orvane\\Bin\\Vela.exe , WRITE_DAC bit is 0, need "
        "to take Ownership."}},
      {"ownership refused", {true, kReadExecute, kReadExecute}, false,
       {true, true, true}, {true, kAll, kAll}, kTakeOwnershipFailed,
       "mask own", {"TakeOwnership failed."}},
      {"administrators grant fails", {true, kWriteDacOnly, 0}, true,
       {false, true, true}, {true, kAll, kAll}, kGrantFailed, "mask admins",
       {"AddAdministratorsExplicitAccess failed."}},
      {"users grant fails", {true, kWriteDacOnly, 0}, true, {true, false, true},
       {true, kAll, kAll}, kGrantFailed, "mask admins users",
       {"AddUsersExplicitAccess failed."}},
      {"current user grant fails", {true, kWriteDacOnly, 0}, true,
       {true, true, false}, {true, kAll, kAll}, kGrantFailed,
       "mask admins users user", {"AddCurrentUserExplicitAccess failed."}},
      {"masks unreadable after repair", {true, kWriteDacOnly, 0}, true,
       {true, true, true}, {false, 0, 0}, kMaskAfterRepairFailed,
       "mask admins users user mask", {"GetAccessMask failed."}},
      {"still insufficient", {true, kWriteDacOnly, 0}, true, {true, true, true},
       {true, kAll, 0x120089}, kStillInsufficient,
       "mask admins users user mask",
       {"adjust access right failed, elevated access right mask: 2032127 and "
        "not elevated access right mask: 1179785"}},
      {"first read fails: zero masks", {false, 0, 0}, true, {true, true, true},
       {true, kAll, kAll}, kRepaired, "mask own admins users user mask",
       {"elevated access right mask: 0 and not elevated access right mask: 0"}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    FakeAccessRightApi api(c.first, c.second, c.take_ownership, c.grants);
    test::ScopedLogCapture log;
    EXPECT_EQ(c.code, CheckAndAdjustAccessRight(
                          L"C:\\Program Files\\Orvane\\Bin\\Vela.exe", &api));
    EXPECT_EQ(c.calls, api.calls());
    EXPECT_EQ(1, log.CountLinesWith(c.line));
    // The path line comes before the first measurement, so it is logged once per call whatever the
    // outcome.
    EXPECT_EQ(1, log.CountLinesWith({"check and adjust access right, path: "
                                     "C:\\Program Files\\Orvane\\Bin\\Vela.exe"}));
  }
}

TEST(CheckAndAdjustAccessRightTest, SuccessAndProgressLinesAreInfoFailuresError) {
  const bool grants[3] = {true, true, true};
  // The first read fails, giving zero masks and so an ownership step; the second read leaves the
  // not-elevated token with no rights, so all three grants succeed and the result is still
  // insufficient.
  FakeAccessRightApi api({false, 0, 0}, {true, kAll, 0}, true, grants);
  test::ScopedLogCapture log;
  EXPECT_EQ(kStillInsufficient,
            CheckAndAdjustAccessRight(L"C:\\Program Files\\Orvane\\Bin\\Vela.exe",
                                      &api));
  EXPECT_EQ(1, log.CountLinesWith({":ERROR:", "GetAccessMask failed."}));
  EXPECT_EQ(1, log.CountLinesWith({":INFO:", "WRITE_DAC bit is 0"}));
  EXPECT_EQ(3, log.CountLinesWith({":INFO:", "ExplicitAccess succeeded."}));
  EXPECT_EQ(1, log.CountLinesWith({":ERROR:", "adjust access right failed"}));
}

TEST(CheckAndAdjustAccessRightTest, NoPathAsksNothing) {
  const bool grants[3] = {true, true, true};
  FakeAccessRightApi api({true, kAll, kAll}, {true, kAll, kAll}, true, grants);
  // Asserts are on only around the call, so the DCHECK on the empty path logs its Check failed
  // line, and the call still returns kNoPath.
  logging::SetDcheckState(logging::ENABLE_DCHECK);
  test::ScopedLogCapture log;
  EXPECT_EQ(kNoPath, CheckAndAdjustAccessRight(L"", &api));
  logging::SetDcheckState(logging::DISABLE_DCHECK);
  // An empty path must end the call before any api method runs.
  EXPECT_EQ("", api.calls());
  EXPECT_EQ(1, log.CountLinesWith({"Check failed: path. "}));
  EXPECT_EQ(1, log.CountLinesWith({"NULL == path."}));
  EXPECT_FALSE(IsAccessRightOk(kNoPath));
}

}  // namespace
}  // namespace file_security
