// The journal against the real file system and registry of the prefix: a
// run that ends without its commit is put back exactly, a committed one
// leaves nothing of the old version, and a run killed at any record is put
// back by the next start (a child process killed in the middle of its
// changes). Files are read back byte for byte, the registry through
// "reg export".

#include "rollback/journal_win.h"

#include <windows.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "base/at_exit.h"
#include "base/file_trust_win.h"
#include "base/file_util.h"
#include "base/path_util.h"
#include "base/registry_key_win.h"
#include "base/utf_string_conversions.h"
#include "gtest/gtest.h"
#include "rollback/account_win.h"
#include "rollback/interrupted_runs_win.h"
#include "rollback/journal_folder_win.h"
#include "rollback/journal_player_win.h"
#include "rollback/journal_reader.h"
#include "rollback/run_once_win.h"
#include "tests/test_support/file_fixture.h"
#include "tests/test_support/log_capture.h"
#include "tests/test_support/multiprocess.h"
#include "tests/test_support/registry_export_win.h"
#include "tests/test_support/scoped_temp_dir.h"
#include "tests/test_support/wait_until.h"

namespace rollback {
namespace {

using install::RegistryRoot;

constexpr wchar_t kTestKey[] = L"Software\\OrvaneRollbackTest";
constexpr wchar_t kExportedKey[] = L"HKEY_CURRENT_USER\\Software\\OrvaneRollbackTest";
constexpr char kChildEnv[] = "ORVANE_ROLLBACK_CHILD";

// The stand-in setups below are no signed images; the check itself is
// pinned by ACopyThatFailsItsSignatureCheckGetsNoRunOnceEntry.
long AcceptAnyProgram(const std::wstring&) { return ERROR_SUCCESS; }

// Everything below |root| and below the test key; modules nowhere.
Places PlacesBelow(const std::wstring& root) {
  Places places;
  places.file = [root](std::wstring_view path, std::string*) {
    return base::IsPathInside(path, root);
  };
  places.key = [](RegistryRoot key_root, std::wstring_view subkey, const std::wstring*,
                  std::string*) {
    return key_root == RegistryRoot::kCurrentUser && base::IsPathAtOrInside(subkey, kTestKey);
  };
  places.module = [](std::wstring_view, std::string*) { return false; };
  return places;
}

// The names in |folder|, sorted, folders marked with a trailing '\'.
std::vector<std::wstring> Listing(const std::wstring& folder) {
  std::vector<std::wstring> names;
  WIN32_FIND_DATAW found;
  const HANDLE find = ::FindFirstFileW(base::JoinPath(folder, L"*").c_str(), &found);
  if (find == INVALID_HANDLE_VALUE) return names;
  do {
    std::wstring name = found.cFileName;
    if (name == L"." || name == L"..") continue;
    if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) name += L"\\";
    names.push_back(name);
  } while (::FindNextFileW(find, &found));
  ::FindClose(find);
  std::sort(names.begin(), names.end());
  return names;
}

// The previous version as the tests lay it out: files in folders, a file
// the user edits in place, and registry values and keys of its own.
class JournalTest : public testing::Test {
 protected:
  JournalTest()
      : install_(base::JoinPath(temp_.path(), L"Vela")),
        journals_(base::JoinPath(temp_.path(), L"journals")) {
    base::RegKey::DeleteKeyTree(HKEY_CURRENT_USER, kTestKey);
    EXPECT_TRUE(PrepareJournalFolder(journals_));
  }
  ~JournalTest() override { base::RegKey::DeleteKeyTree(HKEY_CURRENT_USER, kTestKey); }

  std::wstring At(const wchar_t* relative) const {
    return base::JoinPath(install_, relative);
  }

  void LayOutPreviousVersion() {
    ASSERT_TRUE(test::WriteFile(At(L"Bin\\a.dll"), "old a"));
    ASSERT_TRUE(test::WriteFile(At(L"Bin\\b.dll"), std::string("old\0b", 5)));
    ASSERT_TRUE(test::WriteFile(At(L"Data\\x.ini"), "x=1"));
    ASSERT_TRUE(test::WriteFile(At(L"link.lnk"), "the user's link"));
    base::RegKey key;
    ASSERT_EQ(ERROR_SUCCESS, key.Create(HKEY_CURRENT_USER, kTestKey, KEY_ALL_ACCESS));
    ASSERT_EQ(ERROR_SUCCESS, key.WriteString(L"Install", L"old"));
    ASSERT_EQ(ERROR_SUCCESS, key.WriteDword(L"Count", 5));
    base::RegKey empty;
    ASSERT_EQ(ERROR_SUCCESS, empty.Create(HKEY_CURRENT_USER,
                                          std::wstring(kTestKey) + L"\\Empty", KEY_READ));
    before_files_ = Listing(install_);
    before_registry_ = test::ExportRegistryKey(kExportedKey);
    ASSERT_FALSE(before_registry_.empty());
  }

  void ExpectPreviousVersion() {
    EXPECT_EQ(before_files_, Listing(install_));
    EXPECT_EQ("old a", test::ReadFileOrEmpty(At(L"Bin\\a.dll")));
    EXPECT_EQ(std::string("old\0b", 5), test::ReadFileOrEmpty(At(L"Bin\\b.dll")));
    EXPECT_EQ("x=1", test::ReadFileOrEmpty(At(L"Data\\x.ini")));
    EXPECT_EQ("the user's link", test::ReadFileOrEmpty(At(L"link.lnk")));
    EXPECT_EQ((std::vector<std::wstring>{L"a.dll", L"b.dll"}), Listing(At(L"Bin")));
    EXPECT_EQ(before_registry_, test::ExportRegistryKey(kExportedKey));
  }

  Journal::Start StartFor(const std::string& run_id) const {
    Journal::Start start;
    start.folder = journals_;
    start.run_id = run_id;
    start.user_sid = CurrentUserSid();
    start.install_path = install_;
    start.places = PlacesBelow(temp_.path());
    start.resume_program_check = &AcceptAnyProgram;
    return start;
  }

  test::ScopedTempDir temp_;
  base::AtExitManager exit_manager_;
  const std::wstring install_;
  const std::wstring journals_;
  std::vector<std::wstring> before_files_;
  test::RegistryExport before_registry_;
};

// What an upgrade does to the previous version, each step through the
// journal as the setup's steps do it.
void Upgrade(Journal* journal, const std::wstring& install) {
  const auto at = [&](const wchar_t* relative) { return base::JoinPath(install, relative); };
  journal->RemoveAll({at(L"Bin"), at(L"Data\\x.ini")});
  journal->WillCreate({at(L"Bin\\a.dll"), at(L"New\\n.txt")});
  test::WriteFile(at(L"Bin\\a.dll"), "new a");
  test::WriteFile(at(L"New\\n.txt"), "new");
  journal->KeepOriginal(at(L"link.lnk"));
  test::WriteFile(at(L"link.lnk"), "the setup's link");

  install::RegistryKeyWrite write;
  write.root = RegistryRoot::kCurrentUser;
  write.subkey = std::wstring(kTestKey) + L"\\Fresh\\Deeper";
  install::RegistryKeyWrite product = write;
  product.subkey = kTestKey;
  product.values = {{L"Install"}, {L"Added"}};
  journal->WillWrite({product, write});
  base::RegKey key;
  key.Create(HKEY_CURRENT_USER, kTestKey, KEY_ALL_ACCESS);
  key.WriteString(L"Install", L"new");
  key.WriteString(L"Added", L"added");
  base::RegKey fresh;
  fresh.Create(HKEY_CURRENT_USER, write.subkey, KEY_READ);
  journal->WillChangeValues(RegistryRoot::kCurrentUser, kTestKey, {L"Count"});
  key.DeleteValue(L"Count");
  journal->WillDeleteKey(RegistryRoot::kCurrentUser, std::wstring(kTestKey) + L"\\Empty");
  base::RegKey::DeleteKey(HKEY_CURRENT_USER, std::wstring(kTestKey) + L"\\Empty");
}

TEST_F(JournalTest, ARunThatEndsWithoutItsCommitIsPutBackExactly) {
  LayOutPreviousVersion();
  Journal journal;
  ASSERT_TRUE(journal.Begin(StartFor("0000000a")));
  Upgrade(&journal, install_);
  ASSERT_EQ("new a", test::ReadFileOrEmpty(At(L"Bin\\a.dll")));
  ASSERT_EQ(L"new", test::ExportedValue(test::ExportRegistryKey(kExportedKey),
                                        kExportedKey, L"Install"));

  EXPECT_TRUE(journal.RollBack());
  ExpectPreviousVersion();
  EXPECT_FALSE(base::PathExists(At(L"New")));
  EXPECT_FALSE(base::PathExists(journal.file_path()));
  EXPECT_FALSE(journal.active());
  EXPECT_FALSE(journal.RollBack()) << "played twice";
}

TEST_F(JournalTest, ACommitDeletesWhatWasMovedAsideAndTheJournal) {
  LayOutPreviousVersion();
  Journal journal;
  Journal::Start start = StartFor("0000000b");
  start.resume_program = base::JoinPath(temp_.path(), L"setup.exe");
  ASSERT_TRUE(test::WriteFile(start.resume_program, "the setup"));
  ASSERT_TRUE(journal.Begin(std::move(start)));
  EXPECT_TRUE(journal.WaitForResumeEntryForTesting());
  base::RegKey run_once;
  ASSERT_EQ(ERROR_SUCCESS, run_once.Open(HKEY_LOCAL_MACHINE, kRunOnceKey, KEY_READ));
  EXPECT_TRUE(run_once.HasValue(kResumeValueName));
  Upgrade(&journal, install_);

  journal.Commit();
  EXPECT_EQ((std::vector<std::wstring>{L"Bin\\", L"Data\\", L"New\\", L"link.lnk"}),
            Listing(install_));
  EXPECT_EQ(std::vector<std::wstring>{L"a.dll"}, Listing(At(L"Bin")));
  EXPECT_TRUE(Listing(At(L"Data")).empty());
  EXPECT_EQ("the setup's link", test::ReadFileOrEmpty(At(L"link.lnk")));
  EXPECT_TRUE(Listing(journals_).empty());
  EXPECT_FALSE(run_once.HasValue(kResumeValueName));
  EXPECT_FALSE(journal.RollBack()) << "a committed run is never undone";
}

// Without Begin() (or after its end) every step does what it did before
// there were journals: it deletes, and records nothing.
// Files come folder by folder, and the journal looks at a folder's parents
// once for all its files: every folder made for them, back and forth
// between folders, and again after one went, is undone.
TEST_F(JournalTest, EveryFolderMadeForTheFilesIsUndone) {
  LayOutPreviousVersion();
  Journal journal;
  ASSERT_TRUE(journal.Begin(StartFor("00000010")));
  const auto create = [&](const wchar_t* relative) {
    journal.WillCreate({At(relative)});
    ASSERT_TRUE(test::WriteFile(At(relative), "new"));
  };
  create(L"New\\1.txt");
  create(L"New\\2.txt");
  create(L"New\\Deeper\\3.txt");
  create(L"Other\\Two\\4.txt");
  create(L"New\\5.txt");
  journal.RemoveAll({At(L"Other")});
  create(L"Other\\Two\\6.txt");
  create(L"Bin\\Sub\\7.txt");

  EXPECT_TRUE(journal.RollBack());
  ExpectPreviousVersion();
  EXPECT_FALSE(base::PathExists(At(L"New")));
  EXPECT_FALSE(base::PathExists(At(L"Other")));
}

TEST_F(JournalTest, AnInactiveJournalDeletesAndRecordsNothing) {
  LayOutPreviousVersion();
  Journal journal;
  EXPECT_TRUE(journal.Remove(At(L"Bin")));
  EXPECT_TRUE(journal.Remove(At(L"Data\\x.ini")));
  EXPECT_TRUE(journal.Remove(At(L"nothing here")));
  EXPECT_EQ((std::vector<std::wstring>{L"Data\\", L"link.lnk"}), Listing(install_));
  EXPECT_TRUE(Listing(journals_).empty());
}

// A path outside the places is never journaled, so it cannot make the
// journal one that a playback refuses: it is deleted as before.
TEST_F(JournalTest, WhatLiesOutsideThePlacesIsDeletedNotJournaled) {
  test::ScopedTempDir elsewhere;
  const std::wstring outside = base::JoinPath(elsewhere.path(), L"plugin.dll");
  ASSERT_TRUE(test::WriteFile(outside));
  Journal journal;
  ASSERT_TRUE(journal.Begin(StartFor("0000000c")));
  EXPECT_TRUE(journal.Remove(outside));
  EXPECT_FALSE(base::PathExists(outside));
  EXPECT_TRUE(journal.RollBack());
  EXPECT_FALSE(base::PathExists(outside));
}

// An "EXE" module is journaled only with the arguments the product's
// registration document gives it; one a tampered uninstall record brought
// is logged and never written, so no playback starts the module with it.
TEST_F(JournalTest, AModuleIsJournaledOnlyWithTheDocumentsArguments) {
  const std::wstring server = At(L"Bin\\VelaPlatform.exe");
  Journal journal;
  Journal::Start start = StartFor("0000000d");
  start.places.module = [this](std::wstring_view path, std::string*) {
    return base::IsPathInside(path, install_);
  };
  start.places.register_arguments = {L"/RegServer"};
  start.places.unregister_arguments = {L"/UnregServer"};
  ASSERT_TRUE(journal.Begin(std::move(start)));
  journal.WillUnregister(ModuleType::kExe, server, L"/RegServer");
  journal.WillUnregister(ModuleType::kExe, server, L"/RegServer & evil.exe");
  journal.WillRegister(ModuleType::kExe, server, L"/UnregServer");
  journal.WillRegister(ModuleType::kExe, server, L"/RegServer");
  journal.WillUnregister(ModuleType::kDll, At(L"Bin\\a.dll"), L"");

  std::string error;
  const std::optional<ParsedJournal> written =
      ParseJournal(test::ReadFileOrEmpty(journal.file_path()), &error);
  ASSERT_TRUE(written) << error;
  std::vector<std::wstring> modules;
  for (const JournalRecord& record : written->records)
    modules.push_back(base::BaseName(record.module_path) + L" " + record.argument);
  EXPECT_EQ((std::vector<std::wstring>{L"VelaPlatform.exe /RegServer",
                                       L"VelaPlatform.exe /UnregServer", L"a.dll "}),
            modules);
  journal.Commit();
}

// Where the user started the setup from, in the tests of its copy.
constexpr wchar_t kDownloadedSetup[] = L"Downloads\\setup.exe";
constexpr wchar_t kExportedRunOnce[] =
    L"HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Windows\\CurrentVersion\\RunOnce";

// Run only as a child of the tests below: begins a journal in the folder
// |kChildEnv| names ("<temp>|<n>") and carries out the upgrade until the
// n-th change, where the process is killed as a user or a power cut would.
// When "<temp>\Downloads\setup.exe" exists, the journal's RunOnce entry
// is made for it.
TEST(KilledRunChild, DiesBeforeItsNthChange) {
  const std::string value = test::GetEnv(kChildEnv);
  if (value.empty()) GTEST_SKIP() << "only run as a child of the test below";
  const size_t bar = value.find('|');
  const std::wstring temp = base::UTF8ToWide(value.substr(0, bar));
  const int kill_at = std::stoi(value.substr(bar + 1));
  base::AtExitManager exit_manager;
  const std::wstring install = base::JoinPath(temp, L"Vela");
  Journal journal;
  Journal::Start start;
  start.folder = base::JoinPath(temp, L"journals");
  start.run_id = "000000c" + std::to_string(kill_at % 10);
  start.user_sid = CurrentUserSid();
  start.install_path = install;
  start.places = PlacesBelow(temp);
  const std::wstring downloaded = base::JoinPath(temp, kDownloadedSetup);
  if (base::PathExists(downloaded)) start.resume_program = downloaded;
  start.resume_program_check = &AcceptAnyProgram;
  ASSERT_TRUE(PrepareJournalFolder(start.folder));
  int changes = 0;
  journal.SetBeforeChangeHookForTesting([&](const JournalRecord&) {
    if (++changes == kill_at) ::TerminateProcess(::GetCurrentProcess(), 9);
  });
  ASSERT_TRUE(journal.Begin(std::move(start)));
  Upgrade(&journal, install);
}

TEST_F(JournalTest, ARunKilledAtAnyChangeIsPutBackByTheNextStart) {
  // 1 is the header, then every record of the upgrade in turn; 100 lets
  // the child finish without a commit.
  for (int kill_at : {1, 2, 3, 4, 6, 8, 10, 12, 14, 100}) {
    SCOPED_TRACE(kill_at);
    LayOutPreviousVersion();
    test::RunChildTests("KilledRunChild.*", 1, kChildEnv,
                        base::WideToUTF8(temp_.path()) + "|" + std::to_string(kill_at));
    ASSERT_EQ(1u, Listing(journals_).size()) << "no journal left by the killed run";

    const InterruptedRuns played = RollBackInterruptedRuns(
        journals_, [&](const JournalRecord& header) {
          EXPECT_EQ(install_, header.install_path);
          return PlacesBelow(temp_.path());
        });
    EXPECT_EQ(1, played.rolled_back);
    ExpectPreviousVersion();
    EXPECT_FALSE(base::PathExists(At(L"New")));
    EXPECT_TRUE(Listing(journals_).empty());
    base::DeletePathRecursively(install_);
    base::RegKey::DeleteKeyTree(HKEY_CURRENT_USER, kTestKey);
  }
}

// The RunOnce entry starts the setup's copy in the administrators-only
// journal folder, never the setup where the user started it (a folder
// anyone may write to); the copy is there exactly as long as the journal,
// however the run ends. The entry is read back through "reg export".
TEST_F(JournalTest, TheRunOnceEntryStartsTheSetupsCopyBesideTheJournal) {
  enum class End { kCommit, kRollBack, kKilledThenNextStart };
  const struct {
    const char* name;
    End end;
  } kCases[] = {
      {"committed", End::kCommit},
      {"rolled back", End::kRollBack},
      {"killed, played back by the next start", End::kKilledThenNextStart},
  };
  const std::wstring downloaded = base::JoinPath(temp_.path(), kDownloadedSetup);
  ASSERT_TRUE(test::WriteFile(downloaded, std::string("MZ the setup\0 image", 19)));
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    LayOutPreviousVersion();
    const std::string run_id = "0000001" + std::to_string(static_cast<int>(c.end));
    const std::wstring copy =
        base::JoinPath(journals_, base::UTF8ToWide(run_id) + L".exe");
    const std::wstring expected_command = L"\"" + copy + L"\" /rollback";

    Journal journal;
    if (c.end == End::kKilledThenNextStart) {
      test::RunChildTests("KilledRunChild.*", 1, kChildEnv,
                          base::WideToUTF8(temp_.path()) + "|100");
      const std::wstring child_copy = base::JoinPath(journals_, L"000000c0.exe");
      EXPECT_EQ((std::vector<std::wstring>{L"000000c0.exe", L"000000c0.journal"}),
                Listing(journals_));
      EXPECT_EQ(L"\"" + child_copy + L"\" /rollback",
                test::ExportedValue(test::ExportRegistryKey(kExportedRunOnce),
                                    kExportedRunOnce, kResumeValueName));
      EXPECT_EQ(test::ReadFileOrEmpty(downloaded), test::ReadFileOrEmpty(child_copy));
      const InterruptedRuns played = RollBackInterruptedRuns(
          journals_, [&](const JournalRecord&) { return PlacesBelow(temp_.path()); });
      EXPECT_EQ(1, played.rolled_back);
    } else {
      Journal::Start start = StartFor(run_id);
      start.resume_program = downloaded;
      ASSERT_TRUE(journal.Begin(std::move(start)));
      EXPECT_TRUE(journal.WaitForResumeEntryForTesting());
      EXPECT_EQ(expected_command,
                test::ExportedValue(test::ExportRegistryKey(kExportedRunOnce),
                                    kExportedRunOnce, kResumeValueName));
      EXPECT_EQ(test::ReadFileOrEmpty(downloaded), test::ReadFileOrEmpty(copy));
      Upgrade(&journal, install_);
      EXPECT_TRUE(base::PathExists(copy)) << "the copy went before the journal";
      if (c.end == End::kCommit) {
        journal.Commit();
      } else {
        EXPECT_TRUE(journal.RollBack());
      }
    }
    EXPECT_TRUE(Listing(journals_).empty()) << "journal or copy left";
    EXPECT_EQ(L"<absent>", test::ExportedValue(test::ExportRegistryKey(kExportedRunOnce),
                                              kExportedRunOnce, kResumeValueName));
    EXPECT_EQ(std::string("MZ the setup\0 image", 19), test::ReadFileOrEmpty(downloaded));
    base::DeletePathRecursively(install_);
    base::RegKey::DeleteKeyTree(HKEY_CURRENT_USER, kTestKey);
  }
}

// The setup where the user ran it may have been swapped after it checked
// itself: a copy the platform's trust service refuses (here an unsigned
// image) is deleted and no RunOnce entry is written; the run itself goes
// on with its journal, which the next start still finds.
TEST_F(JournalTest, ACopyThatFailsItsSignatureCheckGetsNoRunOnceEntry) {
  LayOutPreviousVersion();
  const std::wstring downloaded = base::JoinPath(temp_.path(), kDownloadedSetup);
  ASSERT_TRUE(test::WriteFile(downloaded, std::string("MZ a swapped\0 image", 19)));
  Journal journal;
  Journal::Start start = StartFor("0000001f");
  start.resume_program = downloaded;
  start.resume_program_check = &base::VerifyFileTrust;
  ASSERT_TRUE(journal.Begin(std::move(start)));
  EXPECT_FALSE(journal.WaitForResumeEntryForTesting());
  EXPECT_EQ(std::vector<std::wstring>{L"0000001f.journal"}, Listing(journals_));
  EXPECT_EQ(L"<absent>", test::ExportedValue(test::ExportRegistryKey(kExportedRunOnce),
                                            kExportedRunOnce, kResumeValueName));
  Upgrade(&journal, install_);
  EXPECT_TRUE(journal.RollBack());
  ExpectPreviousVersion();
  EXPECT_TRUE(Listing(journals_).empty());
  base::DeletePathRecursively(install_);
  base::RegKey::DeleteKeyTree(HKEY_CURRENT_USER, kTestKey);
}

// A signature check the test holds: it notes the copy's bytes as it finds
// them, then returns its verdict once the test releases it. Should nothing
// release it, it gives up after two minutes, noted, as a failure.
struct HeldCheck {
  std::mutex lock;
  std::condition_variable changed;
  long verdict = ERROR_SUCCESS;
  bool entered = false;
  bool released = false;
  bool gave_up = false;
  std::string copy_seen;

  void Release() {
    std::lock_guard<std::mutex> hold(lock);
    released = true;
    changed.notify_all();
  }
};
HeldCheck* g_held_check = nullptr;

long CheckHeldByTheTest(const std::wstring& copy) {
  HeldCheck& held = *g_held_check;
  std::unique_lock<std::mutex> hold(held.lock);
  held.entered = true;
  held.copy_seen = test::ReadFileOrEmpty(copy);
  held.changed.notify_all();
  if (!held.changed.wait_for(hold, std::chrono::minutes(2), [&] { return held.released; })) {
    held.gave_up = true;
    return TRUST_E_FAIL;
  }
  return held.verdict;
}

// The copy, its check and the entry are made beside the run: Begin()
// returns while the check still runs and the run's changes go on. A run
// that ends meanwhile (committed or rolled back) waits for the check, then
// takes the entry and the copy with its journal, whatever the verdict; a
// copy that fails its check never gets an entry.
TEST_F(JournalTest, TheRunOnceEntryIsMadeBesideTheRun) {
  const struct {
    const char* name;
    long verdict;
    bool ends_during_check;
    bool commit;
  } kCases[] = {
      {"committed during a check that passes", ERROR_SUCCESS, true, true},
      {"rolled back during a check that passes", ERROR_SUCCESS, true, false},
      {"committed during a check that fails", TRUST_E_NOSIGNATURE, true, true},
      {"rolled back during a check that fails", TRUST_E_NOSIGNATURE, true, false},
      {"committed after a check that passed", ERROR_SUCCESS, false, true},
      {"rolled back after a check that failed", TRUST_E_NOSIGNATURE, false, false},
  };
  const std::string setup("MZ the setup\0 image", 19);
  const std::wstring downloaded = base::JoinPath(temp_.path(), kDownloadedSetup);
  ASSERT_TRUE(test::WriteFile(downloaded, setup));
  int index = 0;
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    LayOutPreviousVersion();
    HeldCheck held;
    held.verdict = c.verdict;
    g_held_check = &held;
    const std::string run_id = "0000002" + std::to_string(index++);
    const std::wstring copy = base::JoinPath(journals_, base::UTF8ToWide(run_id) + L".exe");
    const std::wstring journal_name = base::UTF8ToWide(run_id) + L".journal";
    const auto entry = [] {
      return test::ExportedValue(test::ExportRegistryKey(kExportedRunOnce), kExportedRunOnce,
                                 kResumeValueName);
    };

    Journal journal;
    Journal::Start start = StartFor(run_id);
    start.resume_program = downloaded;
    start.resume_program_check = &CheckHeldByTheTest;
    ASSERT_TRUE(journal.Begin(std::move(start)));
    {
      std::unique_lock<std::mutex> hold(held.lock);
      EXPECT_FALSE(held.gave_up) << "Begin() waited for the check";
      ASSERT_TRUE(held.changed.wait_for(hold, std::chrono::minutes(2),
                                        [&] { return held.entered; }));
      EXPECT_EQ(setup, held.copy_seen) << "the check was given an unfinished copy";
    }
    EXPECT_EQ(L"<absent>", entry()) << "an entry before its copy passed the check";
    Upgrade(&journal, install_);
    ASSERT_EQ("new a", test::ReadFileOrEmpty(At(L"Bin\\a.dll")));

    bool rolled_back = false;
    if (c.ends_during_check) {
      test::ScopedLogCapture log;
      std::thread end([&] {
        if (c.commit) {
          journal.Commit();
        } else {
          rolled_back = journal.RollBack();
        }
      });
      EXPECT_TRUE(test::WaitUntil([&] {
        return log.CountLinesWith({"waiting for the RunOnce entry"}) == 1;
      })) << "the end did not wait for the entry";
      held.Release();
      end.join();
    } else {
      held.Release();
      EXPECT_EQ(c.verdict == ERROR_SUCCESS, journal.WaitForResumeEntryForTesting());
      if (c.verdict == ERROR_SUCCESS) {
        EXPECT_EQ(L"\"" + copy + L"\" /rollback", entry());
        EXPECT_EQ((std::vector<std::wstring>{base::UTF8ToWide(run_id) + L".exe", journal_name}),
                  Listing(journals_));
      } else {
        EXPECT_EQ(L"<absent>", entry());
        EXPECT_EQ(std::vector<std::wstring>{journal_name}, Listing(journals_));
      }
      if (c.commit) {
        journal.Commit();
      } else {
        rolled_back = journal.RollBack();
      }
    }
    EXPECT_FALSE(held.gave_up);
    EXPECT_FALSE(journal.active());
    EXPECT_TRUE(Listing(journals_).empty()) << "journal or copy left";
    EXPECT_EQ(L"<absent>", entry());
    EXPECT_EQ(setup, test::ReadFileOrEmpty(downloaded));
    if (c.commit) {
      EXPECT_EQ("new a", test::ReadFileOrEmpty(At(L"Bin\\a.dll")));
    } else {
      EXPECT_TRUE(rolled_back);
      ExpectPreviousVersion();
    }
    g_held_check = nullptr;
    base::DeletePathRecursively(install_);
    base::RegKey::DeleteKeyTree(HKEY_CURRENT_USER, kTestKey);
  }
}

// A folder the system will not rename whole (a file in use inside it on
// Windows) has its files moved aside one by one; a file that cannot move
// either stays where it is. Either way the way back is exact, and the
// commit leaves none of the old files.
TEST_F(JournalTest, AFolderThatCannotBeRenamedWholeHasItsFilesMovedOneByOne) {
  const struct {
    const char* name;
    std::vector<std::wstring> refused;  // relative paths the rename fails for
    bool removed;
    std::vector<std::wstring> left_in_bin;  // besides the asides
    bool commit;
  } kCases[] = {
      {"folder refused, rolled back", {L"Bin"}, true, {}, false},
      {"folder refused, committed", {L"Bin"}, true, {}, true},
      {"folder and a file in use refused, rolled back", {L"Bin", L"Bin\\b.dll"}, false,
       {L"b.dll"}, false},
      {"folder and a file in use refused, committed", {L"Bin", L"Bin\\b.dll"}, false,
       {L"b.dll"}, true},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    LayOutPreviousVersion();
    Journal journal;
    std::vector<std::wstring> refused;
    for (const std::wstring& relative : c.refused) refused.push_back(At(relative.c_str()));
    journal.SetRenameHookForTesting([refused](const std::wstring& path,
                                              const std::wstring& aside) {
      for (const std::wstring& no : refused) {
        if (base::PathsEqual(no, path)) {
          ::SetLastError(ERROR_ACCESS_DENIED);
          return false;
        }
      }
      return ::MoveFileExW(path.c_str(), aside.c_str(), 0) != FALSE;
    });
    ASSERT_TRUE(journal.Begin(StartFor("0000002" + std::to_string(&c - kCases))));
    EXPECT_EQ(c.removed, journal.Remove(At(L"Bin")));
    std::vector<std::wstring> in_bin = Listing(At(L"Bin"));
    std::erase_if(in_bin, [](const std::wstring& name) {
      return name.find(L".~rb") != std::wstring::npos;
    });
    EXPECT_EQ(c.left_in_bin, in_bin);
    if (c.commit) {
      journal.Commit();
      EXPECT_EQ(c.left_in_bin, Listing(At(L"Bin"))) << "an old file was left";
      EXPECT_TRUE(Listing(journals_).empty());
    } else {
      EXPECT_TRUE(journal.RollBack());
      ExpectPreviousVersion();
    }
    base::DeletePathRecursively(install_);
    base::RegKey::DeleteKeyTree(HKEY_CURRENT_USER, kTestKey);
  }
}

// A batch (a folder the system will not rename whole, moved file by file;
// empty folders) is written with one flush: when its first change is
// made, the file already holds the records of all of them, so a kill at
// any change of the batch leaves a journal that undoes it. The journal is
// read from the disk through a second handle, as the next start reads it.
TEST_F(JournalTest, EveryRecordOfABatchIsOnTheDiskBeforeItsFirstChange) {
  const struct {
    const char* name;
    RecordKind kind;
    size_t changes;
    size_t records;  // of |kind| in the file at each of them
    std::function<void(Journal*, const std::wstring& install)> batch;
  } kCases[] = {
      // The folder's own record, flushed before its rename was tried, and
      // one for each of its three files.
      {"a refused folder's files", RecordKind::kMove, 3, 4,
       [](Journal* journal, const std::wstring& install) {
         journal->SetRenameHookForTesting([install](const std::wstring& path,
                                                    const std::wstring& aside) {
           if (base::PathsEqual(path, base::JoinPath(install, L"Bin"))) {
             ::SetLastError(ERROR_ACCESS_DENIED);
             return false;
           }
           return ::MoveFileExW(path.c_str(), aside.c_str(), 0) != FALSE;
         });
         EXPECT_TRUE(journal->Remove(base::JoinPath(install, L"Bin")));
       }},
      // The extraction takes the files it replaces out one at a time.
      {"single files of one folder", RecordKind::kMove, 2, 2,
       [](Journal* journal, const std::wstring& install) {
         EXPECT_TRUE(journal->Remove(base::JoinPath(install, L"Bin\\b.dll")));
         EXPECT_TRUE(journal->Remove(base::JoinPath(install, L"Bin\\a.dll")));
         EXPECT_TRUE(journal->Remove(base::JoinPath(install, L"Bin\\a.dll")))
             << "nothing left there";
       }},
      {"empty folders", RecordKind::kRemoveDir, 3, 3,
       [](Journal* journal, const std::wstring& install) {
         const std::vector<std::wstring> folders = {
             base::JoinPath(install, L"Empty\\Inner\\Innermost"),
             base::JoinPath(install, L"Empty\\Inner"), base::JoinPath(install, L"Empty")};
         EXPECT_EQ(std::vector<bool>(3, true), journal->RemoveEmptyFolders(folders));
       }},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    LayOutPreviousVersion();
    ASSERT_TRUE(test::WriteFile(At(L"Bin\\Deeper\\c.dll"), "old c"));
    ASSERT_TRUE(::CreateDirectoryW(At(L"Empty").c_str(), nullptr));
    ASSERT_TRUE(::CreateDirectoryW(At(L"Empty\\Inner").c_str(), nullptr));
    ASSERT_TRUE(::CreateDirectoryW(At(L"Empty\\Inner\\Innermost").c_str(), nullptr));
    const std::vector<std::wstring> before = Listing(install_);
    Journal journal;
    ASSERT_TRUE(journal.Begin(StartFor("0000003" + std::to_string(&c - kCases))));
    std::vector<size_t> on_disk;  // the batch's records in the file, at each change
    journal.SetBeforeChangeHookForTesting([&](const JournalRecord& record) {
      if (record.kind != c.kind || base::PathsEqual(record.path, At(L"Bin"))) return;
      std::string text;
      ASSERT_TRUE(base::ReadFileToString(journal.file_path(), &text));
      std::string error;
      const std::optional<ParsedJournal> parsed = ParseJournal(text, &error);
      ASSERT_TRUE(parsed) << error;
      on_disk.push_back(std::count_if(parsed->records.begin(), parsed->records.end(),
                                      [&](const JournalRecord& r) { return r.kind == c.kind; }));
    });
    c.batch(&journal, install_);
    EXPECT_EQ(std::vector<size_t>(c.changes, c.records), on_disk);

    EXPECT_TRUE(journal.RollBack());
    EXPECT_EQ(before, Listing(install_));
    EXPECT_EQ("old c", test::ReadFileOrEmpty(At(L"Bin\\Deeper\\c.dll")));
    EXPECT_EQ("old a", test::ReadFileOrEmpty(At(L"Bin\\a.dll")));
    EXPECT_TRUE(base::DirectoryExists(At(L"Empty\\Inner\\Innermost")));
    base::DeletePathRecursively(install_);
    base::RegKey::DeleteKeyTree(HKEY_CURRENT_USER, kTestKey);
  }
}

// A journal a running setup holds open is its own business.
TEST_F(JournalTest, TheJournalOfARunningSetupIsLeftAlone) {
  LayOutPreviousVersion();
  Journal journal;
  ASSERT_TRUE(journal.Begin(StartFor("0000000d")));
  journal.Remove(At(L"Bin"));
  const InterruptedRuns played = RollBackInterruptedRuns(
      journals_, [&](const JournalRecord&) { return PlacesBelow(temp_.path()); });
  EXPECT_EQ(1, played.live);
  EXPECT_EQ(0, played.rolled_back);
  EXPECT_FALSE(base::PathExists(At(L"Bin")));
  EXPECT_TRUE(journal.RollBack());
  ExpectPreviousVersion();
}

// A move is written ahead of its rename: one the run never made is skipped
// by the playback and not logged as undone, while a made one is put back.
TEST_F(JournalTest, AMoveNeverMadeIsNeitherUndoneNorLoggedAsUndone) {
  const std::wstring made = At(L"made.dll");
  const std::wstring never = At(L"never.dll");
  ASSERT_TRUE(test::WriteFile(made + L".~rb1", "old made"));
  ASSERT_TRUE(test::WriteFile(never, "still in place"));
  ParsedJournal journal;
  for (const std::wstring& path : {made, never})
    journal.records.push_back(PathRecord(RecordKind::kMove, path, path + L".~rb1"));

  test::ScopedLogCapture log;
  PlayBack(journal);

  EXPECT_EQ("old made", test::ReadFileOrEmpty(made));
  EXPECT_EQ("still in place", test::ReadFileOrEmpty(never));
  EXPECT_EQ(1, log.CountLinesWith({"undo: move back", base::WideToUTF8(made)}));
  EXPECT_EQ(0, log.CountLinesWith({"undo: move back", base::WideToUTF8(never)}));
}

constexpr wchar_t kSessionManager[] = L"SYSTEM\\CurrentControlSet\\Control\\Session Manager";
constexpr wchar_t kPendingOperations[] = L"PendingFileRenameOperations";

// The system's pending file operations as raw bytes ("" when absent).
std::string PendingOperations() {
  base::RegKey key;
  std::string data;
  DWORD type = 0;
  if (key.Open(HKEY_LOCAL_MACHINE, kSessionManager, KEY_READ) != ERROR_SUCCESS ||
      key.ReadValue(kPendingOperations, &type, &data) != ERROR_SUCCESS)
    return {};
  return data;
}

bool Mentions(const std::string& operations, const std::wstring& path) {
  const std::wstring text(reinterpret_cast<const wchar_t*>(operations.data()),
                          operations.size() / sizeof(wchar_t));
  return text.find(path) != std::wstring::npos;
}

// A file the run made that is in use when the run is undone goes at the
// restart, and so does the folder the run made for it, although the same
// playback puts the pending operations back as the run found them (the
// run had scheduled work of its own there).
TEST_F(JournalTest, WhatIsInUseAtThePlaybackGoesAtTheRestart) {
  base::RegKey session;
  ASSERT_EQ(ERROR_SUCCESS, session.Open(HKEY_LOCAL_MACHINE, kSessionManager,
                                        KEY_QUERY_VALUE | KEY_SET_VALUE));
  const std::string saved = PendingOperations();
  session.DeleteValue(kPendingOperations);

  Journal journal;
  Journal::Start start = StartFor("0000000e");
  const Places below = start.places;
  start.places.key = [below](RegistryRoot root, std::wstring_view subkey,
                             const std::wstring* value, std::string* reason) {
    if (root == RegistryRoot::kLocalMachine && subkey == kSessionManager)
      return value && *value == kPendingOperations;
    return below.key(root, subkey, value, reason);
  };
  ASSERT_TRUE(journal.Begin(std::move(start)));
  const std::wstring own = At(L"stale.tmp");
  ASSERT_TRUE(test::WriteFile(own));
  journal.WillChangeRestartOperations();
  ASSERT_TRUE(::MoveFileExW(own.c_str(), nullptr, MOVEFILE_DELAY_UNTIL_REBOOT));

  const std::wstring busy = At(L"Bin\\VelaUninst.exe");
  journal.WillCreate({busy});
  ASSERT_TRUE(test::WriteFile(busy, "running"));
  const HANDLE open = ::CreateFileW(busy.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                    OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(INVALID_HANDLE_VALUE, open);

  EXPECT_TRUE(journal.RollBack());
  const std::string after = PendingOperations();
  ::CloseHandle(open);
  if (saved.empty()) {
    session.DeleteValue(kPendingOperations);
  } else {
    session.WriteValue(kPendingOperations, REG_MULTI_SZ, saved);
  }
  EXPECT_TRUE(Mentions(after, busy)) << "the file in use is not deleted at the restart";
  EXPECT_TRUE(Mentions(after, At(L"Bin"))) << "nor the folder made for it";
  EXPECT_FALSE(Mentions(after, own)) << "the run's own restart work was not undone";
}

}  // namespace
}  // namespace rollback
