/*
 * Tests registry document planning on small inline documents. The tests cover root name lookup,
 * value expansion by type, the skipping and logging of bad keys and values, ReplaceAll, and the
 * two key-path helpers. Expansion supplies fixed placeholder values and counts calls to the size
 * callback, so a test can show the callback runs only for an exact "$estimatedsize$".
 */
#include "registry_document/registry_document.h"

#include <string>
#include <vector>

#include "gtest/gtest.h"
#include "tests/test_support/log_capture.h"
#include "tinyxml2.h"

namespace install {
namespace {

RegistryExpansion Expansion(int* size_asked) {
  RegistryExpansion expansion;
  expansion.install_path = "C:\\Program Files\\Orvane 软件\\Vela";
  expansion.setup_version = "52.32.0.7246.0";
  expansion.install_date = "20240229";
  // The callback counts its calls and returns 1048575 >> 10, which is 1023.
  expansion.estimated_size_kib = [size_asked] {
    ++*size_asked;
    return 1048575u >> 10;
  };
  return expansion;
}

std::vector<RegistryKeyWrite> Plan(const std::string& xml, int* size_asked) {
  tinyxml2::XMLDocument document;
  // EXPECT is used because this helper returns a value. If parsing fails, RootElement gives null
  // and the plan is empty.
  EXPECT_EQ(tinyxml2::XML_SUCCESS, document.Parse(xml.c_str()));
  return PlanRegistryWrites(document.RootElement(), Expansion(size_asked));
}

TEST(RegistryDocumentTest, RootKeyNamesShortThenLongExactCase) {
  const struct {
    const char* name;
    int root;  // -1: none
  } kCases[] = {
      {"HKCR", 0}, {"HKLM", 1}, {"HKCU", 2}, {"HKU", 3}, {"HKCC", 4},
      {"HKDD", 5}, {"HKPD", 6}, {"HKEY_CLASSES_ROOT", 0},
      {"HKEY_LOCAL_MACHINE", 1}, {"HKEY_CURRENT_USER", 2}, {"HKEY_USERS", 3},
      {"HKEY_CURRENT_CONFIG", 4}, {"HKEY_DYN_DATA", 5},
      {"HKEY_PERFORMANCE_DATA", 6}, {"hklm", -1}, {"HKLM ", -1}, {"", -1},
      {"HKEY_LOCAL_MACHINE\\", -1},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    const auto root = FindRegistryRoot(c.name);
    // The expected integers follow the enum order, with -1 meaning no root. A trailing space or
    // backslash, or lowercase, matches nothing.
    EXPECT_EQ(c.root, root ? static_cast<int>(*root) : -1);
  }
}

TEST(RegistryDocumentTest, ValuesExpandedByType) {
  int size_asked = 0;
  const auto keys = Plan(
      "<Registry><Key rootkey='HKEY_CURRENT_USER' subkey='Software\\Orvane\\测试'>"
      "<Value name='@' type='Str' data='$intallpath$\\a;$intallpath$\\b'/>"
      "<Value name='@x' type='Str' data='v$setupversion$'/>"
      "<Value name='lead' type='DWord' data='00000003'/>"
      "<Value name='size' type='DWord' data='$estimatedsize$'/>"
      "<Value name='ver' type='DWord' data='$setupversion$'/>"
      "<Value name='prefix' type='DWord' data='12abc'/>"
      "<Value name='huge' type='DWord' data='99999999999'/>"
      "<Value name='path' type='Str' data='$common$\\x'/>"
      "<Value name='date' type='Str' data='$installdate$'/>"
      "<Value name='major' type='DWord' data='$versionmajor$'/>"
      "<Value name='minor' type='DWord' data='$versionminor$'/>"
      "<Value name='date number' type='DWord' data='$installdate$'/>"
      "</Key></Registry>",
      &size_asked);
  ASSERT_EQ(1u, keys.size());
  EXPECT_EQ(RegistryRoot::kCurrentUser, keys[0].root);
  EXPECT_EQ(L"Software\\Orvane\\测试", keys[0].subkey);
  const auto& v = keys[0].values;
  // All twelve values have known types, so none is skipped.
  ASSERT_EQ(12u, v.size());
  EXPECT_EQ(L"", v[0].name) << "\"@\" is the default value";
  EXPECT_EQ(L"C:\\Program Files\\Orvane 软件\\Vela\\a;C:\\Program Files\\Orvane 软件\\Vela\\b",
            v[0].text);
  EXPECT_EQ(L"@x", v[1].name);
  EXPECT_EQ(L"v52.32.0.7246.0", v[1].text);
  // Leading zeros are read normally, so "00000003" gives 3. "$setupversion$" and "$installdate$"
  // give 0 as DWords because only exact DWord placeholders are expanded. "12abc" gives 12, and an
  // oversized number clamps to 0xFFFFFFFF.
  const struct {
    size_t index;
    uint32_t number;
  } kNumbers[] = {{2, 3},  {3, 1023}, {4, 0},  {5, 12},
                  {6, 0xFFFFFFFFu}, {9, 52}, {10, 32}, {11, 0}};
  for (const auto& n : kNumbers) {
    EXPECT_EQ(RegistryValueWrite::Type::kDword, v[n.index].type) << n.index;
    EXPECT_EQ(n.number, v[n.index].number) << n.index;
  }
  EXPECT_EQ(L"$common$\\x", v[7].text) << "not a placeholder of this document";
  EXPECT_EQ(L"20240229", v[8].text);
  // The callback ran once, for the one value whose data is exactly "$estimatedsize$".
  EXPECT_EQ(1, size_asked);
}

TEST(RegistryDocumentTest, BadKeysAndValuesSkippedAndLogged) {
  test::ScopedLogCapture log;
  int size_asked = 0;
  // The lowercase root and the missing rootkey both fail the lookup, the second as an empty name.
  // In the good key, "Binary" and lowercase "str" are unknown types. A missing data or name
  // attribute only reads as empty, so those values are kept.
  const auto keys = Plan(
      "<Registry>"
      "<Key rootkey='hklm' subkey='Software\\Lower'><Value name='a' type='Str' data='1'/></Key>"
      "<Key subkey='Software\\NoRoot'><Value name='a' type='Str' data='1'/></Key>"
      "<Key rootkey='HKLM' subkey='Software\\Good'>"
      "<Value name='bin' type='Binary' data='1'/>"
      "<Value name='lower' type='str' data='1'/>"
      "<Value name='nodata' type='Str'/>"
      "<Value type='DWord' data='5'/>"
      "</Key></Registry>",
      &size_asked);
  ASSERT_EQ(1u, keys.size());
  EXPECT_EQ(L"Software\\Good", keys[0].subkey);
  ASSERT_EQ(2u, keys[0].values.size());
  EXPECT_EQ(L"nodata", keys[0].values[0].name);
  EXPECT_EQ(L"", keys[0].values[0].text);
  // The missing name reads as empty, which makes this value the key's default value.
  EXPECT_EQ(L"", keys[0].values[1].name);
  EXPECT_EQ(5u, keys[0].values[1].number);
  // Each problem is logged exactly once.
  EXPECT_EQ(1, log.CountLinesWith({"unknown root key \"hklm\""}));
  EXPECT_EQ(1, log.CountLinesWith({"unknown root key \"\""}));
  EXPECT_EQ(1, log.CountLinesWith({"unknown type \"Binary\""}));
  EXPECT_EQ(1, log.CountLinesWith({"unknown type \"str\""}));
  EXPECT_EQ(1, log.CountLinesWith({"no \"data\" attribute"}));
  EXPECT_EQ(1, log.CountLinesWith({"no \"name\" attribute"}));
}

TEST(RegistryDocumentTest, ReplaceAllDoesNotRescan) {
  EXPECT_EQ("bbb", ReplaceAll("aaa", "a", "b"));
  // The inserted "$x" is not searched again, so the output has two "$x" and no more.
  EXPECT_EQ("$x$x", ReplaceAll("$$", "$", "$x"));
  // An empty search string leaves the text unchanged.
  EXPECT_EQ("abc", ReplaceAll("abc", "", "z"));
}

// The keys above a document key, and whether a key is one the document
// names or lies below one: whole names, any case, the root must agree.
TEST(RegistryDocumentTest, ParentsAndKeysTheDocumentCovers) {
  EXPECT_EQ((std::vector<std::wstring>{L"A", L"A\\B"}), ParentKeys(L"A\\B\\C"));
  // Separators at the ends are trimmed before splitting, so only "A" is above "A\B".
  EXPECT_EQ((std::vector<std::wstring>{L"A"}), ParentKeys(L"\\A\\B\\"));
  EXPECT_TRUE(ParentKeys(L"A").empty());
  EXPECT_TRUE(ParentKeys(L"").empty());

  std::vector<RegistryKeyWrite> keys(2);
  keys[0].root = RegistryRoot::kLocalMachine;
  keys[0].subkey = L"SOFTWARE\\Classes\\Vela.Skin";
  keys[1].root = RegistryRoot::kCurrentUser;
  // The trailing separator on this document key is trimmed before comparing.
  keys[1].subkey = L"SOFTWARE\\Orvane\\Vela2012\\";
  const struct {
    RegistryRoot root;
    const wchar_t* subkey;
    bool covered;
  } kCases[] = {
      {RegistryRoot::kLocalMachine, L"SOFTWARE\\Classes\\Vela.Skin", true},
      {RegistryRoot::kLocalMachine, L"software\\classes\\VELA.SKIN\\shell", true},
      {RegistryRoot::kLocalMachine, L"SOFTWARE\\Classes", false},
      {RegistryRoot::kLocalMachine, L"SOFTWARE\\Classes\\Vela.Skin2", false},
      {RegistryRoot::kCurrentUser, L"SOFTWARE\\Classes\\Vela.Skin", false},
      {RegistryRoot::kCurrentUser, L"SOFTWARE\\Orvane\\Vela2012", true},
      {RegistryRoot::kCurrentUser, L"SOFTWARE\\Orvane", false},
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(c.covered, IsAtOrBelowAnyKey(c.root, c.subkey, keys))
        << static_cast<int>(c.root) << " " << testing::PrintToString(std::wstring(c.subkey));
  }
}

}  // namespace
}  // namespace install
