// A registry document with bad rows, written to the prefix's registry and
// read back with the system's own "reg export": the good rows land, the bad
// ones leave nothing.

#include "registry_document/registry_writer_win.h"

#include <windows.h>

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

}  // namespace
}  // namespace install
