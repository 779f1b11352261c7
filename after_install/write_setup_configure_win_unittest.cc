// WriteSetupConfigure against the prefix's registry, read back with Wine's
// "reg export", and the uninstall record saved and read back as XML.

#include <windows.h>
#include <shlwapi.h>

#include <cstdint>
#include <map>
#include <string>

#include "base/at_exit.h"
#include "base/path_util.h"
#include "base/utf_string_conversions.h"
#include "gtest/gtest.h"
#include "setup/setup_context.h"
#include "setup/xml_document_file.h"
#include "tests/test_support/registry_export_win.h"
#include "tests/test_support/run_task.h"
#include "tests/test_support/scoped_temp_dir.h"
#include "tinyxml2.h"
#include "uninstall_record/uninstall_xml_builder.h"

namespace after_install {
namespace {

// This is the key spelled the way the registry export names it. It is the same path the task
// writes under HKEY_LOCAL_MACHINE.
constexpr wchar_t kProductKey[] = L"HKEY_LOCAL_MACHINE\\Software\\Orvane\\Vela2012";

// The record's product-key values as "name=data" lines, in order, with the
// key's attributes; empty when the record has no "Registry" section.
std::string RecordedValues(const std::wstring& record_path) {
  tinyxml2::XMLDocument record;
  // A record that fails to load gives "<no record>", which no case expects, so a save that
  // produced nothing fails the comparison.
  if (install::LoadXmlDocument(record_path, &record) != tinyxml2::XML_SUCCESS)
    return "<no record>";
  // registry may be null. Then the loop runs zero times and the text stays empty, as the "nothing
  // chosen" case expects.
  const tinyxml2::XMLElement* registry =
      record.FirstChildElement("Uninstall")->FirstChildElement("Registry");
  std::string text;
  for (const auto* key = registry ? registry->FirstChildElement("Key") : nullptr; key;
       key = key->NextSiblingElement("Key")) {
    // Each key opens with a "[rootkey subkey]" line, so the expected record text starts with the
    // key line before its values.
    text += std::string("[") + key->Attribute("rootkey") + " " + key->Attribute("subkey") + "]\n";
    for (const auto* value = key->FirstChildElement("Value"); value;
         value = value->NextSiblingElement("Value")) {
      // Each value gives one "name type data" line, for example "nRunExe DWord 00000001".
      text += std::string(value->Attribute("name")) + " " + value->Attribute("type") + " " +
              value->Attribute("data") + "\n";
    }
  }
  return text;
}

// Each case sets a mode and properties, runs the task on a freshly deleted key, then compares the
// exported values and the saved record. The third case sets ShortcutDesktop=2 and no mode. It
// writes only nShortcutDesktop=1 and ignores the launch texts.
TEST(WriteSetupConfigureTest, RecordsTheChoicesOfTheMode) {
  // Page and check properties are both set with opposite values, so each mode visibly picks its
  // own. ShortcutQuickLaunch=7 shows that any nonzero int writes 1.
  const std::map<std::string, int32_t> kAllShortcuts = {
      {"CreateShortcutDesktop", 1}, {"CreateShortcutQuickLaunch", 0},
      {"ShortcutDesktop", 0}, {"ShortcutQuickLaunch", 7}};
  // Both launch texts are present, so the silent case shows they are skipped outside interactive
  // runs.
  const std::map<std::string, std::string> kBothChoices = {
      {"NeedRunExe", "true"}, {"NeedStartRunExe", "false"}};
  // The fourth case gives "TRUE" for NeedStartRunExe and expects 0, showing that the text match is
  // exact.
  const struct {
    const char* name;
    const char* mode;  // null: not set
    std::map<std::string, int32_t> integers;
    std::map<std::string, std::string> texts;
    // nShortcutDesktop, nShortcutQuickLaunch, nRunExe, nStartRunExe as
    // exported ("<absent>" when not written).
    const wchar_t* values[4];
    // This is the expected RecordedValues text. It is empty when the task added nothing.
    std::string record;
  } kCases[] = {
      {"interactive: the pages' choices", "Normal", kAllShortcuts, kBothChoices,
       {L"dword:00000001", L"dword:00000000", L"dword:00000001", L"dword:00000000"},
       "[HKLM Software\\Orvane\\Vela2012]\n"
       "nShortcutDesktop DWord 00000001\nnShortcutQuickLaunch DWord 00000000\n"
       "nRunExe DWord 00000001\nnStartRunExe DWord 00000000\n"},
      {"silent: what the checks found, no launch choices", "Silent", kAllShortcuts,
       kBothChoices,
       {L"dword:00000000", L"dword:00000001", L"<absent>", L"<absent>"},
       "[HKLM Software\\Orvane\\Vela2012]\n"
       "nShortcutDesktop DWord 00000000\nnShortcutQuickLaunch DWord 00000001\n"},
      {"no mode counts as not interactive", nullptr, {{"ShortcutDesktop", 2}},
       kBothChoices, {L"dword:00000001", L"<absent>", L"<absent>", L"<absent>"},
       "[HKLM Software\\Orvane\\Vela2012]\nnShortcutDesktop DWord 00000001\n"},
      {"interactive, only what was chosen; any text but \"true\" is 0", "Normal",
       {{"CreateShortcutQuickLaunch", 1}}, {{"NeedStartRunExe", "TRUE"}},
       {L"<absent>", L"dword:00000001", L"<absent>", L"dword:00000000"},
       "[HKLM Software\\Orvane\\Vela2012]\n"
       "nShortcutQuickLaunch DWord 00000001\nnStartRunExe DWord 00000000\n"},
      {"interactive, nothing chosen", "Normal", {{"ShortcutDesktop", 1}}, {},
       {L"<absent>", L"<absent>", L"<absent>", L"<absent>"}, ""},
  };
  const wchar_t* kNames[] = {L"nShortcutDesktop", L"nShortcutQuickLaunch", L"nRunExe",
                             L"nStartRunExe"};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    // A fresh temp dir per case means each case's record is a new file.
    test::ScopedTempDir temp;
    const std::wstring record_path = base::JoinPath(temp.path(), L"Uninstall.xml");
    ::SHDeleteKeyW(HKEY_LOCAL_MACHINE, L"Software\\Orvane\\Vela2012");
    {
      // The manager is scoped to the block, so callbacks registered during the case run when the
      // block ends, before the registry is read.
      base::AtExitManager exit_manager;
      setup::SetupContext::SetWString("SetupTempPath", temp.path());
      // A null mode leaves InstallMode unset, which exercises the absent-property branch of the
      // mode check.
      if (c.mode) setup::SetupContext::SetString("InstallMode", c.mode);
      for (const auto& [key, value] : c.integers) setup::SetupContext::SetInt(key, value);
      for (const auto& [key, value] : c.texts) setup::SetupContext::SetString(key, value);
      // The record must be open before the task runs, because the task adds its entries to it.
      ASSERT_TRUE(install::UninstallXMLBuilder::GetInstance()->OpenRecord(record_path));

      test::RunTask("WriteSetupConfigure");
      // The save happens inside the block, before the manager's callbacks run, so RecordedValues
      // finds the file.
      install::UninstallXMLBuilder::GetInstance()->Save();
    }
    // The key was deleted before the case, so any value exported here came from this run.
    const test::RegistryExport exported = test::ExportRegistryKey(kProductKey);
    // All four names are checked, including those expected to be "<absent>".
    for (int i = 0; i < 4; ++i) {
      EXPECT_EQ(c.values[i], test::ExportedValue(exported, kProductKey, kNames[i]))
          << kNames[i];
    }
    EXPECT_EQ(c.record, RecordedValues(record_path));
  }
}

}  // namespace
}  // namespace after_install
