/*
 * Exercises the archive extract callback by running the fixture's Extract() over test archives,
 * then checking where items land on disk and what the uninstall record lists. It also checks the
 * SHA-256 digests kept for placed programs, the final progress figures, and the error text, log
 * line and report error type for each kind of failure. Most tests change the fixture's rules_
 * mapping, pre-create files or folders, or set masks on the fake access API before extracting, to
 * force one outcome. One test opens the archive itself and drives GetStream directly, to see what
 * happens to a file left half written.
 */
#include "7z/archive_extract_callback.h"

#include <windows.h>
#include <shlobj.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "7z/extraction_error.h"
#include "7z/item_properties.h"
#include "7z/resource_archive.h"
#include "base/file_util.h"
#include "base/shell_folder_win.h"
#include "base/sha256.h"
#include "base/utf_string_conversions.h"
#include "report/install_result.h"
#include "tests/test_support/archives/main_extraction_test.h"
#include "tests/test_support/file_fixture.h"
#include "tests/test_support/log_capture.h"
#include "uninstall_record/uninstall_record_reader.h"
#include "util/extracted_files/extracted_file_digests.h"

namespace _7z {
namespace {

using test::ReadFileOrEmpty;
using test::WriteFile;
using testing_support::FakeAccessRightApi;
using testing_support::ListFiles;

// Fixture adding only a reader for the record's created-folder section on top of the shared
// extraction setup.
class ArchiveExtractCallbackTest
    : public testing_support::MainExtractionTest {
 protected:
  // The record's "Created" folders, read back once saved.
  std::vector<std::wstring> CreatedFolders() {
    // Called before Uninstall.xml is read and its result dropped; every test here does this before
    // reading that file or expecting it on disk.
    RecordEntries();
    install::UninstallRecord record;
    EXPECT_EQ(install::RecordReadResult::kOk,
              install::ReadUninstallRecord(Install(L"Uninstall.xml"), &record));
    return record.created_dirs;
  }
};

TEST_F(ArchiveExtractCallbackTest, PlacesItemsWhereTheRulesSayAndRecordsThem) {
  testing_support::ProgressRecorder recorder;
  // Progress events go to the recorder, whose last event is checked against the bytes actually
  // placed.
  console_->SetProgressNotifier(&testing_support::ProgressRecorder::Record);
  ASSERT_EQ(S_OK, Extract());
  const auto& progress = recorder.progress();

  EXPECT_EQ("new client build\n", ReadFileOrEmpty(Install(L"Bin\\Vela.exe")));
  // Only the size is compared for this larger file (70000 bytes), not its content.
  EXPECT_EQ(70000u, ReadFileOrEmpty(Install(L"Data\\config.ini")).size());
  EXPECT_TRUE(base::DirectoryExists(Install(L"Data\\Empty")));
  EXPECT_EQ("shared notes\n", ReadFileOrEmpty(Common(L"Orvane\\notes.txt")));
  EXPECT_EQ("skin\n",
            ReadFileOrEmpty(AppData(L"Orvane\\Skins\\system\\skin.bin")));
  EXPECT_EQ("safe base data\n",
            ReadFileOrEmpty(AppData(L"Orvane\\SafeBase\\safe.dat")));
  uint64_t placed_bytes = 0;
  for (const std::wstring& file : ListFiles(temp_.path()))
    placed_bytes += ReadFileOrEmpty(base::JoinPath(temp_.path(), file)).size();

  const std::vector<std::wstring> record = RecordEntries();
  const std::set<std::wstring> recorded(record.begin(), record.end());
  // A set no smaller than the list means no row is written twice.
  EXPECT_EQ(record.size(), recorded.size());
  // Each program and data item, and each folder the extraction made for them, must appear exactly
  // once as a "File " or "Dir " row.
  for (const std::wstring& entry :
       {L"File " + Install(L"Bin\\Vela.exe"),
        L"File " + Install(L"Bin\\readme.txt"),
        L"File " + Install(L"Data\\config.ini"),
        L"Dir " + Install(L"Data\\Empty"), L"Dir " + Install(L"Bin"),
        L"File " + AppData(L"Orvane\\SafeBase\\safe.dat"),
        L"Dir " + AppData(L"Orvane\\SafeBase")}) {
    EXPECT_EQ(1u, recorded.count(entry)) << base::WideToUTF8(entry);
  }
  // The folder above the installation folder the extraction made goes into
  // the record's own section, not among the rows an upgrade removes.
  EXPECT_EQ(0u, recorded.count(L"Dir " + base::DirName(install_)));
  // That parent folder is the only created-folder entry, since the fixture's installation folder
  // did not exist before.
  EXPECT_EQ(std::vector<std::wstring>{base::DirName(install_)}, CreatedFolders());
  // Permanent items are placed but never listed for removal.
  for (const std::wstring& entry : record) {
    // Nothing under the common folder or the system skins folder may appear in any row, not even
    // as part of a longer path.
    EXPECT_EQ(std::wstring::npos, entry.find(common_))
        << base::WideToUTF8(entry);
    EXPECT_EQ(std::wstring::npos, entry.find(L"Skins\\system"))
        << base::WideToUTF8(entry);
  }

  // The programs placed have the digest of what was decoded, for the tasks
  // that start them; other files have none.
  extracted_files::ExtractedFileDigests* digests =
      extracted_files::ExtractedFileDigests::GetInstance();
  // Only the .exe gets a digest, equal to the SHA-256 of its decoded content; the text and .ini
  // files placed beside it get none.
  ASSERT_TRUE(digests->Find(Install(L"Bin\\Vela.exe")).has_value());
  EXPECT_EQ(base::Sha256Of("new client build\n"), *digests->Find(Install(L"Bin\\Vela.exe")));
  EXPECT_FALSE(digests->Find(Install(L"Bin\\readme.txt")).has_value());
  EXPECT_FALSE(digests->Find(Install(L"Data\\config.ini")).has_value());

  ASSERT_FALSE(progress.empty());
  // The last progress event must report completion, with completed equal to total.
  EXPECT_EQ(progress.back().total, progress.back().completed);
  EXPECT_EQ(placed_bytes, progress.back().total);
  EXPECT_EQ(0u, console_->num_errors());
  std::string restart;
  // A clean run must not ask for a restart or leave any error text.
  EXPECT_FALSE(setup::SetupContext::GetString("NeedRestart", &restart));
  EXPECT_EQ(L"", MessageError());
}

// The record's size and digest of each data file are those of the file on
// disk (what the next upgrade compares); program and permanent files carry
// none. Data files are those below the user's own application data, so the
// roaming tree goes there for this case.
TEST_F(ArchiveExtractCallbackTest, DataFilesAreRecordedWithTheirDigest) {
  // Deletes the roaming folder when the test ends, including when an ASSERT returns early; the
  // folder sits in the real per-user application data folder under the temporary folder's base
  // name.
  struct RemovedAtEnd {
    std::wstring path;
    ~RemovedAtEnd() { base::DeletePathRecursively(path); }
  } roaming{base::JoinPath(base::ShellFolderPath(CSIDL_APPDATA),
                           base::BaseName(temp_.path()))};
  // Sends the "Application Data" items there so that they count as data files for this test.
  rules_.mapping[L"Application Data"] = roaming.path;
  ASSERT_EQ(S_OK, Extract());
  RecordEntries();
  install::UninstallRecord record;
  ASSERT_EQ(install::RecordReadResult::kOk,
            install::ReadUninstallRecord(Install(L"Uninstall.xml"), &record));
  std::set<std::wstring> digested;
  // Every digest row must match the file now on disk, both its byte count and its
  // lowercase-or-as-formatted hex SHA-256 via Sha256ToHex.
  for (const install::RecordFileDigest& entry : record.digests) {
    SCOPED_TRACE(base::WideToUTF8(entry.path));
    digested.insert(entry.path);
    const std::string on_disk = ReadFileOrEmpty(entry.path);
    EXPECT_EQ(on_disk.size(), entry.size);
    EXPECT_EQ(base::Sha256ToHex(base::Sha256Of(on_disk)), entry.sha256);
  }
  const std::wstring safe = base::JoinPath(roaming.path, L"Orvane\\SafeBase\\safe.dat");
  // safe.dat must be one of the digested files and hold its archive content.
  EXPECT_EQ(1u, digested.count(safe));
  EXPECT_EQ("safe base data\n", ReadFileOrEmpty(safe));
}

// A folder that was there before the extraction is never listed: it is
// not the product's to remove, even when it ends up empty. Those it made
// are, wherever the item that needed them lies.
TEST_F(ArchiveExtractCallbackTest, OnlyFoldersTheExtractionMadeAreRecorded) {
  // Pre-creating these folders (and, through Install(L"Bin"), the installation folder's parents)
  // makes them pre-existing, so none of them may be recorded.
  for (const std::wstring& folder : {AppData(L"Orvane"), Install(L"Bin")})
    ASSERT_TRUE(base::CreateDirectoryAndParents(folder));
  ASSERT_EQ(S_OK, Extract());
  std::vector<std::wstring> folders;
  for (const std::wstring& entry : RecordEntries()) {
    // Keeps only the "Dir " rows, dropping the four-character prefix.
    if (entry.rfind(L"Dir ", 0) == 0) folders.push_back(entry.substr(4));
  }
  // Skins is listed because the extraction made it, although the system folder inside it is
  // permanent and left out; Bin and Orvane existed already.
  std::vector<std::wstring> expected = {AppData(L"Orvane\\SafeBase"),
                                       AppData(L"Orvane\\Skins"), Install(L"Data"),
                                       Install(L"Data\\Empty")};
  // Both sides are sorted because row order is not what this test checks.
  std::sort(folders.begin(), folders.end());
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(expected, folders);
  EXPECT_TRUE(CreatedFolders().empty()) << "the installation folder was there";
}

TEST_F(ArchiveExtractCallbackTest, HostileItemNamesStayInTheirFolder) {
  // The hostile archive's items must all end up as these files under the installation folder, and
  // nothing else may appear anywhere under the temporary tree.
  ASSERT_EQ(S_OK, Extract(testing_support::kHostileArchive));
  std::set<std::wstring> expected;
  for (const wchar_t* name : {L"escape_up.txt", L"drive.txt", L"rooted.txt",
                              L"double.txt", L"sub\\inner.txt"})
    expected.insert(L"Program Files\\Vela\\" + std::wstring(name));
  expected.insert(L"Program Files\\Vela\\Uninstall.xml");
  RecordEntries();
  EXPECT_EQ(expected, ListFiles(temp_.path()));
}

TEST_F(ArchiveExtractCallbackTest, UnmappedItemFails) {
  // With no destination for the "Application Data" root, the run fails, logs that root once and
  // never creates the application data folder.
  rules_.mapping.erase(L"Application Data");
  test::ScopedLogCapture log;
  EXPECT_EQ(E_FAIL, Extract());
  EXPECT_EQ(1, log.CountLinesWith({"get extract path failed file:",
                                   "Application Data"}));
  EXPECT_FALSE(base::PathExists(appdata_));
}

TEST_F(ArchiveExtractCallbackTest, RelativeDestinationIsRefused) {
  // A destination without a drive or root is rejected, and nothing is created relative to the
  // current directory.
  rules_.mapping[L"Files"] = L"Vela";
  EXPECT_EQ(E_FAIL, Extract());
  EXPECT_FALSE(base::PathExists(L"Vela"));
}

TEST_F(ArchiveExtractCallbackTest, DirectoryInTheWayStopsWithTypeTwo) {
  const std::wstring readme = Install(L"Bin\\readme.txt");
  // A folder occupies the path of a file item; the extraction must fail, report error type 2 with
  // the matching text, and leave the folder in place.
  ASSERT_TRUE(base::CreateDirectoryAndParents(readme));
  test::ScopedLogCapture log;
  EXPECT_TRUE(FAILED(Extract()));
  EXPECT_EQ(1, log.CountLinesWith({"already exists directory path , ",
                                   "readme.txt"}));
  EXPECT_EQ(ExtractionErrorText(kDirectoryInPlaceOfFile, readme),
            MessageError());
  EXPECT_EQ(2u,
            data_report::InstallResult::GetInstance()->extraction().error_type);
  EXPECT_TRUE(base::DirectoryExists(readme));
}

TEST_F(ArchiveExtractCallbackTest, FileInPlaceOfAFolderStopsWithTypeOne) {
  const std::wstring data = Install(L"Data");
  // A file occupies the path of the Data folder, which must give the file-in-place-of-folder text
  // for that path.
  ASSERT_TRUE(WriteFile(data, "a file named like the folder"));
  EXPECT_TRUE(FAILED(Extract()));
  EXPECT_EQ(ExtractionErrorText(kFileInPlaceOfDirectory, data),
            MessageError());
}

TEST_F(ArchiveExtractCallbackTest, DamagedItemFailsAndLeavesNoPartialFile) {
  // Stale text set beforehand must be cleared, so the empty message below shows the damaged item
  // replaced it rather than left it.
  setup::SetupContext::SetWString("MessageError", L"stale text");
  test::ScopedLogCapture log;
  // The CRC failure is returned as the Win32 CRC error, the damaged file is not left on disk and
  // it gets no record row.
  EXPECT_EQ(HRESULT_FROM_WIN32(ERROR_CRC),
            Extract(testing_support::kCorruptArchive));
  const std::wstring damaged = Install(L"Bin\\b_damaged.bin");
  EXPECT_EQ(1, log.CountLinesWith({"CRCError file:", "b_damaged.bin"}));
  EXPECT_FALSE(base::PathExists(damaged));
  // The general failure text is shown, not advice about the folder.
  EXPECT_EQ(L"", MessageError());
  EXPECT_FALSE(Recorded(L"File " + damaged));
}

TEST_F(ArchiveExtractCallbackTest, FileCutOffByAnAbortedExtractionIsDeleted) {
  CMyComPtr<IArchiveOpenCallback> open_callback =
      new CSilentArchiveOpenCallback;
  CMyComPtr<IInArchive> archive;
  ASSERT_EQ(S_OK, OpenResourceArchive(
                      nullptr,
                      testing_support::FindTestArchive(
                          testing_support::kMainArchive),
                      open_callback, archive));
  UInt32 count = 0;
  ASSERT_EQ(S_OK, archive->GetNumberOfItems(&count));
  // count serves as a not-found marker, caught by the ASSERT_LT below.
  UInt32 readme_index = count;
  for (UInt32 i = 0; i < count; ++i) {
    std::wstring path;
    ASSERT_EQ(S_OK, GetItemPath(archive, i, &path));
    if (path == L"Files\\Bin\\readme.txt") readme_index = i;
  }
  ASSERT_LT(readme_index, count);

  // callback_ref holds the COM reference that keeps the callback alive; the raw pointer is used
  // only to reach Init.
  CArchiveExtractCallback* callback = new CArchiveExtractCallback(&access_);
  CMyComPtr<IArchiveExtractCallback> callback_ref = callback;
  callback->Init(archive, console_, &rules_);
  CMyComPtr<ISequentialOutStream> stream;
  // Asks for readme's output stream in extract mode and writes ten bytes of it, so a partial file
  // exists on disk.
  ASSERT_EQ(S_OK, callback_ref->GetStream(
                      readme_index, &stream,
                      NArchive::NExtract::NAskMode::kExtract));
  ASSERT_TRUE(stream);
  UInt32 written = 0;
  ASSERT_EQ(S_OK, stream->Write("half a rea", 10, &written));
  const std::wstring readme = Install(L"Bin\\readme.txt");
  EXPECT_TRUE(base::PathExists(readme));
  // The extraction ends without the item's result.
  callback_ref.Release();
  EXPECT_FALSE(base::PathExists(readme));
}

TEST_F(ArchiveExtractCallbackTest, ChecksTheRightsOfTheFirstFileOfEachFolder) {
  // With directory checks on, each folder's rights must be queried through the first file going
  // into it, and only once per folder.
  rules_.check_directories = true;
  ASSERT_EQ(S_OK, Extract());
  std::set<std::wstring> folders;
  for (const std::wstring& path : access_.queried_paths)
    EXPECT_TRUE(folders.insert(base::DirName(path)).second)
        << base::WideToUTF8(path);
  // Data\Empty gets no query as it holds no file; folders that hold several files still appear
  // once.
  EXPECT_EQ((std::set<std::wstring>{Install(L"Bin"), Install(L"Data"),
                                    Common(L"Orvane"),
                                    AppData(L"Orvane\\Skins\\system"),
                                    AppData(L"Orvane\\SafeBase")}),
            folders);
}

TEST_F(ArchiveExtractCallbackTest, InsufficientRightsStopTheExtraction) {
  // Each case pairs the masks set on config.ini with the error type the extraction must report for
  // them.
  const struct {
    FakeAccessRightApi::Masks masks;
    int error_type;
  } cases[] = {
      {{FakeAccessRightApi::kFull, FakeAccessRightApi::kFull, false}, 6},
      // The process itself may not write.
      {{0x120089 | 0x1200A0, FakeAccessRightApi::kFull, true}, 6},
      // A user without elevation could not run the product.
      {{FakeAccessRightApi::kFull, 0x120116, true}, 7},
  };
  // Each case extracts into a fresh temporary folder, so files from an earlier case cannot change
  // the result; masks are cleared after each case.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.error_type);
    test::ScopedTempDir other;
    rules_.mapping[L"Files"] = base::JoinPath(other.path(), L"Vela");
    rules_.check_directories = true;
    const std::wstring config = base::JoinPath(other.path(), L"Vela\\Data\\config.ini");
    access_.SetMasks(config, c.masks);
    EXPECT_TRUE(FAILED(Extract()));
    EXPECT_EQ(ExtractionErrorText(c.error_type, config), MessageError());
    EXPECT_EQ(static_cast<uint32_t>(c.error_type),
              data_report::InstallResult::GetInstance()->extraction().error_type);
    access_.masks.clear();
  }
}

}  // namespace
}  // namespace _7z
