/*
 * Tests the journal reader on text made by EncodeRecord, so each case is a journal this build
 * could write, altered where the case needs it. The parsing tests cover complete journals, lines
 * cut at every byte, and text the reader must refuse. The check tests run CheckJournal and
 * RecordWithinPlaces over VelaPlaces, which allows one folder, one key tree, one named value
 * elsewhere and one pair of EXE arguments. Variants of it add parent predicates or remove the
 * arguments.
 */
#include "rollback/journal_reader.h"

#include <string>
#include <vector>

#include "base/path_util.h"
#include "base/utf_string_conversions.h"
#include "gtest/gtest.h"

namespace rollback {
namespace {

constexpr char kSid[] = "S-1-5-21-0-0-0-1000";

// With the default argument the header matches this build. Header(kJournalVersion + 1) gives one
// from another version. The other fields are fixed so a parsed header can be compared, as with
// run_id below.
JournalRecord Header(int version = kJournalVersion) {
  JournalRecord record;
  record.kind = RecordKind::kHeader;
  record.version = version;
  record.user_sid = kSid;
  record.run_id = "00c0ffee";
  record.install_path = L"C:\\Vela";
  return record;
}

JournalRecord Commit() {
  JournalRecord record;
  record.kind = RecordKind::kCommit;
  return record;
}

// Each encoded record ends in '\n', so the concatenation is a journal with no torn tail.
std::string Text(const std::vector<JournalRecord>& records) {
  std::string text;
  for (const JournalRecord& record : records) text += EncodeRecord(record);
  return text;
}

// Places that allow everything below C:\Vela, the key HKLM\Software\Orvane
// and its subkeys, and modules below C:\Vela.
Places VelaPlaces() {
  Places places;
  places.file = [](std::wstring_view path, std::string*) {
    return base::IsPathAtOrInside(path, L"C:\\Vela");
  };
  // A value named PendingFileRenameOperations is allowed only under SYSTEM\Session Manager, under
  // any root. Everything else must lie under HKLM Software\Orvane. A key record passes null for
  // |value|, so deleting the Session Manager key itself is refused.
  places.key = [](install::RegistryRoot root, std::wstring_view subkey,
                  const std::wstring* value, std::string*) {
    // One value of another key: a key's record never matches it.
    if (value && *value == L"PendingFileRenameOperations")
      return base::PathsEqual(subkey, L"SYSTEM\\Session Manager");
    return root == install::RegistryRoot::kLocalMachine &&
           base::IsPathAtOrInside(subkey, L"Software\\Orvane");
  };
  // Modules are checked with IsPathInside, where files use IsPathAtOrInside.
  places.module = [](std::wstring_view path, std::string*) {
    return base::IsPathInside(path, L"C:\\Vela");
  };
  places.register_arguments = {L"/RegServer"};
  places.unregister_arguments = {L"/UnregServer"};
  return places;
}

TEST(JournalReaderTest, ReadsHeaderRecordsAndCommit) {
  std::string error;
  const std::vector<JournalRecord> records = {
      Header(), PathRecord(RecordKind::kMove, L"C:\\Vela\\a", L"C:\\Vela\\a.~rb1"),
      PathRecord(RecordKind::kCreate, L"C:\\Vela\\b")};
  std::optional<ParsedJournal> journal = ParseJournal(Text(records), &error);
  ASSERT_TRUE(journal) << error;
  EXPECT_EQ("00c0ffee", journal->header.run_id);
  ASSERT_EQ(2u, journal->records.size());
  EXPECT_EQ(RecordKind::kMove, journal->records[0].kind);
  EXPECT_FALSE(journal->committed);
  EXPECT_FALSE(journal->torn_tail);

  // Appending a commit line sets |committed| but leaves the same two records, since the commit
  // never joins |records|.
  journal = ParseJournal(Text(records) + EncodeRecord(Commit()), &error);
  ASSERT_TRUE(journal) << error;
  EXPECT_TRUE(journal->committed);
  EXPECT_EQ(2u, journal->records.size());
}

// A kill while a line is being written leaves part of it without its
// '\n': that line's change was never made, so the rest still plays.
TEST(JournalReaderTest, AnUnfinishedLastLineIsLeftOut) {
  const std::string whole =
      Text({Header(), PathRecord(RecordKind::kCreate, L"C:\\Vela\\a")});
  const std::string next = EncodeRecord(PathRecord(RecordKind::kCreate, L"C:\\Vela\\b"));
  // Each cut from 0 up to one byte short of the whole line leaves a prefix with no '\n'. Only cut
  // 0 adds nothing, so only there does torn_tail stay false. In every case just the first create
  // record is kept.
  for (size_t cut = 0; cut < next.size(); ++cut) {
    std::string error;
    const std::optional<ParsedJournal> journal =
        ParseJournal(whole + next.substr(0, cut), &error);
    ASSERT_TRUE(journal) << "cut at " << cut << ": " << error;
    EXPECT_EQ(1u, journal->records.size());
    EXPECT_EQ(cut != 0, journal->torn_tail);
  }
  // A power cut may leave zeros where the line should be.
  std::string error;
  // Forty NULs with no '\n' count as an unfinished line and are never decoded.
  const std::optional<ParsedJournal> journal =
      ParseJournal(whole + std::string(40, '\0'), &error);
  ASSERT_TRUE(journal) << error;
  EXPECT_TRUE(journal->torn_tail);
}

TEST(JournalReaderTest, RefusesWhatThisBuildDidNotWrite) {
  const std::string header = EncodeRecord(Header());
  const std::string create = EncodeRecord(PathRecord(RecordKind::kCreate, L"C:\\Vela\\a"));
  std::string damaged = create;
  // Flipping one bit in the kind word means the body no longer matches its checksum, so
  // DecodeRecord refuses the line.
  damaged[3] ^= 1;
  const struct {
    const char* name;
    std::string text;
  } kCases[] = {
      {"empty", ""},
      {"no header", create},
      {"another version", EncodeRecord(Header(kJournalVersion + 1)) + create},
      {"damaged line in the middle", header + damaged + create},
      {"damaged complete last line", header + damaged},
      {"second header", header + create + header},
      {"record after the commit", header + EncodeRecord(Commit()) + create},
      {"not a journal", "<Uninstall><Version versionnum=\"1.0\"/></Uninstall>\n"},
  };
  // The damaged last line still ends in '\n', so it is refused rather than left out as unfinished.
  // "not a journal" has no tab, so DecodeRecord finds no checksum field. "empty" never yields a
  // header.
  for (const auto& c : kCases) {
    std::string error;
    EXPECT_FALSE(ParseJournal(c.text, &error)) << c.name;
    EXPECT_FALSE(error.empty()) << c.name;
  }
}

TEST(JournalReaderTest, CheckRefusesAnotherAccountAndEveryRecordOutsideThePlaces) {
  ParsedJournal journal;
  journal.header = Header();
  // A journal with a header and no records passes for the account that wrote it and is refused for
  // any other.
  EXPECT_EQ("", CheckJournal(journal, kSid, VelaPlaces()));
  EXPECT_NE("", CheckJournal(journal, "S-1-5-21-0-0-0-1001", VelaPlaces()));
  // An empty header SID is refused even when the caller's SID is empty too.
  journal.header.user_sid.clear();
  EXPECT_NE("", CheckJournal(journal, "", VelaPlaces()));
  // The header is restored so each later case can fail only on its record.
  journal.header = Header();

  const auto key_record = [](RecordKind kind, install::RegistryRoot root,
                             const wchar_t* subkey) {
    JournalRecord record;
    record.kind = kind;
    record.root = root;
    record.subkey = subkey;
    return record;
  };
  const auto value_record = [&](const wchar_t* subkey, const wchar_t* name) {
    JournalRecord record = key_record(RecordKind::kValue, install::RegistryRoot::kLocalMachine, subkey);
    record.value_name = name;
    return record;
  };
  const auto module_record = [](const wchar_t* path) {
    JournalRecord record;
    record.kind = RecordKind::kUnregister;
    record.module_path = path;
    return record;
  };
  using install::RegistryRoot;
  const struct {
    JournalRecord record;
    bool allowed;
  } kCases[] = {
      {PathRecord(RecordKind::kMove, L"C:\\Vela\\a.dll", L"C:\\Vela\\a.dll.~rb1"), true},
      {PathRecord(RecordKind::kMove, L"C:\\Vela\\Bin", L"C:\\Vela\\Bin.~rb1"), true},
      // The aside must be a name beside the original.
      {PathRecord(RecordKind::kMove, L"C:\\Vela\\a.dll", L"C:\\Windows\\a.dll"), false},
      {PathRecord(RecordKind::kMove, L"C:\\Vela\\a.dll", L"C:\\Vela\\Bin\\a.dll"), false},
      {PathRecord(RecordKind::kMove, L"C:\\Vela\\a.dll", L"C:\\Vela\\A.DLL"), false},
      {PathRecord(RecordKind::kMove, L"C:\\Windows\\a.dll", L"C:\\Windows\\a.dll.~rb1"), false},
      {PathRecord(RecordKind::kCreate, L"C:\\Vela\\x"), true},
      {PathRecord(RecordKind::kCreate, L"C:\\Velax\\x"), false},
      {PathRecord(RecordKind::kMakeDir, L"C:\\Windows"), false},
      {PathRecord(RecordKind::kRemoveDir, L"C:\\Vela\\Bin"), true},
      {PathRecord(RecordKind::kKeep, L"D:\\x"), false},
      {key_record(RecordKind::kValue, RegistryRoot::kLocalMachine, L"Software\\Orvane\\Vela2012"), true},
      {key_record(RecordKind::kNewKey, RegistryRoot::kCurrentUser, L"Software\\Orvane"), false},
      {key_record(RecordKind::kDeleteKey, RegistryRoot::kLocalMachine, L"Software\\Microsoft"), false},
      {value_record(L"SYSTEM\\Session Manager", L"PendingFileRenameOperations"), true},
      {value_record(L"SYSTEM\\Session Manager", L"BootExecute"), false},
      {key_record(RecordKind::kDeleteKey, RegistryRoot::kLocalMachine, L"SYSTEM\\Session Manager"), false},
      {module_record(L"C:\\Vela\\Bin\\VelaChat.dll"), true},
      {module_record(L"C:\\Windows\\system32\\x.dll"), false},
  };
  // Each case is the journal's only record, so an empty reason means that record alone passed. A
  // move whose aside lies in another folder or a subfolder is refused, and so is one whose aside
  // differs only in case. C:\Windows\a.dll is refused on the original's folder. C:\Velax\x is
  // expected to be refused even though its text begins with C:\Vela.
  for (const auto& c : kCases) {
    journal.records = {c.record};
    const std::string reason = CheckJournal(journal, kSid, VelaPlaces());
    EXPECT_EQ(c.allowed, reason.empty())
        << static_cast<int>(c.record.kind) << " " << reason;
  }
  // Places that answer nothing allow nothing.
  journal.records = {PathRecord(RecordKind::kCreate, L"C:\\Vela\\x")};
  // A default Places has every predicate unset, so Allowed refuses at once.
  EXPECT_NE("", CheckJournal(journal, kSid, Places()));
}

// A journal's module record says what the module is started with on the
// way back; that came from a record an ordinary user may write, so an
// "EXE" module runs only with what the product's registration document
// says (a DLL goes through the registrar with fixed switches). Checked
// when the record is written and again before a journal is played.
TEST(JournalReaderTest, AnExeModuleIsStartedOnlyWithTheDocumentsArguments) {
  // The module path is fixed inside C:\Vela, so only kind, type and argument decide each case.
  const auto module_record = [](RecordKind kind, ModuleType type, const wchar_t* argument) {
    JournalRecord record;
    record.kind = kind;
    record.module_type = type;
    record.module_path = L"C:\\Vela\\Bin\\VelaPlatform.exe";
    record.argument = argument;
    return record;
  };
  const struct {
    JournalRecord record;
    bool allowed;
  } kCases[] = {
      // Undoing an unregistration registers it again.
      {module_record(RecordKind::kUnregister, ModuleType::kExe, L"/RegServer"), true},
      {module_record(RecordKind::kUnregister, ModuleType::kExe, L"/UnregServer"), false},
      {module_record(RecordKind::kUnregister, ModuleType::kExe, L"/RegServer /x"), false},
      {module_record(RecordKind::kUnregister, ModuleType::kExe, L"/regserver"), false},
      {module_record(RecordKind::kUnregister, ModuleType::kExe, L""), false},
      // Undoing a registration unregisters it.
      {module_record(RecordKind::kRegister, ModuleType::kExe, L"/UnregServer"), true},
      {module_record(RecordKind::kRegister, ModuleType::kExe, L"/RegServer"), false},
      {module_record(RecordKind::kRegister, ModuleType::kExe, L"-install C:\\x.dll"), false},
      {module_record(RecordKind::kUnregister, ModuleType::kDll, L""), true},
      {module_record(RecordKind::kRegister, ModuleType::kDll, L""), true},
  };
  ParsedJournal journal;
  journal.header = Header();
  // Each case runs through RecordWithinPlaces, which must leave |reason| empty exactly when it
  // allows, and through CheckJournal as a single record; the two must agree. "/regserver" and
  // "/RegServer /x" fail because the match is whole and case-sensitive. DLL records pass with an
  // empty argument.
  for (const auto& c : kCases) {
    std::string reason;
    EXPECT_EQ(c.allowed, RecordWithinPlaces(c.record, VelaPlaces(), &reason))
        << base::WideToUTF8(c.record.argument);
    EXPECT_EQ(c.allowed, reason.empty()) << reason;
    journal.records = {c.record};
    EXPECT_EQ(c.allowed, CheckJournal(journal, kSid, VelaPlaces()).empty())
        << base::WideToUTF8(c.record.argument);
  }
  // Places without the document's arguments start no EXE at all.
  Places places = VelaPlaces();
  // With register_arguments empty, the search never finds the argument, so no undone
  // unregistration can start the EXE.
  places.register_arguments.clear();
  journal.records = {module_record(RecordKind::kUnregister, ModuleType::kExe, L"/RegServer")};
  EXPECT_NE("", CheckJournal(journal, kSid, places));
}

// A folder or key made for the places (a parent of them) may be journaled
// as made, since undoing that only removes it while empty; nothing else
// about it is allowed.
TEST(JournalReaderTest, ParentsMadeForThePlacesMayBeRemovedOnlyAsMade) {
  Places places = VelaPlaces();
  places.created_folder = [](std::wstring_view path) {
    return base::IsPathAtOrInside(L"C:\\Vela", path);
  };
  // Same shape for keys: Software is a parent of Software\Orvane under HKLM.
  places.created_key = [](install::RegistryRoot root, std::wstring_view subkey) {
    return root == install::RegistryRoot::kLocalMachine &&
           base::IsPathAtOrInside(L"Software\\Orvane", subkey);
  };
  // No kind is set here; each case sets its kind after copying the record.
  JournalRecord key;
  key.root = install::RegistryRoot::kLocalMachine;
  key.subkey = L"Software";
  const struct {
    JournalRecord record;
    RecordKind kind;
    bool allowed;
  } kCases[] = {
      {PathRecord(RecordKind::kMakeDir, L"C:\\"), RecordKind::kMakeDir, true},
      {PathRecord(RecordKind::kCreate, L"C:\\x.txt"), RecordKind::kCreate, false},
      {PathRecord(RecordKind::kRemoveDir, L"C:\\"), RecordKind::kRemoveDir, false},
      {PathRecord(RecordKind::kMakeDir, L"D:\\Vela"), RecordKind::kMakeDir, false},
      {key, RecordKind::kNewKey, true},
      {key, RecordKind::kDeleteKey, false},
      {key, RecordKind::kValue, false},
  };
  ParsedJournal journal;
  journal.header = Header();
  for (const auto& c : kCases) {
    journal.records = {c.record};
    // Overwriting the kind tries the same path or key as each kind in turn. Only kMakeDir and
    // kNewKey reach the parent predicates. kCreate, kRemoveDir, kDeleteKey and kValue still go to
    // |file| or |key| and are refused.
    journal.records[0].kind = c.kind;
    EXPECT_EQ(c.allowed, CheckJournal(journal, kSid, places).empty())
        << static_cast<int>(c.kind) << " " << base::WideToUTF8(c.record.path);
  }
}

}  // namespace
}  // namespace rollback
