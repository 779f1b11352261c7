// A registry document with bad rows, written to the prefix's registry and
// read back with the system's own "reg export": the good rows land, the bad
// ones leave nothing.

#include "registry_document/registry_writer_win.h"

#include <windows.h>

#include "base/registry_key_win.h"
#include "gtest/gtest.h"
#include "registry_document/registry_document.h"
#include "tests/test_support/registry_export_win.h"
#include "tinyxml2.h"

namespace install {
namespace {

TEST(RegistryWriterTest, GoodRowsWrittenBadRowsSkipped) {
  tinyxml2::XMLDocument document;
  ASSERT_EQ(tinyxml2::XML_SUCCESS,
            document.Parse(
                "<Registry>"
                "<Key rootkey='hklm' subkey='SOFTWARE\\OrvaneTest\\Lower'>"
                "<Value name='a' type='Str' data='1'/></Key>"
                "<Key rootkey='HKEY_LOCAL_MACHINE' subkey='SOFTWARE\\OrvaneTest\\Good'>"
                "<Value name='bin' type='Binary' data='1'/>"
                "<Value name='@' type='Str' data='默认 $intallpath$'/>"
                "<Value name='@x' type='Str' data='x'/>"
                "<Value name='n' type='DWord' data='42'/>"
                "</Key>"
                "<Key rootkey='HKLM' subkey='SOFTWARE\\OrvaneTest\\Empty'/>"
                "</Registry>"));
  RegistryExpansion expansion;
  expansion.install_path = "C:\\安装 目录";
  expansion.estimated_size_kib = [] { return 0u; };
  ApplyRegistryWrites(PlanRegistryWrites(document.RootElement(), expansion),
                      KEY_SET_VALUE);

  const std::wstring root = L"HKEY_LOCAL_MACHINE\\Software\\OrvaneTest";
  const test::RegistryExport exported = test::ExportRegistryKey(root);
  const std::wstring good = root + L"\\Good";
  EXPECT_EQ(L"默认 C:\\安装 目录", test::ExportedValue(exported, good, L"@"));
  EXPECT_EQ(L"x", test::ExportedValue(exported, good, L"@x"));
  EXPECT_EQ(L"dword:0000002a", test::ExportedValue(exported, good, L"n"));
  EXPECT_EQ(L"<absent>", test::ExportedValue(exported, good, L"bin"));
  EXPECT_EQ(3u, exported.at(good).size());
  EXPECT_EQ(1u, exported.count(root + L"\\Empty")) << "a key without values is made";
  EXPECT_EQ(0u, exported.count(root + L"\\Lower"));
}

// The keys the writer made above the document's own, as the uninstall
// record needs them: missing parents that no row names, top first, each
// once; a key that was there, and the keys between the document's rows,
// are not among them.
TEST(RegistryWriterTest, NamesTheParentsItCreated) {
  {
    base::RegKey existing;
    ASSERT_EQ(ERROR_SUCCESS, existing.Create(HKEY_LOCAL_MACHINE,
                                             L"SOFTWARE\\OrvaneMade\\There", KEY_WRITE));
  }
  tinyxml2::XMLDocument document;
  ASSERT_EQ(tinyxml2::XML_SUCCESS,
            document.Parse(
                "<Registry>"
                "<Key rootkey='HKLM' subkey='SOFTWARE\\OrvaneMade\\New\\Deep\\Key'/>"
                "<Key rootkey='HKLM' subkey='SOFTWARE\\OrvaneMade\\New\\Named'/>"
                "<Key rootkey='HKLM' subkey='SOFTWARE\\OrvaneMade\\New\\Named\\a\\b'/>"
                "<Key rootkey='HKLM' subkey='SOFTWARE\\OrvaneMade\\There\\Key'/>"
                "<Key rootkey='HKCU' subkey='SOFTWARE\\OrvaneMade\\Key'/>"
                "</Registry>"));
  RegistryExpansion expansion;
  expansion.estimated_size_kib = [] { return 0u; };
  const std::vector<RegistryKeyName> created = ApplyRegistryWrites(
      PlanRegistryWrites(document.RootElement(), expansion), KEY_SET_VALUE);

  std::vector<std::wstring> named;
  for (const RegistryKeyName& key : created)
    named.push_back(std::to_wstring(static_cast<int>(key.root)) + L" " + key.subkey);
  EXPECT_EQ((std::vector<std::wstring>{L"1 SOFTWARE\\OrvaneMade\\New",
                                       L"1 SOFTWARE\\OrvaneMade\\New\\Deep",
                                       L"2 SOFTWARE\\OrvaneMade"}),
            named);
  base::RegKey made;
  EXPECT_EQ(ERROR_SUCCESS, made.Open(HKEY_LOCAL_MACHINE,
                                     L"SOFTWARE\\OrvaneMade\\New\\Deep", KEY_READ));
}

}  // namespace
}  // namespace install
