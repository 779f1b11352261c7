/*
 * Turns a parsed journal into the steps a playback carries out, the log text for each step, the
 * aside files a commit deletes, and the names that moves go aside to. UndoOrder walks the records
 * newest first, and DescribeUndo names each step as the inverse of what its record did.
 * CommitDeletions collects the asides of the moves in journal order, and AsideName builds an aside
 * name from a path, a run id and an attempt number.
 */
#include "rollback/undo_plan.h"

#include "base/utf_string_conversions.h"

namespace rollback {
namespace {

std::string Utf8(std::wstring_view text) { return base::WideToUTF8(text); }

// The root's short name comes from the table indexed by the record's root, then a backslash and
// the subkey; the test's record gives "HKLM\Software\...".
std::string KeyText(const JournalRecord& record) {
  return std::string(install::kShortRootKeyNames[static_cast<int>(record.root)]) +
         "\\" + Utf8(record.subkey);
}

// An empty value name is the key's default value, logged as "(default)".
std::string ValueName(const JournalRecord& record) {
  return record.value_name.empty() ? "(default)" : Utf8(record.value_name);
}

}  // namespace

std::vector<JournalRecord> UndoOrder(const ParsedJournal& journal) {
  std::vector<JournalRecord> order;
  // A reverse walk undoes later changes before the ones they built on, for example a created file
  // before the folder made for it.
  for (auto it = journal.records.rbegin(); it != journal.records.rend(); ++it) {
    if (it->kind != RecordKind::kKeep) order.push_back(*it);
  }
  return order;
}

std::string DescribeUndo(const JournalRecord& record) {
  switch (record.kind) {
    case RecordKind::kMove:
      return "move back " + Utf8(record.path) + " from " + Utf8(record.aside);
    case RecordKind::kCreate:
      return "delete created file " + Utf8(record.path);
    case RecordKind::kMakeDir:
      return "remove created folder " + Utf8(record.path);
    case RecordKind::kRemoveDir:
      return "create removed folder " + Utf8(record.path);
    // A record whose old value was present is undone by writing that value back; one without an
    // old value was new and is deleted.
    case RecordKind::kValue:
      return (record.value.present ? "restore value " : "delete new value ") +
             KeyText(record) + " " + ValueName(record);
    case RecordKind::kNewKey:
      return "delete created key " + KeyText(record);
    case RecordKind::kDeleteKey:
      return "create deleted key " + KeyText(record);
    case RecordKind::kUnregister:
      return "register again " + Utf8(record.module_path);
    case RecordKind::kRegister:
      return "unregister " + Utf8(record.module_path);
    // These kinds have nothing to undo and describe as an empty string.
    case RecordKind::kKeep:
    case RecordKind::kHeader:
    case RecordKind::kCommit:
      break;
  }
  return {};
}

std::vector<std::wstring> CommitDeletions(const ParsedJournal& journal) {
  std::vector<std::wstring> asides;
  for (const JournalRecord& record : journal.records) {
    if (record.kind == RecordKind::kMove) asides.push_back(record.aside);
  }
  return asides;
}

std::wstring AsideName(std::wstring_view path, std::string_view run_id,
                       int attempt) {
  std::wstring name(path);
  // Trailing separators are dropped so the aside lands beside a folder, not inside it: "C:\a\Bin\"
  // and "C:\a\Bin" both give "C:\a\Bin.~rb<id>".
  while (!name.empty() && (name.back() == L'\\' || name.back() == L'/'))
    name.pop_back();
  name += L".~rb";
  name += base::UTF8ToWide(run_id);
  // Attempt 0 adds no suffix; attempt 2 appends "-2".
  if (attempt > 0) name += L"-" + std::to_wstring(attempt);
  return name;
}

}  // namespace rollback
