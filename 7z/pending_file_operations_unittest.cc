/*
 * Checks the parsing, serialization and filtering of reboot-time file operations on hand-built
 * lists, and on Windows the clearing of the machine's own list. kRaw is a value as the system
 * stores it, with an empty target and a "!" target that must survive a round trip unchanged. The
 * filter tests go over every spelling of the install path that must count as the same folder, and
 * the paths that share a prefix with it without lying below it. The last test writes to the real
 * machine list, so it needs the rights to schedule reboot-time operations.
 */
#include "7z/pending_file_operations.h"

#include <string>
#include <vector>

#include "gtest/gtest.h"

#if defined(_WIN32)
#include <windows.h>

#include "base/scoped_handle_win.h"
#endif

namespace install {
namespace {

using namespace std::string_view_literals;

// Two renames around a delete (empty target) and a replacement ("!").
constexpr std::u16string_view kRaw =
    u"\\??\\C:\\Vela\\a.dll\0\\??\\C:\\Vela\\b.dll\0"
    u"\\??\\C:\\Other\\old.txt\0\0"
    u"\\??\\C:\\VELA\\Bin\\x.exe_1\0!\\??\\C:\\VELA\\Bin\\x.exe\0"
    u"\\??\\D:\\Keep\\k.tmp\0\0"
    u"\0"sv;

// The first pair's empty-target neighbour would end the list if parsing stopped at the first empty
// string; counting four pairs proves it reads on to the final terminator.
TEST(PendingFileOperationsTest, ParsesPairsWithEmptyTargetsAndRoundTrips) {
  const std::vector<PendingFileOperation> operations =
      ParsePendingFileOperations(kRaw);
  ASSERT_EQ(4u, operations.size());
  EXPECT_EQ(L"\\??\\C:\\Other\\old.txt", operations[1].source);
  EXPECT_EQ(L"", operations[1].target);
  EXPECT_EQ(L"!\\??\\C:\\VELA\\Bin\\x.exe", operations[2].target);
  EXPECT_EQ(L"\\??\\D:\\Keep\\k.tmp", operations[3].source);
  EXPECT_EQ(kRaw, SerializePendingFileOperations(operations));
}

TEST(PendingFileOperationsTest, UnterminatedValueStillYieldsItsPairs) {
  const std::vector<PendingFileOperation> operations =
      ParsePendingFileOperations(u"\\??\\C:\\a\0\\??\\C:\\b"sv);
  ASSERT_EQ(1u, operations.size());
  EXPECT_EQ(L"\\??\\C:\\b", operations[0].target);
}

TEST(PendingFileOperationsTest, DropsOnlySourcesBelowTheInstallPath) {
  const std::vector<PendingFileOperation> kept =
      DropOperationsBelow(ParsePendingFileOperations(kRaw), L"c:\\vela");
  ASSERT_EQ(2u, kept.size());
  EXPECT_EQ(L"\\??\\C:\\Other\\old.txt", kept[0].source);
  EXPECT_EQ(L"\\??\\D:\\Keep\\k.tmp", kept[1].source);
}

// Another program's operations beside the install folder, below a sibling
// folder whose name begins with the install folder's, and below a folder of
// the same name elsewhere; ours below the folder and on the folder itself.
TEST(PendingFileOperationsTest, DropsOnlyTheInstallFolderAndBelowAsPaths) {
  // Dropped are the Bin file, the folder itself written in lower case and the forward-slash
  // source; the five in kOthers stay.
  const std::vector<PendingFileOperation> operations = {
      {L"\\??\\D:\\Vela\\Bin\\old.dll", L""},
      {L"\\??\\D:\\Vela2\\other.dll", L""},
      {L"\\??\\D:\\Vela2\\Vela\\x.dll", L"\\??\\D:\\Vela2\\Vela\\y.dll"},
      {L"\\??\\D:\\Vela.bak", L""},
      {L"\\??\\D:\\Other\\Vela\\z.dll", L""},
      {L"\\??\\C:\\Vela\\c.dll", L""},
      {L"\\??\\d:\\vela", L""},
      {L"\\??\\D:/Vela/Bin/x.exe_1", L"!\\??\\D:\\Vela\\Bin\\x.exe"},
  };
  const std::vector<std::wstring> kOthers = {
      L"\\??\\D:\\Vela2\\other.dll", L"\\??\\D:\\Vela2\\Vela\\x.dll",
      L"\\??\\D:\\Vela.bak", L"\\??\\D:\\Other\\Vela\\z.dll",
      L"\\??\\C:\\Vela\\c.dll"};
  // Each spelling, with a trailing separator, in other case or with forward slashes, must keep
  // exactly the same five sources.
  for (const wchar_t* install : {L"D:\\Vela", L"d:\\VELA\\", L"D:/Vela/"}) {
    SCOPED_TRACE(testing::Message() << "install folder " << install);
    std::vector<std::wstring> kept;
    for (const PendingFileOperation& operation :
         DropOperationsBelow(operations, install))
      kept.push_back(operation.source);
    EXPECT_EQ(kOthers, kept);
  }
}

// Every root form, with or without a trailing separator and for a share, must leave all three
// operations, including the one below the share.
TEST(PendingFileOperationsTest, ARootInstallFolderDropsNothing) {
  const std::vector<PendingFileOperation> operations = {
      {L"\\??\\D:\\Windows\\update.dll", L"\\??\\D:\\Windows\\system.dll"},
      {L"\\??\\D:\\Bin\\old.dll", L""},
      {L"\\??\\UNC\\server\\share\\Vela\\a.dll", L""},
  };
  for (const wchar_t* install :
       {L"D:\\", L"D:", L"d:/", L"\\\\server\\share", L"\\\\server\\share\\"}) {
    SCOPED_TRACE(testing::Message() << "install folder " << install);
    EXPECT_EQ(operations.size(), DropOperationsBelow(operations, install).size());
  }
  // A folder on a share is an ordinary install folder.
  const std::vector<PendingFileOperation> kept =
      DropOperationsBelow(operations, L"\\\\Server\\Share\\Vela");
  ASSERT_EQ(2u, kept.size());
  EXPECT_EQ(L"\\??\\D:\\Bin\\old.dll", kept[1].source);
}

#if defined(_WIN32)
// Reads the machine list read-only in two calls, the first for the size in bytes; |present| turns
// true only once the value is found, so a deleted value reads as empty and not present.
std::u16string ReadPendingValue(bool* present) {
  HKEY raw = nullptr;
  *present = false;
  if (::RegOpenKeyExW(HKEY_LOCAL_MACHINE,
                      L"SYSTEM\\CurrentControlSet\\Control\\Session Manager", 0,
                      KEY_READ, &raw) != ERROR_SUCCESS)
    return {};
  base::ScopedRegKey key(raw);
  DWORD size = 0;
  if (::RegQueryValueExW(key.Get(), L"PendingFileRenameOperations", nullptr,
                         nullptr, nullptr, &size) != ERROR_SUCCESS)
    return {};
  // The size is in bytes; halving it gives the UTF-16 units, terminators included.
  std::u16string value(size / 2, u'\0');
  ::RegQueryValueExW(key.Get(), L"PendingFileRenameOperations", nullptr,
                     nullptr, reinterpret_cast<BYTE*>(value.data()), &size);
  *present = true;
  return value;
}

TEST(PendingFileOperationsTest, ClearsTheMachineListBelowTheInstallPath) {
  // Scheduled through the real API, as an earlier run would have.
  ASSERT_TRUE(::MoveFileExW(L"C:\\Vela\\Bin\\old.dll", nullptr,
                            MOVEFILE_DELAY_UNTIL_REBOOT));
  ASSERT_TRUE(::MoveFileExW(L"C:\\Other\\keep.tmp", nullptr,
                            MOVEFILE_DELAY_UNTIL_REBOOT));
  ASSERT_TRUE(::MoveFileExW(L"C:\\vela\\x.exe_1", L"C:\\vela\\x.exe",
                            MOVEFILE_DELAY_UNTIL_REBOOT |
                                MOVEFILE_REPLACE_EXISTING));
  // Another program's, in a sibling folder whose name begins with ours.
  ASSERT_TRUE(::MoveFileExW(L"C:\\Vela2\\keep.dll", nullptr,
                            MOVEFILE_DELAY_UNTIL_REBOOT));
  // The four operations scheduled above must be the whole list, since the count of what is left is
  // checked exactly.
  bool present = false;
  const std::u16string before = ReadPendingValue(&present);

  // The drive root holds them all; none can be told apart as ours.
  ClearPendingFileOperationsBelow(L"C:\\");
  // A root install path must leave the stored value unchanged byte for byte, not just with the
  // same operations.
  EXPECT_EQ(before, ReadPendingValue(&present));

  // Drops old.dll and the x.exe_1 replacement, matched despite "vela" in lower case.
  ClearPendingFileOperationsBelow(L"C:\\Vela");

  const std::vector<PendingFileOperation> left =
      ParsePendingFileOperations(ReadPendingValue(&present));
  ASSERT_TRUE(present);
  ASSERT_EQ(2u, left.size());
  EXPECT_EQ(L"\\??\\C:\\Other\\keep.tmp", left[0].source);
  EXPECT_EQ(L"\\??\\C:\\Vela2\\keep.dll", left[1].source);

  // Clearing the two remaining folders empties the list.
  ClearPendingFileOperationsBelow(L"C:\\Other");
  ClearPendingFileOperationsBelow(L"C:\\Vela2");
  ReadPendingValue(&present);
  EXPECT_FALSE(present) << "an empty list is deleted, not left empty";
}
#endif

}  // namespace
}  // namespace install
