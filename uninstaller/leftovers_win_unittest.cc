// What the uninstaller takes away besides the record's rows, against the
// prefix's real registry and files, read back by another path (the
// system's reg export, the files); the firewall's calls through a recorder,
// since Wine's firewall keeps nothing.

#include "uninstaller/leftovers_win.h"

#include <windows.h>

#include <string>
#include <vector>

#include "base/file_util.h"
#include "base/path_util.h"
#include "base/registry_key_win.h"
#include "base/scoped_handle_win.h"
#include "gtest/gtest.h"
#include "tests/test_support/file_fixture.h"
#include "tests/test_support/recording_firewall.h"
#include "tests/test_support/registry_export_win.h"
#include "tests/test_support/scoped_temp_dir.h"
#include "uninstaller/deletion_schedule_win.h"

namespace uninstaller {
namespace {

constexpr wchar_t kRun[] = L"HKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\CurrentVersion\\Run";

void SetAutostart(const std::wstring& command) {
  base::RegKey run;
  ASSERT_EQ(ERROR_SUCCESS,
            run.Create(HKEY_CURRENT_USER, L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Run",
                       KEY_SET_VALUE));
  ASSERT_EQ(ERROR_SUCCESS, run.WriteString(L"Vela", command));
}

std::wstring Autostart() {
  return test::ExportedValue(test::ExportRegistryKey(kRun), kRun, L"Vela");
}

// Only a value that starts this installation's program goes: another
// folder's (or a sibling folder's whose name merely begins the same) stays.
TEST(LeftoversTest, AutostartOnlyWhenItStartsThisInstallation) {
  const struct {
    const wchar_t* command;
    bool removed;
  } kCases[] = {
      {L"\"C:\\Program Files\\Orvane\\Vela\\Bin\\Vela.exe\" /background", true},
      {L"\"c:\\program files\\orvane\\VELA\\Bin\\Vela.exe\"", true},
      {L"\"C:\\Program Files\\Orvane\\Vela2\\Bin\\Vela.exe\" /background", false},
      {L"\"D:\\Vela\\Bin\\Vela.exe\" /background", false},
      {L"C:\\Program Files\\Orvane\\Vela\\Bin\\Vela.exe", false},  // unquoted: "C:\Program"
  };
  for (const auto& c : kCases) {
    SetAutostart(c.command);
    RemoveAutostart(L"C:\\Program Files\\Orvane\\Vela");
    EXPECT_EQ(c.removed ? L"<absent>" : std::wstring(c.command), Autostart()) << c.command;
  }
}

TEST(LeftoversTest, TheThreeFirewallExceptionsOfTheInstallationGo) {
  test::RecordingFirewall firewall;
  RemoveFirewallRules(L"C:\\Program Files\\Orvane\\Vela", &firewall);
  EXPECT_EQ((std::vector<std::wstring>{
                L"remove C:\\Program Files\\Orvane\\Vela\\Bin\\Vela.exe OrvaneVela2013",
                L"remove C:\\Program Files\\Orvane\\Vela\\Bin\\VelaUpdate.exe LumoUpdate",
                L"remove C:\\Program Files\\Orvane\\Vela\\LumoProtect\\Bin\\LumoProtect.exe "
                L"LumoProtect"}),
            firewall.calls);
}

install::RecordKey Key(const wchar_t* subkey) {
  install::RecordKey key;
  key.root = install::RegistryRoot::kCurrentUser;
  key.subkey = subkey;
  return key;
}

// The keys the setup created above the document's own go when they hold
// nothing; one that holds a value (another program's) stays, and so does a
// row that lies above no key of the document.
TEST(LeftoversTest, CreatedKeysGoOnlyWhenEmpty) {
  base::RegKey made;
  ASSERT_EQ(ERROR_SUCCESS, made.Create(HKEY_CURRENT_USER, L"SOFTWARE\\OrvaneMade\\Sub",
                                       KEY_WRITE));
  base::RegKey shared;
  ASSERT_EQ(ERROR_SUCCESS, shared.Create(HKEY_CURRENT_USER, L"SOFTWARE\\OrvaneShared",
                                         KEY_WRITE));
  ASSERT_EQ(ERROR_SUCCESS, shared.WriteString(L"other", L"program"));
  base::RegKey stranger;
  ASSERT_EQ(ERROR_SUCCESS, stranger.Create(HKEY_CURRENT_USER, L"SOFTWARE\\OrvaneStranger",
                                           KEY_WRITE));
  made.Close();
  shared.Close();
  stranger.Close();
  const std::vector<install::RegistryKeyName> document = {
      {install::RegistryRoot::kCurrentUser, L"SOFTWARE\\OrvaneMade\\Sub\\Product"},
      {install::RegistryRoot::kCurrentUser, L"SOFTWARE\\OrvaneShared\\Product"}};
  RemoveCreatedKeys({Key(L"SOFTWARE\\OrvaneMade"), Key(L"SOFTWARE\\OrvaneMade\\Sub"),
                     Key(L"SOFTWARE\\OrvaneShared"), Key(L"SOFTWARE\\OrvaneStranger")},
                    document);
  const std::wstring software = L"HKEY_CURRENT_USER\\Software";
  const test::RegistryExport exported = test::ExportRegistryKey(software);
  EXPECT_EQ(0u, exported.count(software + L"\\OrvaneMade"));
  EXPECT_EQ(0u, exported.count(software + L"\\OrvaneMade\\Sub"));
  EXPECT_EQ(L"program", test::ExportedValue(exported, software + L"\\OrvaneShared", L"other"));
  EXPECT_EQ(1u, exported.count(software + L"\\OrvaneStranger")) << "above no document key";
}

// The folders above the installation folder go once they hold nothing but
// what goes at the restart, after it; one that holds the user's file stays.
TEST(LeftoversTest, CreatedFoldersFollowWhatTheyHold) {
  test::ScopedTempDir temp;
  const std::wstring group = base::JoinPath(temp.path(), L"Orvane\\Group");
  const std::wstring install = base::JoinPath(group, L"Vela");
  const std::wstring held = base::JoinPath(install, L"VelaUninst.exe");
  ASSERT_TRUE(test::WriteFile(held, "MZ"));
  const std::wstring other = base::JoinPath(temp.path(), L"Other\\Vela");
  ASSERT_TRUE(base::CreateDirectoryAndParents(other));
  ASSERT_TRUE(test::WriteFile(base::JoinPath(temp.path(), L"Other\\mine.txt"), "x"));
  base::ScopedHandle holder(::CreateFileW(held.c_str(), GENERIC_READ, 0, nullptr,
                                          OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  ASSERT_TRUE(holder.IsValid());

  DeletionSchedule schedule;
  ASSERT_EQ(DeletionSchedule::Outcome::kScheduled, schedule.RemoveFile(held));
  ASSERT_EQ(DeletionSchedule::Outcome::kScheduled, schedule.RemoveFolder(install));
  RemoveCreatedFolders({base::JoinPath(temp.path(), L"Orvane"), group}, install, &schedule);
  EXPECT_EQ((std::vector<std::wstring>{held, install, group,
                                       base::JoinPath(temp.path(), L"Orvane")}),
            schedule.scheduled());

  DeletionSchedule other_schedule;
  ASSERT_EQ(DeletionSchedule::Outcome::kGone, other_schedule.RemoveFolder(other));
  RemoveCreatedFolders({base::JoinPath(temp.path(), L"Other")}, other, &other_schedule);
  EXPECT_TRUE(base::PathExists(base::JoinPath(temp.path(), L"Other\\mine.txt")));
  EXPECT_TRUE(other_schedule.scheduled().empty());
}

}  // namespace
}  // namespace uninstaller
