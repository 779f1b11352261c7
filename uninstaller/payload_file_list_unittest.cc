/*
 * Checks both halves of the payload list: parsing keeps only File and Dir rows that have a path,
 * and placing keeps only items the files document maps into the installation folder. Document()
 * supplies two install-folder mappings, two others, and one permanent path on each side.
 */
#include "uninstaller/payload_file_list.h"

#include <string>
#include <vector>

#include "gtest/gtest.h"
#include "tests/test_support/log_capture.h"

namespace uninstaller {
namespace {

_7z::FilesDocument Document() {
  _7z::FilesDocument document;
  document.mapping = {{"Application Data", "$appdata$"},
                      {"Common", "$common$"},
                      {"Files", "$intallpath$"},
                      {"Extra", "$intallpath$\\Extra"}};
  document.permanent_paths = {"$common$", "$intallpath$\\Data\\Keep"};
  return document;
}

TEST(PayloadFileListTest, ReadsFilesAndFoldersInOrder) {
  PayloadItems items;
  // The pathless File and the Other element are dropped; the non-ASCII name checks the UTF-8 to
  // wide conversion.
  ASSERT_TRUE(ParsePayloadFileList(
      "<PayloadFiles><Dir path=\"Files\"/><File path=\"Files\\Bin\\Vela.exe\"/>"
      "<File/><Other path=\"x\"/><File path=\"Files\\使用说明.txt\"/></PayloadFiles>",
      &items));
  EXPECT_EQ((std::vector<std::wstring>{L"Files\\Bin\\Vela.exe", L"Files\\使用说明.txt"}),
            items.files);
  EXPECT_EQ(std::vector<std::wstring>{L"Files"}, items.dirs);

  test::ScopedLogCapture log;
  // An unclosed root fails to parse and a wrong root fails the lookup; each logs one line.
  EXPECT_FALSE(ParsePayloadFileList("<PayloadFiles>", &items));
  EXPECT_FALSE(ParsePayloadFileList("<Other/>", &items));
  EXPECT_EQ(2, log.CountLinesWith({"payload file list"}));
}

// Only what goes to the installation folder, placed as the files document
// says; never what goes to the user's or the shared folders, nor below a
// permanent path, nor an item that climbs out of its folder.
TEST(PayloadFileListTest, OnlyTheInstallationFoldersOwnItems) {
  PayloadItems items;
  // Lower case and forward slashes still reach the "Files" mapping; Application Data and Common
  // map outside the folder, Data\Keep is permanent, Unmapped has no mapping, and only the escaping
  // item warns.
  items.files = {L"Files\\Bin\\Vela.exe", L"files/Docs/readme.txt", L"Extra\\x.dat",
                 L"Application Data\\Orvane\\Vela\\e.txt", L"Common\\Orvane\\s.dll",
                 L"Files\\Data\\Keep\\k.ini", L"Files\\..\\..\\escape.txt",
                 L"Unmapped\\u.txt"};
  items.dirs = {L"Files", L"Files\\Bin", L"Application Data\\Orvane"};
  test::ScopedLogCapture log;
  const PayloadItems entries =
      InstallFolderEntries(items, Document(), L"C:\\Program Files\\Orvane\\Vela\\");
  EXPECT_EQ((std::vector<std::wstring>{L"C:\\Program Files\\Orvane\\Vela\\Bin\\Vela.exe",
                                       L"C:\\Program Files\\Orvane\\Vela\\Docs\\readme.txt",
                                       L"C:\\Program Files\\Orvane\\Vela\\Extra\\x.dat"}),
            entries.files);
  // The "Files" dir resolves to the folder itself, with the given trailing backslash gone.
  EXPECT_EQ((std::vector<std::wstring>{L"C:\\Program Files\\Orvane\\Vela",
                                       L"C:\\Program Files\\Orvane\\Vela\\Bin"}),
            entries.dirs);
  EXPECT_EQ(1, log.CountLinesWith({"would leave the installation folder"}));
  EXPECT_TRUE(InstallFolderEntries(items, Document(), L"relative\\Vela").files.empty());
}

}  // namespace
}  // namespace uninstaller
