// RegsvrTask in a program whose regsvr document holds rows at the edges of
// its rules (tests/test_support/documents/regsvr_edge_rows.xml), with the
// sample product's COM DLLs; what registered is read back from the
// modules' own markers through "reg export".

#include <windows.h>

#include <string>
#include <vector>

#include "base/at_exit.h"
#include "base/file_util.h"
#include "base/path_util.h"
#include "base/utf_string_conversions.h"
#include "gtest/gtest.h"
#include "setup/setup_context.h"
#include "setup/xml_document_file.h"
#include "tests/test_support/extracted_files_win.h"
#include "tests/test_support/file_fixture.h"
#include "tests/test_support/log_capture.h"
#include "tests/test_support/registry_export_win.h"
#include "tests/test_support/run_task.h"
#include "tests/test_support/sample_payload_win.h"
#include "tests/test_support/scoped_temp_dir.h"
#include "tinyxml2.h"
#include "uninstall_record/uninstall_xml_builder.h"

namespace registry {
namespace {

using test::StagedPayloadPath;

// A "dll" row is no row of the document: nothing is run for it and nothing
// said. The placeholders expand "$intallpath$" first: in
// "$intallpath$common$" it takes the shared dollar sign, so no "$common$"
// is left to expand. Both rows reach the record as written.
TEST(RegsvrEdgeRowsTest, ALowerCaseTypeIsSkippedAndTheInstallPathExpandsFirst) {
  base::AtExitManager exit_manager;
  test::ScopedTempDir temp;
  const std::wstring install_dir = base::JoinPath(temp.path(), L"Vela");
  const std::wstring chat = base::JoinPath(install_dir, L"Bin\\VelaChat.dll");
  const std::wstring contacts = install_dir + L"common$\\VelaContacts.dll";
  ASSERT_TRUE(test::CopyInto(StagedPayloadPath(101, L"Files/Bin/VelaChat.dll"), chat));
  ASSERT_TRUE(test::CopyInto(StagedPayloadPath(101, L"Files/Bin/VelaContacts.dll"), contacts));
  // As the extraction would have placed them: only what it placed is used.
  ASSERT_TRUE(test::RecordAsExtracted(chat));
  ASSERT_TRUE(test::RecordAsExtracted(contacts));
  setup::SetupContext::SetWString("InstallPath", install_dir);
  setup::SetupContext::SetWString("LumoSetupTempPath", temp.path());

  test::ScopedLogCapture log;
  test::RunTask("RegsvrTask");

  const std::wstring markers = L"HKEY_LOCAL_MACHINE\\Software\\Orvane\\SampleMarkers\\Registered";
  const test::RegistryExport exported = test::ExportRegistryKey(markers);
  EXPECT_EQ(L"<absent>", test::ExportedValue(exported, markers, L"VelaChat.dll"))
      << "the \"dll\" row was registered";
  EXPECT_EQ(0, log.CountLinesWith({"VelaChat"})) << "the \"dll\" row is skipped silently";
  EXPECT_EQ(base::WideToUTF8(contacts),
            base::WideToUTF8(test::ExportedValue(exported, markers, L"VelaContacts.dll")));

  install::UninstallXMLBuilder::GetInstance()->Save();
  tinyxml2::XMLDocument record;
  ASSERT_EQ(tinyxml2::XML_SUCCESS,
            install::LoadXmlDocument(base::JoinPath(install_dir, L"Uninstall.xml"), &record));
  const tinyxml2::XMLElement* section =
      record.FirstChildElement("Uninstall")->FirstChildElement("Regsvr");
  ASSERT_NE(nullptr, section);
  std::vector<std::string> rows;
  for (const auto* row = section->FirstChildElement("Moudle"); row;
       row = row->NextSiblingElement("Moudle"))
    rows.push_back(std::string(row->Attribute("type")) + " " + row->Attribute("path"));
  EXPECT_EQ((std::vector<std::string>{"EXE $installpath$\\LumoProtect\\Bin\\LumoProtect.exe",
                                      "dll $intallpath$\\Bin\\VelaChat.dll",
                                      "DLL $intallpath$common$\\VelaContacts.dll"}),
            rows);
}

}  // namespace
}  // namespace registry
