/*
 * Checks the undo plan against one journaled upgrade: the playback order with its log text, what a
 * commit deletes, and how aside names are formed. Upgrade builds seven records in the order a run
 * would write them, and every expected list follows from reversing those records and dropping the
 * kept file.
 */
#include "rollback/undo_plan.h"

#include <string>
#include <vector>

#include "gtest/gtest.h"

namespace rollback {
namespace {

// An upgrade as a run journals it: the removal moves the old files aside
// and unregisters, the extraction creates, the registration registers.
ParsedJournal Upgrade() {
  ParsedJournal journal;
  JournalRecord unregister;
  unregister.kind = RecordKind::kUnregister;
  unregister.module_path = L"C:\\Vela\\Bin\\VelaChat.dll";
  JournalRecord value;
  value.kind = RecordKind::kValue;
  value.subkey = L"Software\\Orvane\\Vela2012";
  value.value_name = L"version";
  value.value.present = true;
  // Copying the unregister record keeps its module path, so the register and unregister records
  // name the same module.
  JournalRecord reg = unregister;
  reg.kind = RecordKind::kRegister;
  journal.records = {
      unregister,
      value,
      PathRecord(RecordKind::kMove, L"C:\\Vela\\Bin", L"C:\\Vela\\Bin.~rb1"),
      PathRecord(RecordKind::kKeep, L"C:\\AppData\\settings.ini"),
      PathRecord(RecordKind::kMakeDir, L"C:\\Vela\\Bin"),
      PathRecord(RecordKind::kCreate, L"C:\\Vela\\Bin\\VelaChat.dll"),
      reg,
  };
  return journal;
}

TEST(UndoPlanTest, UndoesLastChangeFirstAndSkipsKeptFiles) {
  const std::vector<JournalRecord> order = UndoOrder(Upgrade());
  std::vector<std::string> described;
  for (const JournalRecord& record : order) described.push_back(DescribeUndo(record));
  // Seven records minus the kept one leave six steps. The first record, the unregister, becomes
  // the last step, which registers the module again. The value record had a present old value, so
  // it is restored, and its unset root describes as HKLM.
  const std::vector<std::string> expected = {
      "unregister C:\\Vela\\Bin\\VelaChat.dll",
      "delete created file C:\\Vela\\Bin\\VelaChat.dll",
      "remove created folder C:\\Vela\\Bin",
      "move back C:\\Vela\\Bin from C:\\Vela\\Bin.~rb1",
      "restore value HKLM\\Software\\Orvane\\Vela2012 version",
      "register again C:\\Vela\\Bin\\VelaChat.dll",
  };
  EXPECT_EQ(expected, described);
}

TEST(UndoPlanTest, CommitDeletesTheAsidesOnly) {
  // Only the kMove record contributes; the created file and folder are not touched by a commit.
  EXPECT_EQ(std::vector<std::wstring>{L"C:\\Vela\\Bin.~rb1"}, CommitDeletions(Upgrade()));
}

TEST(UndoPlanTest, AsideNamesStayBesideTheOriginal) {
  EXPECT_EQ(L"C:\\Vela\\Bin.~rb00c0ffee", AsideName(L"C:\\Vela\\Bin", "00c0ffee", 0));
  // A trailing backslash must not change the aside name.
  EXPECT_EQ(L"C:\\Vela\\Bin.~rb00c0ffee", AsideName(L"C:\\Vela\\Bin\\", "00c0ffee", 0));
  EXPECT_EQ(L"C:\\Vela\\a.dll.~rb00c0ffee-2", AsideName(L"C:\\Vela\\a.dll", "00c0ffee", 2));
}

}  // namespace
}  // namespace rollback
