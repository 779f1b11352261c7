// CopyDuplicateFile with real files and the sample download helper, which
// records the command line it was started with.

#include <windows.h>

#include <string>
#include <vector>

#include "base/at_exit.h"
#include "base/file_util.h"
#include "base/path_util.h"
#include "base/utf_string_conversions.h"
#include "gtest/gtest.h"
#include "setup/setup_context.h"
#include "tests/test_support/extracted_files_win.h"
#include "tests/test_support/log_capture.h"
#include "tests/test_support/run_task.h"
#include "tests/test_support/sample_payload_win.h"
#include "tests/test_support/scoped_temp_dir.h"
#include "tests/test_support/uninstall_record_entries.h"
#include "uninstall_record/uninstall_xml_builder.h"

namespace install {
namespace {

// A full run: both downloader files present and recorded as extracted, dlcore.dll missing, an
// older vlumosdl.dll already installed, and the sample helper staged in Bin.
TEST(CopyDuplicateFileTest, CopiesRecordsAndStartsTheHelper) {
  // Its at-exit callbacks run when the test ends, so state set through the setup context does not
  // reach the next test.
  base::AtExitManager exit_manager;
  test::ScopedTempDir temp;
  // An install path with spaces and non-ASCII characters exercises the wide paths through
  // CopyFileW and the launch command line.
  const std::wstring install_dir = base::JoinPath(temp.path(), L"Orvane 软件\\Vela 2013");
  const std::wstring downloader = base::JoinPath(temp.path(), L"SetupEx~0");
  const std::wstring detector = base::JoinPath(temp.path(), L"PCDetector~0");
  ASSERT_TRUE(base::EnsureDirectory(downloader));
  ASSERT_TRUE(base::EnsureDirectory(detector));
  ASSERT_TRUE(base::WriteStringToFile(base::JoinPath(downloader, L"LumoSetupEx.exe"), "setupex"));
  ASSERT_TRUE(base::WriteStringToFile(base::JoinPath(downloader, L"vlumosdl.dll"), "sdl"));
  // Only files recorded as extracted pass the task's VerifiedFile check.
  ASSERT_TRUE(test::RecordAsExtracted(base::JoinPath(downloader, L"LumoSetupEx.exe")));
  ASSERT_TRUE(test::RecordAsExtracted(base::JoinPath(downloader, L"vlumosdl.dll")));
  // No dlcore.dll: that copy fails, its record entry stays.
  const std::wstring helper = base::JoinPath(install_dir, L"Bin\\Orvanedl.exe");
  ASSERT_TRUE(base::EnsureDirectory(base::DirName(helper)));
  // The sample helper, copied from the staged payload, writes the command line it got to a marker
  // file that SampleMarker reads back.
  ASSERT_TRUE(::CopyFileW(test::StagedPayloadPath(101, L"Files/Bin/Orvanedl.exe").c_str(),
                          helper.c_str(), FALSE));
  ASSERT_TRUE(test::RecordAsExtracted(helper));
  // An older vlumosdl.dll already in place, to show that the copy overwrites it.
  const std::wstring old_copy = base::JoinPath(install_dir, L"Bin\\SetupEx\\vlumosdl.dll");
  ASSERT_TRUE(base::EnsureDirectory(base::DirName(old_copy)));
  ASSERT_TRUE(base::WriteStringToFile(old_copy, "older"));
  // The keys the task reads through setup::kInstallPathKey and the two temp path keys.
  setup::SetupContext::SetWString("InstallPath", install_dir);
  setup::SetupContext::SetWString("LumoDownloaderTempPath", downloader);
  setup::SetupContext::SetWString("LumoPCDetectorTempPath", detector);
  const std::wstring record_path = base::JoinPath(temp.path(), L"Uninstall.xml");
  // Opens the record that the task's AddFile and AddDirectory calls go into.
  ASSERT_TRUE(UninstallXMLBuilder::GetInstance()->OpenRecord(record_path));

  // The capture starts just before the run, so only the task's own lines are counted.
  test::ScopedLogCapture log;
  test::RunTask("CopyDuplicateFile");

  std::string content;
  ASSERT_TRUE(base::ReadFileToString(
      base::JoinPath(install_dir, L"Bin\\SetupEx\\LumoSetupEx.exe"), &content));
  EXPECT_EQ("setupex", content);
  ASSERT_TRUE(base::ReadFileToString(old_copy, &content));
  EXPECT_EQ("sdl", content) << "the copy overwrites";
  // The missing dlcore.dll gives exactly one "not found" line from CopyOver.
  EXPECT_EQ(1, log.CountLinesWith({"copy ", "dlcore.dll", "not found"}));
  // The helper got its quoted full path and "/install" as one newline-ended line.
  EXPECT_EQ("\"" + base::WideToUTF8(helper) + "\" /install\n", test::SampleMarker(L"Orvanedl.exe"));

  // Save writes the record so that UninstallRecordEntries can read it from disk.
  UninstallXMLBuilder::GetInstance()->Save();
  const std::wstring bin = base::JoinPath(install_dir, L"Bin");
  // The dlcore.dll entry is there although its copy failed, and the entries keep the order of the
  // task's calls.
  EXPECT_EQ((std::vector<std::wstring>{
                L"File " + bin + L"\\SetupEx\\LumoSetupEx.exe",
                L"File " + bin + L"\\SetupEx\\vlumosdl.dll",
                L"Dir " + bin + L"\\SetupEx",
                L"Dir " + bin,
                L"File " + bin + L"\\dlcore.dll",
            }),
            test::UninstallRecordEntries(record_path));
}

// The download helper's files lie in a temp folder the user may write:
// what is there when the task runs but is not what this run extracted is
// neither copied into the installation nor started.
TEST(CopyDuplicateFileTest, WhatChangedSinceTheExtractionIsNeitherCopiedNorStarted) {
  base::AtExitManager exit_manager;
  test::ScopedTempDir temp;
  const std::wstring install_dir = base::JoinPath(temp.path(), L"Vela");
  const std::wstring downloader = base::JoinPath(temp.path(), L"SetupEx~0");
  const std::wstring setup_ex = base::JoinPath(downloader, L"LumoSetupEx.exe");
  ASSERT_TRUE(base::EnsureDirectory(downloader));
  ASSERT_TRUE(base::WriteStringToFile(setup_ex, "setupex"));
  // Recorded as extracted with "setupex", then rewritten, so it no longer matches what was
  // recorded.
  ASSERT_TRUE(test::RecordAsExtracted(setup_ex));
  ASSERT_TRUE(base::WriteStringToFile(setup_ex, "planted"));
  // Never recorded, so it fails the check for a different reason: it is logged as not extracted.
  ASSERT_TRUE(base::WriteStringToFile(base::JoinPath(downloader, L"vlumosdl.dll"), "sdl"));
  const std::wstring helper = base::JoinPath(install_dir, L"Bin\\Orvanedl.exe");
  ASSERT_TRUE(base::EnsureDirectory(base::DirName(helper)));
  ASSERT_TRUE(::CopyFileW(test::StagedPayloadPath(101, L"Files/Bin/Orvanedl.exe").c_str(),
                          helper.c_str(), FALSE));
  ASSERT_TRUE(test::RecordAsExtracted(helper));
  // A different payload file written over the recorded helper: the helper exists but has changed.
  ASSERT_TRUE(::CopyFileW(test::StagedPayloadPath(101, L"Files/Bin/VelaUpdate.exe").c_str(),
                          helper.c_str(), FALSE));
  setup::SetupContext::SetWString("InstallPath", install_dir);
  setup::SetupContext::SetWString("LumoDownloaderTempPath", downloader);
  // The detector folder is the downloader folder, which has no dlcore.dll, so that copy only logs
  // "not found".
  setup::SetupContext::SetWString("LumoPCDetectorTempPath", downloader);
  // Any marker from an earlier run is removed, so an empty marker below means the helper never
  // ran.
  base::DeleteFileNonRecursive(test::SampleMarkerPath(L"Orvanedl.exe"));

  test::ScopedLogCapture log;
  test::RunTask("CopyDuplicateFile");

  // Nothing reached SetupEx, and nothing was there before the run.
  EXPECT_FALSE(base::PathExists(base::JoinPath(install_dir, L"Bin\\SetupEx\\LumoSetupEx.exe")));
  EXPECT_FALSE(base::PathExists(base::JoinPath(install_dir, L"Bin\\SetupEx\\vlumosdl.dll")));
  EXPECT_EQ(1, log.CountLinesWith({"LumoSetupEx.exe changed since it was extracted"}));
  EXPECT_EQ(1, log.CountLinesWith({"vlumosdl.dll was not extracted by this setup"}));
  EXPECT_EQ(1, log.CountLinesWith({"Orvanedl.exe changed since it was extracted"}));
  // An empty marker: the changed helper was not started.
  EXPECT_EQ("", test::SampleMarker(L"Orvanedl.exe"));
}

}  // namespace
}  // namespace install
