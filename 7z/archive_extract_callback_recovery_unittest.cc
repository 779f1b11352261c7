// The recovery ladder and the version rule of the main extraction, against
// files really in use by another process.

#include <algorithm>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "7z/archive_extract_callback.h"
#include "7z/auto_name.h"
#include "7z/extraction_error.h"
#include "7z/file_replacement.h"
#include "base/file_util.h"
#include "base/sha256.h"
#include "base/utf_string_conversions.h"
#include "report/install_result.h"
#include "tests/test_support/archives/main_extraction_test.h"
#include "tests/test_support/file_fixture.h"
#include "tests/test_support/log_capture.h"
#include "util/extracted_files/extracted_file_digests.h"
#include "tests/test_support/pending_renames_win.h"

namespace _7z {
namespace {

using test::ReadFileOrEmpty;
using test::WriteFile;
using testing_support::FileInUse;
using testing_support::VersionedLibrary;

class ArchiveExtractRecoveryTest : public testing_support::MainExtractionTest {
 protected:
  // Whether the machine will move |source| to |target| (empty: delete
  // |source|) at the next reboot.
  static bool PendingAtReboot(const std::wstring& source,
                              const std::wstring& target) {
    for (const test::PendingRename& rename : test::PendingRenames()) {
      const bool source_matches = rename.source.ends_with(source);
      const bool target_matches =
          target.empty() ? rename.target.empty() : rename.target.ends_with(target);
      if (source_matches && target_matches) return true;
    }
    return false;
  }

  static bool NeedRestart() {
    std::string value;
    return setup::SetupContext::GetString("NeedRestart", &value) &&
           value == "true";
  }
};

TEST_F(ArchiveExtractRecoveryTest, RunningProgramIsMovedAsideAndReplaced) {
  const std::wstring vela = Install(L"Bin\\Vela.exe");
  ASSERT_TRUE(base::CreateDirectoryAndParents(Install(L"Bin")));
  // The first free name is taken by an earlier leftover.
  ASSERT_TRUE(WriteFile(Install(L"Bin\\Vela_1.exe"), "an earlier leftover"));
  const std::wstring aside = Install(L"Bin\\Vela_2.exe");
  test::ScopedLogCapture log;
  {
    FileInUse running(vela, FileInUse::kRunningProgram);
    ASSERT_TRUE(running.ok());
    ASSERT_EQ(S_OK, Extract());
    EXPECT_EQ("new client build\n", ReadFileOrEmpty(vela));
  }
  EXPECT_EQ(1, log.CountLinesWith({"move file:", "Vela.exe to ",
                                   "Vela_2.exe succeeded."}));
  EXPECT_EQ(1, log.CountLinesWith({"open file succeeded after rename the file."}));
  // The old program, still running, cannot be deleted: it goes at the
  // reboot.
  EXPECT_TRUE(base::PathExists(aside));
  EXPECT_TRUE(PendingAtReboot(L"Bin\\Vela_2.exe", L""));
  EXPECT_EQ("an earlier leftover",
            ReadFileOrEmpty(Install(L"Bin\\Vela_1.exe")));
  EXPECT_TRUE(Recorded(L"File " + vela));
  EXPECT_FALSE(NeedRestart());
}

// A new file in a folder the file system refuses to write into: the
// folder's rights are repaired and the file written in its place.
TEST_F(ArchiveExtractRecoveryTest, MissingFileIsWrittenAfterFolderRepair) {
  const std::wstring bin = Install(L"Bin");
  ASSERT_TRUE(base::CreateDirectoryAndParents(bin));
  testing_support::UnwritableFolder unwritable(bin);
  if (!unwritable.refused())
    GTEST_SKIP() << "needs a user the file system refuses (root is never "
                    "refused); sevenz_unittests_as_nobody runs it";
  access_.SetMasks(bin, {0, 0, true});
  access_.on_repair = [&](const std::wstring& path) {
    access_.SetMasks(path, {});
    unwritable.Restore();
  };
  test::ScopedLogCapture log;
  ASSERT_EQ(S_OK, Extract());
  EXPECT_EQ((std::set<std::wstring>{L"Vela.exe", L"readme.txt"}),
            testing_support::ListFiles(bin));
  EXPECT_EQ("new client build\n", ReadFileOrEmpty(Install(L"Bin\\Vela.exe")));
  EXPECT_EQ("readme of the new build\n",
            ReadFileOrEmpty(Install(L"Bin\\readme.txt")));
  EXPECT_EQ(1, log.CountLinesWith({"open file succeeded after adjust right of "
                                   "parent directory."}));
  EXPECT_TRUE(Recorded(L"File " + Install(L"Bin\\Vela.exe")));
  EXPECT_FALSE(NeedRestart());
}

TEST_F(ArchiveExtractRecoveryTest, FileThatCannotBeMovedIsReplacedAtReboot) {
  const std::wstring readme = Install(L"Bin\\readme.txt");
  ASSERT_TRUE(WriteFile(readme, "old readme"));
  test::ScopedLogCapture log;
  {
    FileInUse held(readme, FileInUse::kNoSharing);
    ASSERT_TRUE(held.ok());
    ASSERT_EQ(S_OK, Extract());
  }
  EXPECT_EQ("old readme", ReadFileOrEmpty(readme));
  EXPECT_EQ("readme of the new build\n",
            ReadFileOrEmpty(Install(L"Bin\\readme_1.txt")));
  EXPECT_TRUE(PendingAtReboot(L"Bin\\readme_1.txt", L"Bin\\readme.txt"));
  EXPECT_TRUE(NeedRestart());
  EXPECT_EQ(1u,
            data_report::InstallResult::GetInstance()->pending_replacements());
  EXPECT_EQ(1, log.CountLinesWith({"open temp output file:", "readme_1.txt",
                                   " succeeded."}));
  EXPECT_TRUE(Recorded(L"File " + readme));
}

TEST_F(ArchiveExtractRecoveryTest, ReadOnlyFileIsReplaced) {
  const std::wstring readme = Install(L"Bin\\readme.txt");
  ASSERT_TRUE(WriteFile(readme, "old readme"));
  ASSERT_TRUE(::SetFileAttributesW(readme.c_str(), FILE_ATTRIBUTE_READONLY));
  ASSERT_EQ(S_OK, Extract());
  EXPECT_EQ("readme of the new build\n", ReadFileOrEmpty(readme));
  EXPECT_FALSE(NeedRestart());
}

TEST_F(ArchiveExtractRecoveryTest, UnwritableFileOfIgnoredPathIsSkipped) {
  const std::wstring safe = AppData(L"Orvane\\SafeBase\\safe.dat");
  ASSERT_TRUE(WriteFile(safe, "old safe base"));
  test::ScopedLogCapture log;
  {
    FileInUse held(safe, FileInUse::kNoSharing);
    ASSERT_TRUE(held.ok());
    ASSERT_EQ(S_OK, Extract());
  }
  EXPECT_EQ("old safe base", ReadFileOrEmpty(safe));
  EXPECT_FALSE(base::PathExists(AppData(L"Orvane\\SafeBase\\safe_1.dat")));
  EXPECT_EQ(1, log.CountLinesWith({"file: ", "safe.dat can ignore."}));
  EXPECT_FALSE(Recorded(L"File " + safe));
  EXPECT_TRUE(Recorded(L"File " + Install(L"Bin\\Vela.exe")));
  EXPECT_FALSE(NeedRestart());
}

TEST_F(ArchiveExtractRecoveryTest, RightsThatCannotBeRepairedStopTheExtraction) {
  const std::wstring readme = Install(L"Bin\\readme.txt");
  ASSERT_TRUE(WriteFile(readme, "old readme"));
  const struct {
    std::wstring denied;  // The path whose rights cannot be repaired.
    int error_type;
  } cases[] = {{readme, kFileNotWritable},
               {Install(L"Bin"), kDirectoryNotWritable}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.error_type);
    access_.masks.clear();
    access_.SetMasks(c.denied, {0, 0, true});
    access_.can_take_ownership = false;
    test::ScopedLogCapture log;
    {
      FileInUse held(readme, FileInUse::kNoSharing);
      ASSERT_TRUE(held.ok());
      EXPECT_TRUE(FAILED(Extract()));
    }
    EXPECT_EQ(ExtractionErrorText(c.error_type, c.denied), MessageError());
    EXPECT_EQ(static_cast<uint32_t>(c.error_type),
              data_report::InstallResult::GetInstance()->extraction().error_type);
    EXPECT_EQ(1, log.CountLinesWith({"error type : 3"}));
    EXPECT_EQ("old readme", ReadFileOrEmpty(readme));
  }
}

// Installed copies carry a trailer so that a kept file can be told from a
// replaced one even when their versions are equal.
constexpr char kInstalledTrailer[] = "|installed copy";

std::string FixtureBytes(VersionedLibrary library, const std::wstring& dir) {
  const std::wstring path = base::JoinPath(dir, L"fixture.bin");
  testing_support::WriteFixture(library, path);
  const std::string bytes = ReadFileOrEmpty(path);
  base::DeleteFileNonRecursive(path);
  return bytes;
}

TEST_F(ArchiveExtractRecoveryTest, LibrariesAreReplacedOnlyByHigherVersions) {
  // The archive carries core.dll 2.0.0.10 and plain.dll without a version.
  const struct {
    const wchar_t* name;
    VersionedLibrary installed;
    bool replaced;
  } cases[] = {
      {L"core.dll", testing_support::kLibrary_1_9_9_9, true},
      {L"core.dll", testing_support::kLibrary_2_0_0_9, true},
      {L"core.dll", testing_support::kLibraryWithoutVersion, true},
      {L"core.dll", testing_support::kLibrary_2_0_0_10, false},
      {L"core.dll", testing_support::kLibrary_2_1_0_0, false},
      {L"plain.dll", testing_support::kLibrary_1_9_9_9, false},
      {L"plain.dll", testing_support::kLibraryWithoutVersion, false},
  };
  const std::string archived_core =
      FixtureBytes(testing_support::kLibrary_2_0_0_10, temp_.path());
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << base::WideToUTF8(c.name) << " "
                                    << c.installed);
    test::ScopedTempDir machine;
    const std::wstring common = base::JoinPath(machine.path(), L"Common");
    rules_.mapping[L"Common"] = common;
    rules_.version_paths = {common};
    const std::wstring target =
        base::JoinPath(common, L"Orvane\\" + std::wstring(c.name));
    const std::string installed =
        FixtureBytes(c.installed, temp_.path()) + kInstalledTrailer;
    ASSERT_TRUE(WriteFile(target, installed));
    ASSERT_EQ(S_OK, Extract());
    if (!c.replaced)
      EXPECT_EQ(installed, ReadFileOrEmpty(target));
    else
      EXPECT_EQ(archived_core, ReadFileOrEmpty(target));
    // What the tasks may register from there is what lies there now.
    const std::optional<base::Sha256Digest> digest =
        extracted_files::ExtractedFileDigests::GetInstance()->Find(target);
    ASSERT_TRUE(digest.has_value());
    EXPECT_EQ(base::Sha256Of(ReadFileOrEmpty(target)), *digest);
    // The copy written beside it for the comparison is gone either way.
    EXPECT_EQ((std::set<std::wstring>{L"Orvane\\core.dll",
                                      L"Orvane\\plain.dll",
                                      L"Orvane\\notes.txt"}),
              testing_support::ListFiles(common));
    EXPECT_FALSE(NeedRestart());
  }
}

TEST_F(ArchiveExtractRecoveryTest, OlderLibraryInUseIsReplacedAtReboot) {
  const std::wstring core = Common(L"Orvane\\core.dll");
  const std::string installed =
      FixtureBytes(testing_support::kLibrary_1_9_9_9, temp_.path());
  ASSERT_TRUE(WriteFile(core, installed));
  {
    FileInUse held(core, FileInUse::kNoSharing);
    ASSERT_TRUE(held.ok());
    ASSERT_EQ(S_OK, Extract());
  }
  EXPECT_EQ(installed, ReadFileOrEmpty(core));
  // Until the restart the installed copy stays, and it could not be read
  // while held: nothing vouches for it in this run.
  EXPECT_FALSE(extracted_files::ExtractedFileDigests::GetInstance()->Find(core).has_value());
  EXPECT_TRUE(PendingAtReboot(L"Orvane\\core_1.dll", L"Orvane\\core.dll"));
  EXPECT_TRUE(NeedRestart());
  EXPECT_EQ(1u,
            data_report::InstallResult::GetInstance()->pending_replacements());
}

// A running program is moved aside for a newer copy that then cannot take
// its place (another process holds it open without sharing deletion): the
// program goes back where it was, so it stays usable until the reboot
// replaces it.
TEST_F(ArchiveExtractRecoveryTest, ProgramMovedAsideGoesBackWhenTheNewCopyCannotMoveIn) {
  const std::wstring installed = Common(L"Orvane\\helper.exe");
  const std::wstring new_copy = Common(L"Orvane\\helper_new.exe");
  ASSERT_TRUE(base::CreateDirectoryAndParents(Common(L"Orvane")));
  ASSERT_TRUE(testing_support::WriteFixture(testing_support::kLibrary_2_0_0_10,
                                            new_copy));
  test::ScopedLogCapture log;
  {
    FileInUse running(installed, FileInUse::kRunningProgram);
    ASSERT_TRUE(running.ok());
    const std::string program = ReadFileOrEmpty(installed);
    ASSERT_FALSE(program.empty());
    FileInUse held(new_copy, FileInUse::kReadSharing);
    ASSERT_TRUE(held.ok());
    EXPECT_EQ(S_OK, InstallIfNewerVersion(new_copy, installed));
    EXPECT_EQ(program, ReadFileOrEmpty(installed));
  }
  EXPECT_EQ(1, log.CountLinesWith({"helper.exe to ", "helper_1.exe", "succeed"}));
  EXPECT_EQ((std::set<std::wstring>{L"helper.exe", L"helper_new.exe"}),
            testing_support::ListFiles(Common(L"Orvane")));
  EXPECT_TRUE(PendingAtReboot(L"Orvane\\helper_new.exe", L"Orvane\\helper.exe"));
  EXPECT_TRUE(NeedRestart());
}

// A held file whose every free name beside it is taken can be neither
// moved aside nor replaced: the extraction stops with type 8 and says so.
TEST_F(ArchiveExtractRecoveryTest, NoFreeNameToMoveAsideStopsWithTypeEight) {
  const std::wstring readme = Install(L"Bin\\readme.txt");
  ASSERT_TRUE(WriteFile(readme, "old readme"));
  // The names the search looks at when each one it asks about is taken.
  std::vector<std::wstring> taken;
  std::wstring unused;
  ASSERT_FALSE(MakeAutoName(
      readme,
      [&taken](const std::wstring& path) {
        taken.push_back(path);
        return true;
      },
      &unused));
  for (const std::wstring& name : taken) ASSERT_TRUE(WriteFile(name, "taken"));
  test::ScopedLogCapture log;
  {
    FileInUse held(readme, FileInUse::kNoSharing);
    ASSERT_TRUE(held.ok());
    EXPECT_TRUE(FAILED(Extract()));
  }
  EXPECT_EQ(ExtractionErrorText(kRenameFailed, readme), MessageError());
  EXPECT_EQ(static_cast<uint32_t>(kRenameFailed),
            data_report::InstallResult::GetInstance()->extraction().error_type);
  EXPECT_EQ(1, log.CountLinesWith({"can not auto name:", "readme.txt"}));
  EXPECT_EQ("old readme", ReadFileOrEmpty(readme));
  EXPECT_FALSE(NeedRestart());
}

// A copy written beside an installed file whose rights turn out unusable
// fails the item and is deleted, as on every other failure; the installed
// file stays. True: the newer library written beside the older one to
// compare them; false: a held program that cannot be moved, with the new
// one written beside it for the reboot.
class CopyBesideTest : public ArchiveExtractRecoveryTest,
                       public testing::WithParamInterface<bool> {};

TEST_P(CopyBesideTest, CopyWithUnusableRightsIsDeleted) {
  const bool compare = GetParam();
  const std::wstring installed =
      compare ? Common(L"Orvane\\core.dll") : Install(L"Bin\\Vela.exe");
  const std::wstring copy =
      compare ? Common(L"Orvane\\core_1.dll") : Install(L"Bin\\Vela_1.exe");
  const std::string installed_bytes =
      compare ? FixtureBytes(testing_support::kLibrary_1_9_9_9, temp_.path())
              : "old client";
  ASSERT_TRUE(WriteFile(installed, installed_bytes));
  rules_.check_every_file = true;
  access_.SetMasks(copy, {testing_support::FakeAccessRightApi::kFull, 0, true});
  std::optional<FileInUse> held;
  if (!compare) {
    held.emplace(installed, FileInUse::kNoSharing);
    ASSERT_TRUE(held->ok());
  }
  EXPECT_TRUE(FAILED(Extract()));
  held.reset();
  ASSERT_NE(access_.queried_paths.end(),
            std::find(access_.queried_paths.begin(), access_.queried_paths.end(),
                      copy))
      << "the copy was not the file whose rights were checked; checked: "
      << testing::PrintToString(access_.queried_paths);
  EXPECT_EQ(ExtractionErrorText(kNotElevatedAccessDenied, copy), MessageError());
  EXPECT_FALSE(base::PathExists(copy));
  EXPECT_EQ(installed_bytes, ReadFileOrEmpty(installed));
  EXPECT_FALSE(PendingAtReboot(copy, installed));
}

INSTANTIATE_TEST_SUITE_P(CompareAndReboot, CopyBesideTest, testing::Bool());

}  // namespace
}  // namespace _7z
