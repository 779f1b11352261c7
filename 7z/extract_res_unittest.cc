/*
 * Tests ExtractRes and ProbeExtractSize against the test archives in temporary folders. The tests
 * cover what gets written, how existing and held files are handled, that a partly written file is
 * removed when its callback is released, that hostile item names stay inside the output folder,
 * and that the size probe writes nothing while storing the total in "SetupSize".
 */
#include "7z/extract_res.h"

#include <set>
#include <string>

#include "7z/get_size_callback.h"
#include "7z/item_properties.h"
#include "7z/res_archive_extract_callback.h"
#include "7z/resource_archive.h"
#include "base/at_exit.h"
#include "base/file_util.h"
#include "base/logging.h"
#include "base/path_util.h"
#include "gtest/gtest.h"
#include "setup/setup_context.h"
#include "tests/test_support/archives/sevenz_test_util.h"
#include "tests/test_support/file_fixture.h"
#include "tests/test_support/log_capture.h"
#include "tests/test_support/scoped_temp_dir.h"

namespace _7z {
namespace {

using test::ReadFileOrEmpty;
using test::WriteFile;
using testing_support::FileInUse;
using testing_support::FindTestArchive;
using testing_support::ListFiles;

TEST(ExtractResTest, ExtractsEveryItemBelowTheFolderItCreates) {
  test::ScopedTempDir temp;
  // Neither the output folder nor its parent exists yet, so ExtractRes must create both.
  const std::wstring out = base::JoinPath(temp.path(), L"KZLumo2052~0\\deep");
  ASSERT_TRUE(ExtractRes(nullptr,
                         FindTestArchive(testing_support::kComponentArchive),
                         out));
  EXPECT_EQ((std::set<std::wstring>{L"one.txt", L"sub\\two.txt",
                                    L"sub\\deeper\\three.txt"}),
            ListFiles(out));
  EXPECT_EQ("component three\n",
            ReadFileOrEmpty(base::JoinPath(out, L"sub\\deeper\\three.txt")));
}

TEST(ExtractResTest, ReplacesAFileItCanDelete) {
  test::ScopedTempDir temp;
  const std::wstring two = base::JoinPath(temp.path(), L"sub\\two.txt");
  // The stale content is longer than the new one, so any leftover trailing bytes would show that
  // the file was overwritten in place rather than replaced.
  ASSERT_TRUE(WriteFile(two, "left over from an earlier run, and longer"));
  ASSERT_TRUE(ExtractRes(nullptr,
                         FindTestArchive(testing_support::kComponentArchive),
                         temp.path() + L"\\"));
  EXPECT_EQ("component two\n", ReadFileOrEmpty(two));
}

TEST(ExtractResTest, StopsAtAFileAnotherProgramHolds) {
  test::ScopedTempDir temp;
  const std::wstring two = base::JoinPath(temp.path(), L"sub\\two.txt");
  ASSERT_TRUE(WriteFile(two, "held"));
  test::ScopedLogCapture log;
  {
    // The file is held without sharing so the callback cannot delete it; the scope releases it
    // before the content check.
    FileInUse held(two, FileInUse::kNoSharing);
    ASSERT_TRUE(held.ok());
    EXPECT_FALSE(ExtractRes(
        nullptr, FindTestArchive(testing_support::kComponentArchive),
        temp.path()));
  }
  // The held file keeps its content, and the log shows one delete failure and one E_ABORT result.
  EXPECT_EQ("held", ReadFileOrEmpty(two));
  EXPECT_EQ(1, log.CountLinesWith({"ERROR: Can not delete output file ",
                                   "sub\\two.txt"}));
  // E_ABORT.
  EXPECT_EQ(1, log.CountLinesWith({"decompress res archive fail error code:",
                                   "80004004"}));
}

TEST(ExtractResTest, FileCutOffByAnAbortedExtractionIsDeleted) {
  test::ScopedTempDir temp;
  CMyComPtr<IArchiveOpenCallback> open_callback =
      new CSilentArchiveOpenCallback;
  CMyComPtr<IInArchive> archive;
  ASSERT_EQ(S_OK,
            OpenResourceArchive(
                nullptr, FindTestArchive(testing_support::kComponentArchive),
                open_callback, archive));
  CMyComPtr<IArchiveExtractCallback> callback =
      new CResArchiveExtractCallback(archive, temp.path());
  std::wstring written_path;
  UInt32 count = 0;
  ASSERT_EQ(S_OK, archive->GetNumberOfItems(&count));
  // Finds the first item that gets a stream and writes three bytes to it, which leaves its file
  // only partly written.
  for (UInt32 i = 0; i < count && written_path.empty(); ++i) {
    CMyComPtr<ISequentialOutStream> stream;
    ASSERT_EQ(S_OK, callback->GetStream(
                        i, &stream, NArchive::NExtract::NAskMode::kExtract));
    if (!stream) continue;  // A folder.
    UInt32 written = 0;
    ASSERT_EQ(S_OK, stream->Write("par", 3, &written));
    std::wstring item_path;
    ASSERT_EQ(S_OK, GetItemPath(archive, i, &item_path));
    written_path = base::JoinPath(temp.path(), item_path);
  }
  ASSERT_TRUE(base::PathExists(written_path));
  // Releasing the last reference while an item is unfinished must delete the partly written file.
  callback.Release();
  EXPECT_FALSE(base::PathExists(written_path));
}

TEST(ExtractResTest, ResourceThatIsNoArchiveFails) {
  test::ScopedTempDir temp;
  EXPECT_FALSE(ExtractRes(
      nullptr, FindTestArchive(testing_support::kNotAnArchive), temp.path()));
  // A resource that is not an archive must leave the folder empty.
  EXPECT_TRUE(ListFiles(temp.path()).empty());
}

TEST(ExtractResTest, KeepsHostileItemNamesInsideTheFolder) {
  test::ScopedTempDir temp;
  const std::wstring out = base::JoinPath(temp.path(), L"out");
  ASSERT_TRUE(ExtractRes(
      nullptr, FindTestArchive(testing_support::kHostileArchive), out));
  EXPECT_EQ((std::set<std::wstring>{L"Files\\escape_up.txt",
                                    L"Files\\drive.txt", L"Files\\rooted.txt",
                                    L"Files\\double.txt",
                                    L"Files\\sub\\inner.txt"}),
            ListFiles(out));
  // Equal counts show that no hostile name wrote anything outside out within the temp folder.
  EXPECT_EQ(ListFiles(out).size(), ListFiles(temp.path()).size());
}

// The probe stops the extraction at the size: nothing is written, and the
// extraction ends with the probe's E_FAIL (a probe that went on would let
// it end otherwise, which the debug assertion reports). The damaged archive
// would also show an item decoded past the size as a CRC failure.
TEST(GetSizeCallbackTest, StoresTheTotalSizeAndDecodesNothing) {
  base::AtExitManager exit_manager;
  test::ScopedTempDir temp;
  const std::wstring out = base::JoinPath(temp.path(), L"all");
  // The main archive's expected total comes from extracting it fully and summing the sizes of its
  // files.
  ASSERT_TRUE(ExtractRes(
      nullptr, FindTestArchive(testing_support::kMainArchive), out));
  int64_t main_total = 0;
  for (const std::wstring& file : ListFiles(out))
    main_total += ReadFileOrEmpty(base::JoinPath(out, file)).size();

  const struct {
    testing_support::TestArchive archive;
    int64_t total;
  } kCases[] = {
      {testing_support::kMainArchive, main_total},
      // "fine\n" and the 4096 bytes of the damaged item.
      {testing_support::kCorruptArchive, 5 + 4096},
  };
  // Debug checks are enabled so that a probe letting the extraction go on shows up as a "Check
  // failed" log line; they are disabled again after the loop.
  logging::SetDcheckState(logging::ENABLE_DCHECK);
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.archive);
    // SetupSize is reset to -1 so that each case must store its own total.
    setup::SetupContext::SetInt("SetupSize", -1);
    const std::set<std::wstring> before = ListFiles(temp.path());
    test::ScopedLogCapture log;
    ASSERT_TRUE(ProbeExtractSize(nullptr, FindTestArchive(c.archive)));
    int32_t size = 0;
    ASSERT_TRUE(setup::SetupContext::GetInt("SetupSize", &size));
    EXPECT_EQ(c.total, size);
    // Matching listings of the temp folder before and after show that the probe wrote nothing.
    EXPECT_EQ(before, ListFiles(temp.path()));
    EXPECT_EQ(0, log.CountLinesWith({"Check failed"}))
        << "the extraction went on past the size";
  }
  logging::SetDcheckState(logging::DISABLE_DCHECK);
}

TEST(GetSizeCallbackTest, ResourceThatIsNoArchiveLeavesTheSizeUnset) {
  base::AtExitManager exit_manager;
  // A preset of 77 shows that a failed open leaves the value untouched.
  setup::SetupContext::SetInt("SetupSize", 77);
  EXPECT_FALSE(ProbeExtractSize(
      nullptr, FindTestArchive(testing_support::kNotAnArchive)));
  int32_t size = 0;
  ASSERT_TRUE(setup::SetupContext::GetInt("SetupSize", &size));
  EXPECT_EQ(77, size);
}

}  // namespace
}  // namespace _7z
