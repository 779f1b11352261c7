/*
 * Checks FindProductKeys against the shipped registry document and against small documents built
 * row by row. The table covers the document's spelling kept, other roots, a lower-case root name,
 * a missing UninstallString, keys below or above the wanted ones, and the list key itself. A null
 * root gives empty names.
 */
#include "uninstaller/product_keys.h"

#include <string>

#include "base/utf_string_conversions.h"
#include "gtest/gtest.h"
#include "tests/test_support/source_path.h"
#include "tinyxml2.h"

namespace uninstaller {
namespace {

TEST(ProductKeysTest, ShippedRegistryDocumentNamesTheEntryAndTheProductKey) {
  tinyxml2::XMLDocument document;
  // Loads the source tree's resources/registry.xml, so the expected names follow the real shipped
  // document.
  ASSERT_EQ(tinyxml2::XML_SUCCESS,
            document.LoadFile(
                base::WideToUTF8(test::SourcePath("resources/registry.xml")).c_str()));
  const ProductKeys keys = FindProductKeys(document.FirstChildElement("Registry"));
  EXPECT_EQ(L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Vela2012",
            keys.uninstall_entry);
  EXPECT_EQ(L"SOFTWARE\\Orvane\\Vela2012", keys.product_key);
}


constexpr char kEntryValue[] = R"(<Value name="UninstallString" type="Str" data="x"/>)";

// Builds one Key row; |values| is inserted raw, so it must already be valid XML.
std::string Key(const char* root, const char* subkey, const char* values = "") {
  return std::string("<Key rootkey=\"") + root + "\" subkey=\"" + subkey + "\">" +
         values + "</Key>";
}

// Only exact matches count: both fields stay empty in every case except the first, which also
// shows the long root name accepted.
TEST(ProductKeysTest, ChoosesOnlyTheExactKeysOfTheLocalMachine) {
  const std::string entry = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Vela2012";
  const struct {
    const char* what;
    std::string keys;
    std::wstring uninstall_entry;
    std::wstring product_key;
  } cases[] = {
      {"long root name, the document's spelling kept",
       Key("HKEY_LOCAL_MACHINE", "Software\\ORVANE\\vela2012") +
           Key("HKEY_LOCAL_MACHINE", entry.c_str(), kEntryValue),
       base::UTF8ToWide(entry), L"Software\\ORVANE\\vela2012"},
      {"current user's keys of the same names",
       Key("HKCU", "SOFTWARE\\Orvane\\Vela2012") + Key("HKCU", entry.c_str(), kEntryValue),
       L"", L""},
      {"root spelled in lower case is no root", Key("hklm", "SOFTWARE\\Orvane\\Vela2012"),
       L"", L""},
      {"entry without an UninstallString", Key("HKLM", entry.c_str()), L"", L""},
      {"a key below the entry",
       Key("HKLM", (entry + "\\Sub").c_str(), kEntryValue), L"", L""},
      {"the list itself", Key("HKLM", "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\",
                              kEntryValue),
       L"", L""},
      {"a key below the product key", Key("HKLM", "SOFTWARE\\Orvane\\Vela2012\\Plugins"), L"",
       L""},
      {"the maker's key above it", Key("HKLM", "SOFTWARE\\Orvane"), L"", L""},
  };
  // Each case parses its own document, so keys found in one case cannot carry into the next.
  for (const auto& c : cases) {
    tinyxml2::XMLDocument document;
    const std::string xml = "<Registry>" + c.keys + "</Registry>";
    ASSERT_EQ(tinyxml2::XML_SUCCESS, document.Parse(xml.c_str())) << c.what;
    const ProductKeys keys = FindProductKeys(document.FirstChildElement("Registry"));
    EXPECT_EQ(c.uninstall_entry, keys.uninstall_entry) << c.what;
    EXPECT_EQ(c.product_key, keys.product_key) << c.what;
  }
  // A null root returns before the loop, with both names empty.
  EXPECT_TRUE(FindProductKeys(nullptr).product_key.empty());
}

}  // namespace
}  // namespace uninstaller
