// Journals found at start that must not be played: each is kept aside as
// "<name>.refused" and nothing it names is touched; and a journal that
// ends in its commit only has its clean-up finished. The setup's copy
// beside a journal goes whichever way it ends.

#include "rollback/interrupted_runs_win.h"

#include <windows.h>

#include <string>
#include <vector>

#include "base/file_util.h"
#include "base/path_util.h"
#include "gtest/gtest.h"
#include "rollback/account_win.h"
#include "rollback/journal_record.h"
#include "tests/test_support/file_fixture.h"
#include "tests/test_support/scoped_temp_dir.h"

namespace rollback {
namespace {

// An account SID that is none of the current user, Administrators or the system, so IsTrustedOwner
// refuses it.
constexpr char kStranger[] = "S-1-5-21-7-7-7-1005";

class InterruptedRunsTest : public testing::Test {
 protected:
  // The aside's suffix ends in the run id "00000001" that Header writes, so the asides the tests
  // build belong to that run.
  InterruptedRunsTest()
      : journals_(base::JoinPath(temp_.path(), L"journals")),
        original_(base::JoinPath(temp_.path(), L"Vela\\Bin\\a.dll")),
        aside_(original_ + L".~rb00000001") {
    EXPECT_TRUE(base::CreateDirectoryAndParents(journals_));
    // Only the aside exists and a.dll does not. This is what a run leaves after moving a.dll aside
    // and before placing the new one, and playback must move it back.
    EXPECT_TRUE(test::WriteFile(aside_, "the old a.dll"));
  }

  JournalRecord Header(const std::string& sid) const {
    JournalRecord header;
    header.kind = RecordKind::kHeader;
    header.version = kJournalVersion;
    header.user_sid = sid;
    header.run_id = "00000001";
    header.install_path = base::JoinPath(temp_.path(), L"Vela");
    return header;
  }
  JournalRecord Move(const std::wstring& path, const std::wstring& aside) const {
    JournalRecord move;
    move.kind = RecordKind::kMove;
    move.path = path;
    move.aside = aside;
    return move;
  }
  // The journal, with the setup's copy its RunOnce entry starts beside it.
  std::wstring Write(const std::string& text) const {
    const std::wstring path = base::JoinPath(journals_, L"00000001.journal");
    EXPECT_TRUE(test::WriteFile(path, text));
    EXPECT_TRUE(test::WriteFile(copy_, "the setup"));
    return path;
  }
  // The places accept a file only inside temp\Vela, so temp\Windows\kernel32.dll counts as
  // outside. By default the journal file's real owner is read.
  InterruptedRuns Play(const OwnerReader& owner = FileOwnerSid) const {
    const std::wstring root = temp_.path();
    return RollBackInterruptedRuns(
        journals_,
        [root](const JournalRecord&) {
          Places places;
          places.file = [root](std::wstring_view path, std::string*) {
            return base::IsPathInside(path, base::JoinPath(root, L"Vela"));
          };
          return places;
        },
        owner);
  }

  test::ScopedTempDir temp_;
  const std::wstring journals_;
  const std::wstring original_;
  const std::wstring aside_;
  const std::wstring copy_ = base::JoinPath(journals_, L"00000001.exe");
};

TEST_F(InterruptedRunsTest, JournalsThatMustNotBePlayedAreKeptAsideUntouched) {
  const std::string good_move = EncodeRecord(Move(original_, aside_));
  const std::wstring outside = base::JoinPath(temp_.path(), L"Windows\\kernel32.dll");
  const struct {
    const char* name;
    std::string text;
    // A non-empty owner replaces FileOwnerSid, so an untrusted owner can be tested without
    // changing the file's real security.
    std::string owner;  // empty: the file's real owner
  } kCases[] = {
      {"another account wrote it", EncodeRecord(Header(kStranger)) + good_move, ""},
      {"it moves what lies outside the product's places",
       EncodeRecord(Header(CurrentUserSid())) +
           EncodeRecord(Move(outside, outside + L".~rb00000001")),
       ""},
      {"an aside that is not beside its original",
       EncodeRecord(Header(CurrentUserSid())) +
           EncodeRecord(Move(original_, base::JoinPath(temp_.path(), L"a.dll"))),
       ""},
      {"it does not read", "this is not a journal\n", ""},
      {"a damaged line", EncodeRecord(Header(CurrentUserSid())) + "move\tx\t00000000\n" +
                             good_move, ""},
      {"an ordinary user's file", EncodeRecord(Header(CurrentUserSid())) + good_move,
       kStranger},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    const std::wstring path = Write(c.text);
    const std::string owner = c.owner;
    const InterruptedRuns played =
        owner.empty() ? Play() : Play([owner](const std::wstring&) { return owner; });
    EXPECT_EQ(1, played.refused);
    EXPECT_EQ(0, played.rolled_back);
    // These checks prove a refusal: the journal is renamed with its bytes unchanged, a.dll was not
    // restored, the aside is untouched, and the setup copy is still removed.
    EXPECT_FALSE(base::PathExists(path));
    EXPECT_EQ(c.text, test::ReadFileOrEmpty(path + kRefusedSuffix));
    EXPECT_FALSE(base::PathExists(original_)) << "a refused journal was played";
    EXPECT_EQ("the old a.dll", test::ReadFileOrEmpty(aside_));
    EXPECT_FALSE(base::PathExists(copy_)) << "the refused run's setup copy was left";
    // Removing the refused file lets the next case start from an empty folder, with no leftover
    // that could change what JournalFiles finds.
    ASSERT_TRUE(base::DeleteFileNonRecursive(path + kRefusedSuffix));
  }
}

TEST_F(InterruptedRunsTest, AnUnfinishedJournalIsPlayedBack) {
  const std::string move = EncodeRecord(Move(original_, aside_));
  // Killed while writing its next line.
  Write(EncodeRecord(Header(CurrentUserSid())) + move + move.substr(0, 9));
  EXPECT_EQ(1, Play().rolled_back);
  EXPECT_EQ("the old a.dll", test::ReadFileOrEmpty(original_));
  EXPECT_FALSE(base::PathExists(aside_));
  EXPECT_TRUE(test::ReadFileOrEmpty(journals_).empty());
  // Both the journal and its setup copy are gone after a successful playback.
  EXPECT_FALSE(base::PathExists(base::JoinPath(journals_, L"00000001.journal")));
  EXPECT_FALSE(base::PathExists(copy_));
}

// Killed after its commit record, before the clean-up ended: the run had
// completed, so nothing is put back and the clean-up is finished.
TEST_F(InterruptedRunsTest, ACommittedJournalOnlyHasItsCleanUpFinished) {
  // The new a.dll is in place and the old one is aside: the state after a complete run whose
  // clean-up was cut off.
  ASSERT_TRUE(test::WriteFile(original_, "the new a.dll"));
  JournalRecord commit;
  commit.kind = RecordKind::kCommit;
  const std::wstring path = Write(EncodeRecord(Header(CurrentUserSid())) +
                                  EncodeRecord(Move(original_, aside_)) +
                                  EncodeRecord(commit));
  const InterruptedRuns played = Play();
  // Counted as finished, not rolled back, and the new a.dll stays.
  EXPECT_EQ(1, played.finished);
  EXPECT_EQ("the new a.dll", test::ReadFileOrEmpty(original_));
  EXPECT_FALSE(base::PathExists(aside_));
  EXPECT_FALSE(base::PathExists(path));
  EXPECT_FALSE(base::PathExists(copy_));
}

TEST(AccountTest, OnlyTheRunsAccountAdministratorsAndSystemAreTrustedOwners) {
  const std::string me = CurrentUserSid();
  // The remaining checks compare against this SID, so the test needs a readable token.
  ASSERT_FALSE(me.empty());
  EXPECT_TRUE(IsTrustedOwner(me, me));
  EXPECT_TRUE(IsTrustedOwner("S-1-5-32-544", me));
  EXPECT_TRUE(IsTrustedOwner("S-1-5-18", me));
  EXPECT_FALSE(IsTrustedOwner(kStranger, me));
  // This SID is neither the run's account, Administrators nor the system, so IsTrustedOwner
  // refuses it.
  EXPECT_FALSE(IsTrustedOwner("S-1-5-32-545", me));  // Users
  // An empty owner, as returned when the owner cannot be read, is never trusted.
  EXPECT_FALSE(IsTrustedOwner("", me));
}

}  // namespace
}  // namespace rollback
