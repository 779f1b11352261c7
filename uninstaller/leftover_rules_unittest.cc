/*
 * Checks the three leftover rules on fixed inputs: which created folders lie on the installation
 * and Quick Launch chains and in what order they come back, which created keys are parents of the
 * document's keys, and which program an autostart command names. Refusals are counted from the
 * captured WARNING lines, one per refused row.
 */
#include "uninstaller/leftover_rules.h"

#include <string>
#include <vector>

#include "gtest/gtest.h"
#include "tests/test_support/log_capture.h"

namespace uninstaller {
namespace {

using install::RecordKey;
using install::RegistryRoot;

// A record may name anything: only folders above the installation folder
// or the Quick Launch link (and below the roaming folder) count, deepest
// first; the drive, the installation folder itself, a sibling, a folder
// elsewhere, one that climbs with "..", the roaming folder are refused.
TEST(LeftoverRulesTest, CreatedFoldersOnlyOnTheSetupsWayToItsFiles) {
  const std::wstring roaming = L"C:\\users\\u\\AppData\\Roaming";
  // The installation chain's empty top stands for the drive root; the Quick Launch chain stops
  // below the roaming folder.
  const std::vector<CreatedFolderChain> chains = {
      {L"C:\\Program Files\\Orvane\\Group\\Vela\\", L""},
      {roaming + L"\\Microsoft\\Internet Explorer\\Quick Launch\\OrvaneVela.lnk", roaming}};
  test::ScopedLogCapture log;
  // Of these 14 rows, 4 are on a chain; the rest are the drive root, a sibling, a folder below the
  // installation folder, a name that only shares a prefix, another drive, a ".." path, a relative
  // path, an empty one, the roaming folder itself and a folder above it.
  const std::vector<std::wstring> removable = RemovableCreatedFolders(
      {L"C:\\Program Files\\Orvane", L"C:\\", L"C:\\Program Files\\Orvane\\Vela",
       L"C:\\Program Files\\Orvane\\Group\\Vela\\Bin", L"C:\\Program Files\\Orvane 2",
       L"D:\\Orvane", L"C:\\Program Files\\Orvane\\..\\Other", L"c:/program files/orvane/group/",
       L"Orvane", L"", roaming + L"\\Microsoft\\Internet Explorer", roaming,
       L"C:\\users\\u\\AppData", roaming + L"\\Microsoft\\Internet Explorer\\Quick Launch"},
      chains);
  // Depths 7, 6, 3 and 2: the record listed "C:\\Program Files\\Orvane" first, but the sort moves
  // it to the end.
  EXPECT_EQ((std::vector<std::wstring>{
                roaming + L"\\Microsoft\\Internet Explorer\\Quick Launch",
                roaming + L"\\Microsoft\\Internet Explorer",
                L"c:\\program files\\orvane\\group", L"C:\\Program Files\\Orvane"}),
            removable);
  // One refusal line for each of the 10 rows that are not returned.
  EXPECT_EQ(10, log.CountLinesWith({"removal refused: created folder"}));
}

TEST(LeftoverRulesTest, CreatedKeysOnlyAboveTheDocumentsKeys) {
  // One key under each root, so a matching name under the wrong root can be told apart.
  const std::vector<install::RegistryKeyName> document = {
      {RegistryRoot::kLocalMachine,
       L"SOFTWARE\\Microsoft\\Internet Explorer\\ProtocolExecute\\VelaPlugin"},
      {RegistryRoot::kCurrentUser, L"SOFTWARE\\Orvane\\Vela2012"},
  };
  // Three rows are removable: the two parents of the HKLM key, one written in mixed case, and the
  // one parent of the HKCU key.
  const struct {
    RegistryRoot root;
    const wchar_t* subkey;
    bool removable;
  } kCases[] = {
      {RegistryRoot::kLocalMachine, L"SOFTWARE\\Microsoft\\Internet Explorer\\ProtocolExecute",
       true},
      {RegistryRoot::kLocalMachine, L"software\\microsoft\\INTERNET EXPLORER", true},
      {RegistryRoot::kCurrentUser, L"SOFTWARE\\Orvane", true},
      // The document's own key is the record's Registry rows' to remove.
      {RegistryRoot::kCurrentUser, L"SOFTWARE\\Orvane\\Vela2012", false},
      {RegistryRoot::kLocalMachine, L"SOFTWARE\\Orvane", false},  // other root
      {RegistryRoot::kCurrentUser, L"SOFTWARE\\Orv", false},      // a prefix only
      {RegistryRoot::kCurrentUser, L"SOFTWARE\\Orvane\\Vela2012\\Sub", false},
      {RegistryRoot::kLocalMachine, L"SYSTEM\\CurrentControlSet", false},
  };
  std::vector<RecordKey> keys;
  std::vector<std::wstring> expected;
  for (const auto& c : kCases) {
    RecordKey key;
    key.root = c.root;
    key.subkey = c.subkey;
    keys.push_back(key);
    // expected keeps case order, which here is already deepest first: depths 3, 2 and 1.
    if (c.removable) expected.push_back(c.subkey);
  }
  test::ScopedLogCapture log;
  std::vector<std::wstring> removable;
  for (const RecordKey& key : RemovableCreatedKeys(keys, document))
    removable.push_back(key.subkey);
  // Deepest first: the browser's policy key before its parent.
  EXPECT_EQ((std::vector<std::wstring>{expected[0], expected[1], expected[2]}), removable);
  // Eight cases, three accepted: five refusal lines.
  EXPECT_EQ(5, log.CountLinesWith({"removal refused: created key"}));
}

TEST(LeftoverRulesTest, AutostartProgramOfACommandLine) {
  const struct {
    const wchar_t* command;
    const wchar_t* program;
  } kCases[] = {
      {L"\"C:\\Program Files\\Vela\\Bin\\Vela.exe\" /background",
       L"C:\\Program Files\\Vela\\Bin\\Vela.exe"},
      {L"  \"C:\\Vela.exe\"", L"C:\\Vela.exe"},
      {L"C:\\Vela\\Vela.exe /background", L"C:\\Vela\\Vela.exe"},
      {L"\"C:\\unterminated.exe /background", L""},
      {L"", L""},
      {L"   ", L""},
  };
  // Covers a quoted path with arguments, leading blanks, an unquoted path cut at the first blank,
  // an unterminated quote and blank-only input.
  for (const auto& c : kCases)
    EXPECT_EQ(std::wstring(c.program), AutostartProgram(c.command)) << c.command;
}

}  // namespace
}  // namespace uninstaller
