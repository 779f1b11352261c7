// CopyDuplicateFile with real files and the sample download helper, which
// records the command line it was started with.

#include <windows.h>

#include <memory>
#include <string>

#include "base/at_exit.h"
#include "base/file_util.h"
#include "base/path_util.h"
#include "base/utf_string_conversions.h"
#include "gtest/gtest.h"
#include "tests/test_support/sample_payload_win.h"
#include "uninstall_record/uninstall_xml_builder.h"
#include "setup/xml_document_file.h"
#include "setup/setup_context.h"
#include "task/task_base.h"
#include "task/task_factory.h"
#include "tests/test_support/log_capture.h"
#include "tests/test_support/scoped_temp_dir.h"
#include "tinyxml2.h"

namespace install {
namespace {

using testing_support::SampleMarker;
using testing_support::StagedPayloadPath;

TEST(CopyDuplicateFileTest, CopiesRecordsAndStartsTheHelper) {
  base::AtExitManager exit_manager;
  test::ScopedTempDir temp;
  const std::wstring install_dir = base::JoinPath(temp.path(), L"Orvane 软件\\Vela 2013");
  const std::wstring downloader = base::JoinPath(temp.path(), L"SetupEx~0");
  const std::wstring detector = base::JoinPath(temp.path(), L"PCDetector~0");
  ASSERT_TRUE(base::EnsureDirectory(downloader));
  ASSERT_TRUE(base::EnsureDirectory(detector));
  ASSERT_TRUE(base::WriteStringToFile(base::JoinPath(downloader, L"LumoSetupEx.exe"), "setupex"));
  ASSERT_TRUE(base::WriteStringToFile(base::JoinPath(downloader, L"vlumosdl.dll"), "sdl"));
  // No dlcore.dll: that copy fails, its record entry stays.
  const std::wstring helper = base::JoinPath(install_dir, L"Bin\\Orvanedl.exe");
  ASSERT_TRUE(base::EnsureDirectory(base::DirName(helper)));
  ASSERT_TRUE(::CopyFileW(StagedPayloadPath(101, L"Files/Bin/Orvanedl.exe").c_str(), helper.c_str(), FALSE));
  const std::wstring old_copy = base::JoinPath(install_dir, L"Bin\\SetupEx\\vlumosdl.dll");
  ASSERT_TRUE(base::EnsureDirectory(base::DirName(old_copy)));
  ASSERT_TRUE(base::WriteStringToFile(old_copy, "older"));
  setup::SetupContext::SetWString("InstallPath", install_dir);
  setup::SetupContext::SetWString("LumoDownloaderTempPath", downloader);
  setup::SetupContext::SetWString("LumoPCDetectorTempPath", detector);
  const std::wstring record_path = base::JoinPath(temp.path(), L"Uninstall.xml");
  ASSERT_TRUE(UninstallXMLBuilder::GetInstance()->OpenRecord(record_path));

  test::ScopedLogCapture log;
  std::unique_ptr<task::TaskBase> task =
      task::TaskFactory::GetInstance()->Create("CopyDuplicateFile");
  ASSERT_TRUE(task);
  task->Run(nullptr);

  std::string content;
  ASSERT_TRUE(base::ReadFileToString(
      base::JoinPath(install_dir, L"Bin\\SetupEx\\LumoSetupEx.exe"), &content));
  EXPECT_EQ("setupex", content);
  ASSERT_TRUE(base::ReadFileToString(old_copy, &content));
  EXPECT_EQ("sdl", content) << "the copy overwrites";
  EXPECT_EQ(1, log.CountLinesWith({"CopyFile ", "dlcore.dll", "failed, ErrorID = 2"}));
  EXPECT_EQ("\"" + base::WideToUTF8(helper) + "\" /install\n", SampleMarker(L"Orvanedl.exe"));

  UninstallXMLBuilder::GetInstance()->Save();
  tinyxml2::XMLDocument record;
  ASSERT_EQ(tinyxml2::XML_SUCCESS, LoadXmlDocument(record_path, &record));
  std::string entries;
  for (const auto* e = record.FirstChildElement("Uninstall")
                           ->FirstChildElement("Files")
                           ->FirstChildElement();
       e; e = e->NextSiblingElement())
    entries += std::string(e->Name()) + " " + e->Attribute("path") + "\n";
  const std::string bin = base::WideToUTF8(base::JoinPath(install_dir, L"Bin"));
  EXPECT_EQ("File " + bin + "\\SetupEx\\LumoSetupEx.exe\n" + "File " + bin +
                "\\SetupEx\\vlumosdl.dll\n" + "Dir " + bin + "\\SetupEx\n" + "Dir " +
                bin + "\n" + "File " + bin + "\\dlcore.dll\n",
            entries);
}

}  // namespace
}  // namespace install
