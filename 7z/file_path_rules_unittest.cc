/*
 * Tests placeholder expansion, folder mapping, the case-insensitive prefix rules, the
 * once-per-directory check and the directory hash, with no machine state involved. Folder supplies
 * a fixed folder for each placeholder, and ShippedDocument builds a document with the same layout
 * as the shipped one. Most tests expand that document through ExpandedRules, then run a table of
 * inputs and expected answers. Each row runs under a trace of its input, so a failure names the
 * row.
 */
#include "7z/file_path_rules.h"

#include <map>
#include <string>
#include <vector>

#include "base/logging.h"
#include "gtest/gtest.h"
#include "tests/test_support/log_capture.h"

namespace _7z {
namespace {

using List = std::vector<std::string>;

// The folders of a machine with the installation directory D:\Prog\Vela.
std::string Folder(std::string_view placeholder) {
  // The transparent comparator lets find take the string_view directly. An unknown placeholder
  // gives "?", which makes a wrong lookup visible in the expanded value.
  static const std::map<std::string, std::string, std::less<>> kFolders = {
      {"$appdata$", "C:\\Users\\Lin\\AppData\\Roaming"},
      {"$localappdata$", "C:\\Users\\Lin\\AppData\\Local"},
      {"$common$", "C:\\Program Files\\Common Files"},
      {"$temppath$", "C:\\Temp\\KZLumo2052~0"},
      {"$intallpath$", "D:\\Prog\\Vela"},
  };
  auto it = kFolders.find(placeholder);
  return it == kFolders.end() ? "?" : it->second;
}

// The mapping is walked in key order, so the folders are tried in sorted order, not in the order
// written here.
FilesDocument ShippedDocument() {
  FilesDocument document;
  document.mapping = {{"Application Data", "$appdata$"},
                      {"LocalAppData", "$localappdata$"},
                      {"Common", "$common$"},
                      {"SysDir", "$temppath$"},
                      {"Files", "$intallpath$"}};
  document.version_paths = {"$common$"};
  document.permanent_paths = {"$appdata$\\Orvane\\Lumo\\Skins\\system",
                              "$common$"};
  document.ignore_error_paths = {"$appdata$\\Orvane\\Lumo\\SafeBase"};
  return document;
}

// Expands through Folder before building the rules, the same way Init does with real folders.
FilePathRules ExpandedRules(FilesDocument document) {
  ExpandPlaceholders(&Folder, &document);
  return FilePathRules(std::move(document));
}

TEST(FilePathRulesTest, ExpandsOneKindOfPlaceholderPerValueAtEveryOccurrence) {
  FilesDocument document;
  // Each value tests one case: Twice has one kind of placeholder twice, Mixed has two kinds, Local
  // is a plain single one and Plain has none.
  document.mapping = {{"Twice", "$intallpath$\\a;$intallpath$\\b"},
                      {"Mixed", "$common$\\$appdata$"},
                      {"Local", "$localappdata$\\Orvane"},
                      {"Plain", "C:\\Fixed"}};
  document.version_paths = {"$common$\\Orvane", "$localappdata$\\x"};
  document.permanent_paths = {"$localappdata$\\Orvane", "$temppath$"};
  document.ignore_error_paths = {"$common$\\$appdata$"};
  // Assertions are on only during expansion, so each value without one of its list's kinds logs
  // one "Check failed" line to count.
  logging::SetDcheckState(logging::ENABLE_DCHECK);
  test::ScopedLogCapture log;
  ExpandPlaceholders(&Folder, &document);
  logging::SetDcheckState(logging::DISABLE_DCHECK);

  EXPECT_EQ("D:\\Prog\\Vela\\a;D:\\Prog\\Vela\\b", document.mapping["Twice"]);
  // "$appdata$" is looked for first, so "$common$" stays.
  EXPECT_EQ("$common$\\C:\\Users\\Lin\\AppData\\Roaming", document.mapping["Mixed"]);
  EXPECT_EQ("C:\\Users\\Lin\\AppData\\Local\\Orvane", document.mapping["Local"]);
  EXPECT_EQ("C:\\Fixed", document.mapping["Plain"]);
  // The version rule knows only "$appdata$" and "$common$".
  EXPECT_EQ((List{"C:\\Program Files\\Common Files\\Orvane", "$localappdata$\\x"}),
            document.version_paths);
  // The permanent list searches for $localappdata$ but not $temppath$, so the first value expands
  // and the second stays as written.
  EXPECT_EQ((List{"C:\\Users\\Lin\\AppData\\Local\\Orvane", "$temppath$"}),
            document.permanent_paths);
  // The ignore-error list also searches for $appdata$ before $common$, so only $appdata$ is
  // replaced and $common$ stays.
  EXPECT_EQ(List{"$common$\\C:\\Users\\Lin\\AppData\\Roaming"},
            document.ignore_error_paths);
  // "Plain", the version rule's "$localappdata$" and "$temppath$".
  EXPECT_EQ(3, log.CountLinesWith({"Check failed: false. "}));
}

TEST(FilePathRulesTest, GetExtractPath) {
  FilesDocument document = ShippedDocument();
  // The added folders cover three cases: a longer name that begins with an existing folder, a
  // folder written with a trailing separator, and a folder and destination given as UTF-8 bytes.
  document.mapping.emplace("FilesExtra", "C:\\Extra");
  document.mapping.emplace("Docs\\", "C:\\Docs");
  document.mapping.emplace("\xE6\x96\x87\xE4\xBB\xB6", "E:\\\xE8\xBD\xAF\xE4\xBB\xB6");
  const FilePathRules rules = ExpandedRules(std::move(document));
  const struct {
    const wchar_t* item;
    bool mapped;
    const wchar_t* extract_path;
  } kCases[] = {
      {L"Files\\Bin\\app.exe", true, L"D:\\Prog\\Vela\\Bin\\app.exe"},
      {L"Files", true, L"D:\\Prog\\Vela"},
      // The folder matches without regard to case, and the matched part is
      // what is replaced, so the result is never left relative.
      {L"files\\Bin\\app.exe", true, L"D:\\Prog\\Vela\\Bin\\app.exe"},
      {L"COMMON\\Orvane\\a.dll", true,
       L"C:\\Program Files\\Common Files\\Orvane\\a.dll"},
      // Only the leading folder is replaced; later parts are names.
      {L"Files\\Plugins\\Files\\UserFiles.dll", true,
       L"D:\\Prog\\Vela\\Plugins\\Files\\UserFiles.dll"},
      // "Files" comes before "FilesExtra" in key order, but only a whole
      // leading folder name matches: neither a longer folder nor a
      // top-level file that begins with the name lands beside the folder.
      {L"FilesExtra\\a.txt", true, L"C:\\Extra\\a.txt"},
      {L"Filesystem.dll", false, L""},
      // A folder written with a trailing separator maps like its name.
      {L"Docs\\a.txt", true, L"C:\\Docs\\a.txt"},
      {L"DocsOld\\a.txt", false, L""},
      {L"CommonX\\b.dll", false, L""},
      {L"Application Data\\Orvane\\Lumo\\a.ini", true,
       L"C:\\Users\\Lin\\AppData\\Roaming\\Orvane\\Lumo\\a.ini"},
      {L"LocalAppData\\Orvane\\b.dat", true,
       L"C:\\Users\\Lin\\AppData\\Local\\Orvane\\b.dat"},
      {L"Common\\Orvane\\Shared\\c.dll", true,
       L"C:\\Program Files\\Common Files\\Orvane\\Shared\\c.dll"},
      {L"SysDir\\setup_helper.exe", true, L"C:\\Temp\\KZLumo2052~0\\setup_helper.exe"},
      {L"\u6587\u4EF6\\\u8BF4\u660E.txt", true, L"E:\\\u8F6F\u4EF6\\\u8BF4\u660E.txt"},
      {L"Other\\x.txt", false, L""},
      {L"", false, L""},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(testing::Message() << "item " << testing::PrintToString(std::wstring(c.item)));
    // Starting from "stale" shows that every unmapped case also clears the output.
    std::wstring extract_path = L"stale";
    EXPECT_EQ(c.mapped, rules.GetExtractPath(c.item, &extract_path));
    EXPECT_EQ(c.extract_path, extract_path);
  }
}

TEST(FilePathRulesTest, AFolderWithoutDestinationMapsNothing) {
  FilesDocument document;
  // A missing "folder" attribute leaves an empty name, which would otherwise
  // begin every item path.
  document.mapping = {{"", "C:\\Anything"}, {"Files", "$intallpath$"},
                      {"Common", "$common$"}};
  // The resolver gives an empty folder for $intallpath$, so Files gets an empty destination while
  // Common expands normally.
  ExpandPlaceholders([](std::string_view placeholder) {
    return placeholder == "$intallpath$" ? std::string() : Folder(placeholder);
  }, &document);
  // The empty folder name "" never matches, so its destination C:\Anything is never used.
  const FilePathRules rules(std::move(document));
  test::ScopedLogCapture log;
  std::wstring extract_path;
  // In key order "" is skipped and Common does not lead the path, so Files matches. Its empty
  // destination ends the search with false and one error line, and no later folder is tried.
  EXPECT_FALSE(rules.GetExtractPath(L"Files\\Bin\\app.exe", &extract_path));
  EXPECT_EQ(L"", extract_path);
  EXPECT_EQ(1, log.CountLinesWith({":ERROR:", "folder Files has no destination"}));
  // A refusal affects only the item whose folder lacks a destination, so Common still maps.
  EXPECT_TRUE(rules.GetExtractPath(L"Common\\a.dll", &extract_path));
  EXPECT_EQ(L"C:\\Program Files\\Common Files\\a.dll", extract_path);
}

TEST(FilePathRulesTest, PathRulesArePrefixesIgnoringCase) {
  FilesDocument document = ShippedDocument();
  document.ignore_error_paths.push_back("");  // missing attribute: no rule
  // The empty ignore-error path is kept through expansion, and StartsWithIgnoringCase rejects it,
  // so the empty input in the last row gets false for it too.
  const FilePathRules rules = ExpandedRules(std::move(document));
  const struct {
    const wchar_t* path;
    bool compare_version;
    bool permanent;
    bool ignore_error;
  } kCases[] = {
      {L"C:\\Program Files\\Common Files\\Orvane\\a.dll", true, true, false},
      {L"c:\\program files\\COMMON FILES\\orvane\\a.dll", true, true, false},
      // A sibling folder shares the prefix.
      {L"C:\\Program Files\\Common Files2\\b.dll", true, true, false},
      {L"C:\\Program Files\\Common\\b.dll", false, false, false},
      {L"C:\\Users\\Lin\\AppData\\Roaming\\Orvane\\Lumo\\Skins\\system\\s.png",
       false, true, false},
      {L"C:\\Users\\Lin\\AppData\\Roaming\\Orvane\\Lumo\\Skins\\user\\s.png",
       false, false, false},
      {L"C:\\Users\\Lin\\AppData\\Roaming\\Orvane\\Lumo\\SafeBase\\db.dat",
       false, false, true},
      {L"c:\\users\\lin\\appdata\\roaming\\orvane\\lumo\\safebase2", false,
       false, true},
      {L"D:\\Prog\\Vela\\Bin\\Vela.exe", false, false, false},
      {L"", false, false, false},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(testing::PrintToString(std::wstring(c.path)));
    EXPECT_EQ(c.compare_version, rules.NeedCompareVersion(c.path));
    EXPECT_EQ(c.permanent, rules.IsPermanent(c.path));
    EXPECT_EQ(c.ignore_error, rules.IsIgnoreError(c.path));
  }
}

TEST(FilePathRulesTest, NeedCheckOncePerDirectory) {
  // NeedCheck changes state, so the rules are not const and the rows must run in order: each
  // answer depends on the directories asked about before it.
  FilePathRules rules = ExpandedRules(ShippedDocument());
  const struct {
    const wchar_t* path;
    bool need_check;
  } kSequence[] = {
      {L"D:\\Prog\\Vela\\Bin\\Vela.exe", true},
      {L"D:\\Prog\\Vela\\Bin\\Core.dll", false},
      {L"d:\\prog\\vela\\BIN\\Other.dll", false},  // same directory, any case
      {L"D:\\Prog\\Vela\\Bin/Mixed.dll", false},    // the last separator counts
      {L"D:\\Prog\\Vela\\Bin\\Sub\\a.txt", true},
      {L"D:\\Prog\\Vela\\readme.txt", true},
      {L"D:\\Prog\\Vela\\Bin", false},  // "Bin" itself lies in D:\Prog\Vela
      {L"top.txt", true},
      {L"other.txt", false},
  };
  // top.txt and other.txt have no separator, so both hash an empty directory, and only the first
  // of them is new.
  for (const auto& step : kSequence) {
    SCOPED_TRACE(testing::PrintToString(std::wstring(step.path)));
    EXPECT_EQ(step.need_check, rules.NeedCheck(step.path));
  }
}

// The expected values are fixed results of this hash. Changing the lower-casing, the search for
// the last separator or the UTF-16 conversion would change them.
TEST(FilePathRulesTest, DirectoryHashIsFnv1OverUtf16UnitsOfTheLoweredDirectory) {
  const struct {
    const wchar_t* path;
    uint32_t hash;
  } kCases[] = {
      {L"no_directory.txt", 0x811C9DC5u},  // nothing hashed: the offset basis
      {L"a\\x.txt", 0x050C5D7Eu},          // published FNV-1 vectors
      {L"FOOBAR\\x.txt", 0x31F0B262u},
      {L"C:\\\u8F6F\u4EF6\\x.txt", 0xD078D681u},
      // Outside the basic plane the two surrogate units are hashed.
      {L"D:\\\U0001F600/x.txt", 0x059409AEu},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(testing::PrintToString(std::wstring(c.path)));
    EXPECT_EQ(c.hash, DirectoryHash(c.path));
  }
}

}  // namespace
}  // namespace _7z
