// The registry tasks against the prefix's real registry, read back with the
// system's own "reg export".

#include <windows.h>

#include <cstdint>
#include <cwchar>
#include <string>
#include <vector>

#include "base/at_exit.h"
#include "base/file_util.h"
#include "base/path_util.h"
#include "base/registry_key_win.h"
#include "base/scoped_handle_win.h"
#include "base/utf_string_conversions.h"
#include "gtest/gtest.h"
#include "setup/setup_context.h"
#include "setup/xml_document_file.h"
#include "tests/test_support/registry_export_win.h"
#include "tests/test_support/run_task.h"
#include "tests/test_support/scoped_temp_dir.h"
#include "tinyxml2.h"
#include "uninstall_record/uninstall_xml_builder.h"

namespace registry {
namespace {

// The local date as yyyymmdd.
std::wstring Today() {
  SYSTEMTIME today;
  ::GetLocalTime(&today);
  wchar_t text[9];
  // A buffer of 9 holds the eight digits yyyymmdd and the terminator, the same form the task
  // writes to InstallDate.
  swprintf(text, 9, L"%04u%02u%02u", today.wYear, today.wMonth, today.wDay);
  return text;
}

// Gives each test a temp tree holding an install folder and a component folder, and points
// InstallPath and LumoSetupTempPath at them; exit_manager_ is declared first, so it is built
// before the other members and torn down after them.
class RegistryTaskTest : public testing::Test {
 protected:
  void SetUp() override {
    // Blanks and non-ASCII characters in the path test the quoting of command rows and the
    // conversion between wide and UTF-8 strings.
    install_dir_ = base::JoinPath(temp_.path(), L"Program Files\\Orvane 软件\\Vela 2013");
    ASSERT_TRUE(base::EnsureDirectory(install_dir_));
    component_dir_ = base::JoinPath(temp_.path(), L"KZLumo2052~0");
    ASSERT_TRUE(base::EnsureDirectory(component_dir_));
    setup::SetupContext::SetWString("InstallPath", install_dir_);
    setup::SetupContext::SetWString("LumoSetupTempPath", component_dir_);
  }

  base::AtExitManager exit_manager_;
  test::ScopedTempDir temp_;
  std::wstring install_dir_;
  std::wstring component_dir_;
};

// Applies the shipped document to a prefix without the maker's keys, reads every expected value
// back through reg export, then checks the install date, the temp copy and both record sections.
TEST_F(RegistryTaskTest, ShippedDocumentReadBackByTheSystem) {
  // The maker's keys as on a machine that never had the product (the
  // sample modules' registration markers of another test live there).
  base::RegKey::DeleteKeyTree(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Orvane");
  // Both roots are cleared because the document writes under HKCU too, and the Created check
  // expects both maker keys to be new.
  base::RegKey::DeleteKeyTree(HKEY_CURRENT_USER, L"SOFTWARE\\Orvane");
  // 50 MiB plus 1023 bytes: 52429823 shifted right by 10 is 51200 KiB, the 1023 bytes drop out,
  // and 51200 is the dword 0000c800 of the EstimatedSize row.
  setup::SetupContext::SetInt("SetupSize", 52428800 + 1023);
  // Dates are read on both sides of the run, so a run that crosses midnight still matches one of
  // them.
  const std::wstring day_before = Today();
  test::RunTask("RegistryTask");
  const std::wstring day_after = Today();

  // The expected install path as the rows spell it: the fixture's folder with no trailing
  // separator.
  const std::wstring p = install_dir_;
  const std::wstring launcher = p + L"\\Bin\\Vela.exe";
  const std::wstring open = L"\"" + launcher + L"\" \"%1\"";
  const std::wstring classes = L"HKEY_LOCAL_MACHINE\\Software\\Classes\\";
  const std::wstring ie = L"HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Internet Explorer\\";
  const std::wstring product = L"HKEY_LOCAL_MACHINE\\Software\\Orvane\\Vela2012";
  const std::wstring uninstall =
      L"HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Vela2012";
  // One expected value per row; rows that share export_root are adjacent, so each group costs one
  // export, and key may be a subkey inside it. VersionMajor 0x34 and VersionMinor 0x20 are 52 and
  // 32, the first two parts of the version string.
  const struct {
    std::wstring export_root;  // the key handed to "reg export"
    std::wstring key;
    std::wstring name;
    std::wstring data;
  } kRows[] = {
      // What the previous-version check reads.
      {product, product, L"Install", p},
      {product, product, L"version", L"52.32.0.7246.0"},
      {product, product, L"GantrySetup2012", L"dword:00000001"},
      {L"HKEY_CURRENT_USER\\Software\\Orvane\\Vela2012",
       L"HKEY_CURRENT_USER\\Software\\Orvane\\Vela2012", L"nUpdateType",
       L"dword:00000001"},
      // Three file types.
      {classes + L".vmsg", classes + L".vmsg", L"@", L"Vela.Message"},
      {classes + L"Vela.Message", classes + L"Vela.Message", L"@", L"Vela 聊天记录"},
      {classes + L"Vela.Message", classes + L"Vela.Message\\DefaultIcon", L"@",
       launcher + L",-201"},
      {classes + L"Vela.Message", classes + L"Vela.Message\\shell\\open\\command",
       L"@", open},
      {classes + L".vemo", classes + L".vemo", L"@", L"Vela.Emoticon"},
      {classes + L"Vela.Emoticon", classes + L"Vela.Emoticon", L"@", L"Vela 表情包"},
      {classes + L"Vela.Emoticon", classes + L"Vela.Emoticon\\DefaultIcon", L"@",
       launcher + L",-202"},
      {classes + L"Vela.Emoticon", classes + L"Vela.Emoticon\\shell\\open\\command",
       L"@", open},
      {classes + L".vskin", classes + L".vskin", L"@", L"Vela.Skin"},
      {classes + L"Vela.Skin", classes + L"Vela.Skin", L"@", L"Vela 皮肤文件"},
      {classes + L"Vela.Skin", classes + L"Vela.Skin\\DefaultIcon", L"@",
       launcher + L",-203"},
      {classes + L"Vela.Skin", classes + L"Vela.Skin\\shell\\open\\command", L"@",
       open},
      // The plug-in's protocol.
      {classes + L"VelaPlugin", classes + L"VelaPlugin", L"URL Protocol",
       p + L"\\Plugin\\VelaLink.exe"},
      {classes + L"VelaPlugin", classes + L"VelaPlugin\\shell\\open\\command", L"@",
       L"\"" + p + L"\\Plugin\\VelaLink.exe\" \"%1\""},
      {ie + L"ProtocolExecute\\VelaPlugin", ie + L"ProtocolExecute\\VelaPlugin",
       L"WarnOnOpen", L"dword:00000000"},
      {ie + L"Low Rights\\ElevationPolicy",
       ie + L"Low Rights\\ElevationPolicy\\{6F0B3A52-9C1E-4D27-8A45-3E7B2C9D1F60}",
       L"AppPath", p + L"\\Plugin"},
      {ie + L"Low Rights\\ElevationPolicy",
       ie + L"Low Rights\\ElevationPolicy\\{6F0B3A52-9C1E-4D27-8A45-3E7B2C9D1F60}",
       L"AppName", L"VelaLink.exe"},
      {ie + L"Low Rights\\ElevationPolicy",
       ie + L"Low Rights\\ElevationPolicy\\{6F0B3A52-9C1E-4D27-8A45-3E7B2C9D1F60}",
       L"Policy", L"dword:00000003"},
      // The maker's protocol.
      {classes + L"Orvane", classes + L"Orvane", L"@", L"OrvaneProtocol"},
      {classes + L"Orvane", classes + L"Orvane", L"URL Protocol", launcher},
      {classes + L"Orvane", classes + L"Orvane\\DefaultIcon", L"@", launcher + L",1"},
      {classes + L"Orvane", classes + L"Orvane\\shell\\open\\command", L"@", open},
      // The entry in the list of installed programs; 50 MiB + 1023 bytes.
      {uninstall, uninstall, L"DisplayName", L"Vela2013"},
      {uninstall, uninstall, L"DisplayVersion", L"52.32.0.7246.0"},
      {uninstall, uninstall, L"VersionMajor", L"dword:00000034"},
      {uninstall, uninstall, L"VersionMinor", L"dword:00000020"},
      {uninstall, uninstall, L"DisplayIcon", p + L"\\VelaUninst.ico"},
      // Quoted: the path has blanks.
      {uninstall, uninstall, L"UninstallString", L"\"" + p + L"\\VelaUninst.exe\""},
      {uninstall, uninstall, L"QuietUninstallString",
       L"\"" + p + L"\\VelaUninst.exe\" /S"},
      {uninstall, uninstall, L"NoModify", L"dword:00000001"},
      {uninstall, uninstall, L"NoRepair", L"dword:00000001"},
      {uninstall, uninstall, L"InstallLocation", p},
      {uninstall, uninstall, L"EstimatedSize", L"dword:0000c800"},
      {uninstall, uninstall, L"Publisher", L"Orvane"},
      {uninstall, uninstall, L"HelpLink", L"https://vela.orvane.example/help"},
      {uninstall, uninstall, L"HelpTelephone", L"400-820-7246"},
      {uninstall, uninstall, L"URLInfoAbout", L"https://vela.orvane.example/"},
  };
  // The root last exported and its result, reused while consecutive rows name the same root.
  std::wstring exported_root;
  test::RegistryExport exported;
  for (const auto& row : kRows) {
    SCOPED_TRACE(base::WideToUTF8(row.key + L" " + row.name));
    if (row.export_root != exported_root) {
      exported_root = row.export_root;
      exported = test::ExportRegistryKey(exported_root);
    }
    // Data as the export spells it: strings bare, DWORDs as dword: followed by eight hex digits.
    EXPECT_EQ(base::WideToUTF8(row.data),
              base::WideToUTF8(test::ExportedValue(exported, row.key, row.name)));
  }
  // The day of the installation, as the list of programs sorts by it.
  const std::wstring install_date = test::ExportedValue(
      test::ExportRegistryKey(uninstall), uninstall, L"InstallDate");
  // Either date is accepted; the failure message shows the later one.
  EXPECT_TRUE(install_date == day_before || install_date == day_after)
      << base::WideToUTF8(install_date) << " is not " << base::WideToUTF8(day_after);
  // The copy in the component folder is written even though the task applies its own resource.
  EXPECT_TRUE(base::PathExists(base::JoinPath(component_dir_, L"registry.xml")));

  // The record keeps the document as shipped, placeholders unexpanded.
  install::UninstallXMLBuilder::GetInstance()->Save();
  // Save flushes the record the task opened, Uninstall.xml in the install folder, so it can be
  // parsed here.
  tinyxml2::XMLDocument record;
  ASSERT_EQ(tinyxml2::XML_SUCCESS,
            install::LoadXmlDocument(base::JoinPath(install_dir_, L"Uninstall.xml"),
                                     &record));
  const tinyxml2::XMLElement* section =
      record.FirstChildElement("Uninstall")->FirstChildElement("Registry");
  ASSERT_NE(nullptr, section);
  // Counts the Key elements and the Value elements inside them in the record's Registry section.
  int keys = 0, values = 0;
  for (const auto* key = section->FirstChildElement("Key"); key;
       key = key->NextSiblingElement("Key")) {
    ++keys;
    for (const auto* value = key->FirstChildElement("Value"); value;
         value = value->NextSiblingElement("Value"))
      ++values;
  }
  // The shipped document has 22 keys and 43 values; a change to the document must change these two
  // numbers.
  EXPECT_EQ(22, keys);
  EXPECT_EQ(43, values);
  // The first key's first value still reads $intallpath$, so the record stores the document
  // unexpanded.
  EXPECT_STREQ("$intallpath$", section->FirstChildElement("Key")
                                   ->FirstChildElement("Value")
                                   ->Attribute("data"));

  // The keys above the document's that the fresh prefix lacked: the
  // maker's, under both roots, and the browser policy keys the protocol's
  // rows need; never a key the system had.
  std::vector<std::string> created;
  // The Created section lists the keys above the document's own that the writes had to make.
  const tinyxml2::XMLElement* created_section =
      record.FirstChildElement("Uninstall")->FirstChildElement("Created");
  ASSERT_NE(nullptr, created_section);
  for (const auto* key = created_section->FirstChildElement("Key"); key;
       key = key->NextSiblingElement("Key")) {
    // Each entry is its rootkey and subkey joined by a blank.
    created.push_back(std::string(key->Attribute("rootkey")) + " " +
                      key->Attribute("subkey"));
  }
  // Compared as a sequence, so the order in which the record lists created keys is part of what is
  // tested.
  EXPECT_EQ((std::vector<std::string>{
                "HKLM SOFTWARE\\Orvane",
                "HKCU SOFTWARE\\Orvane",
                "HKLM SOFTWARE\\Microsoft\\Internet Explorer\\ProtocolExecute",
                "HKLM SOFTWARE\\Microsoft\\Internet Explorer\\Low Rights",
                "HKLM SOFTWARE\\Microsoft\\Internet Explorer\\Low Rights\\ElevationPolicy",
            }),
            created);
}

// Runs SetUpdateType with the property set to 2, then again in a fresh setup context without it;
// the value must still be 2, so the second run wrote nothing.
TEST_F(RegistryTaskTest, SetUpdateTypeWritesTheProperty) {
  const std::wstring key = L"HKEY_CURRENT_USER\\Software\\Orvane\\Vela2012";
  setup::SetupContext::SetInt("SetUpdateType", 2);
  test::RunTask("SetUpdateType");
  EXPECT_EQ(L"dword:00000002",
            test::ExportedValue(test::ExportRegistryKey(key), key, L"nUpdateType"));
  {
    base::AtExitManager without_property;  // a fresh setup context
    test::RunTask("SetUpdateType");
  }
  EXPECT_EQ(L"dword:00000002",
            test::ExportedValue(test::ExportRegistryKey(key), key, L"nUpdateType"))
      << "without the property nothing is written";
}

// The temp folder is the user's to write: a registry document put there
// before the task, and held so that the task cannot write its copy over it,
// is never applied; the shipped one is, and the record lists its keys only.
TEST_F(RegistryTaskTest, ADocumentPlantedInTheTempFolderIsNeverApplied) {
  // A document naming a key outside the shipped one, so any trace of it in the registry or the
  // record shows it was used.
  const std::wstring planted = base::JoinPath(component_dir_, L"registry.xml");
  ASSERT_TRUE(base::WriteStringToFile(
      planted,
      "<Registry><Key rootkey=\"HKLM\" subkey=\"SOFTWARE\\Planted\">"
      "<Value name=\"Run\" type=\"Str\" data=\"C:\\evil.exe\"/></Key></Registry>"));
  // Opened with read sharing only, so any later open for writing fails and the task cannot replace
  // the planted file with its copy.
  base::ScopedHandle held(::CreateFileW(planted.c_str(), GENERIC_READ, FILE_SHARE_READ,
                                        nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                                        nullptr));
  ASSERT_TRUE(held.IsValid());
  // 1 << 20 bytes is 1024 KiB; the task's size lookup expects SetupSize to be set.
  setup::SetupContext::SetInt("SetupSize", 1 << 20);
  test::RunTask("RegistryTask");

  // The planted key was never created.
  EXPECT_TRUE(test::ExportRegistryKey(L"HKEY_LOCAL_MACHINE\\SOFTWARE\\Planted").empty());
  const std::wstring product = L"HKEY_LOCAL_MACHINE\\Software\\Orvane\\Vela2012";
  // The shipped document was still applied: its Install value is the install folder.
  EXPECT_EQ(install_dir_,
            test::ExportedValue(test::ExportRegistryKey(product), product, L"Install"));
  install::UninstallXMLBuilder::GetInstance()->Save();
  std::string record;
  ASSERT_TRUE(base::ReadFileToString(base::JoinPath(install_dir_, L"Uninstall.xml"), &record));
  // No trace of the planted document in the saved record.
  EXPECT_EQ(std::string::npos, record.find("Planted"));
}

// The document is still written to the temp folder for whoever looks.
TEST_F(RegistryTaskTest, TheTempFolderKeepsACopyOfTheDocument) {
  // Set so the task's size lookup finds SetupSize.
  setup::SetupContext::SetInt("SetupSize", 1 << 20);
  test::RunTask("RegistryTask");
  std::string copy;
  ASSERT_TRUE(base::ReadFileToString(base::JoinPath(component_dir_, L"registry.xml"), &copy));
  // The copy holds a Registry root, the element the task reads from the resource.
  EXPECT_NE(std::string::npos, copy.find("<Registry>"));
}

}  // namespace
}  // namespace registry
