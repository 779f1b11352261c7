// The registry tasks in a program whose embedded documents do not parse:
// nothing reaches the registry or the uninstall record, and the task ends
// normally so the flow goes on.

#include <windows.h>

#include <string>

#include "base/at_exit.h"
#include "base/file_util.h"
#include "base/path_util.h"
#include "gtest/gtest.h"
#include "setup/setup_context.h"
#include "setup/xml_document_file.h"
#include "tests/test_support/log_capture.h"
#include "tests/test_support/registry_export_win.h"
#include "tests/test_support/run_task.h"
#include "tests/test_support/scoped_temp_dir.h"
#include "tinyxml2.h"
#include "uninstall_record/uninstall_xml_builder.h"

namespace registry {
namespace {

TEST(BrokenDocumentsTest, NothingWrittenNothingRecorded) {
  // Each task with the one error line it logs when its embedded document fails to parse, and the
  // record section that must then stay absent.
  const struct {
    const char* task;
    const char* log_line;
    const char* section;
  } kCases[] = {
      {"RegistryTask", "load registry document failed, ErrorID = ", "Registry"},
      {"RegsvrTask", "load regsvr document failed, ErrorID = ", "Regsvr"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.task);
    // A fresh AtExitManager per case, so singletons left by the previous case, such as the setup
    // context, start over for each task.
    base::AtExitManager per_case;
    test::ScopedTempDir temp;
    const std::wstring install_dir = base::JoinPath(temp.path(), L"Vela 安装");
    ASSERT_TRUE(base::EnsureDirectory(install_dir));
    setup::SetupContext::SetWString("InstallPath", install_dir);
    setup::SetupContext::SetWString("LumoSetupTempPath", temp.path());
    install::UninstallXMLBuilder* record = install::UninstallXMLBuilder::GetInstance();
    const std::wstring record_path = base::JoinPath(install_dir, L"Uninstall.xml");
    // The record is opened before the run, so it exists even though the task returns before it
    // would open the record itself.
    ASSERT_TRUE(record->OpenRecord(record_path));

    test::ScopedLogCapture log;
    test::RunTask(c.task);
    // Exactly one such line: the task logs it and returns before any registry write or record
    // change.
    EXPECT_EQ(1, log.CountLinesWith({c.log_line}));

    // An empty export means the key does not exist after the run.
    EXPECT_TRUE(test::ExportRegistryKey(L"HKLM\\SOFTWARE\\Orvane\\Broken").empty());
    record->Save();
    tinyxml2::XMLDocument saved;
    ASSERT_EQ(tinyxml2::XML_SUCCESS, install::LoadXmlDocument(record_path, &saved));
    // The Uninstall root is there from the earlier open, but the task's section is not.
    EXPECT_EQ(nullptr, saved.FirstChildElement("Uninstall")->FirstChildElement(c.section));
  }
}

}  // namespace
}  // namespace registry
