/*
 * Checks the journal line format end to end. Every record kind must encode and decode back field
 * by field. A line with any single byte flipped, or cut at any point, must be refused. Hand-built
 * lines that carry a correct checksum but a wrong shape must be refused too. Crc32 must give the
 * standard check value. EveryKind supplies the records and ExpectSame compares them.
 */
#include "rollback/journal_record.h"

#include <string>
#include <vector>

#include "gtest/gtest.h"

namespace rollback {
namespace {

using install::RegistryRoot;

// A header with every field filled in. The previous folder is non-ASCII, so wide text has to
// survive the UTF-8 line form.
JournalRecord Header() {
  JournalRecord record;
  record.kind = RecordKind::kHeader;
  record.version = kJournalVersion;
  record.user_sid = "S-1-5-21-0-0-0-1000";
  record.run_id = "1f2e3d4c";
  record.install_path = L"C:\\Program Files\\Orvane\\Vela";
  record.previous_path = L"D:\\旧\\Vela";
  return record;
}

// One record of every kind, with the awkward texts a path or value can
// hold: blanks, '%', a TAB, line breaks, non-ASCII, binary data.
std::vector<JournalRecord> EveryKind() {
  // The header comes first, so EveryKind()[1] is the move record that AChangedOrCutLineDoesNotRead
  // damages.
  std::vector<JournalRecord> records = {Header()};
  JournalRecord move;
  move.kind = RecordKind::kMove;
  move.path = L"C:\\Vela\\50%\tdone\\a b.dll";
  move.aside = L"C:\\Vela\\50%\tdone\\a b.dll.~rb1f2e3d4c";
  records.push_back(move);
  for (RecordKind kind : {RecordKind::kCreate, RecordKind::kMakeDir,
                          RecordKind::kRemoveDir, RecordKind::kKeep}) {
    JournalRecord record;
    record.kind = kind;
    record.path = L"C:\\Users\\u\\AppData\\Local\\Orvane\\Vela\\设置\r\n.ini";
    records.push_back(record);
  }
  JournalRecord value;
  value.kind = RecordKind::kValue;
  value.root = RegistryRoot::kCurrentUser;
  value.subkey = L"Software\\Orvane\\Vela2012";
  value.value_name = L"";
  // Seven bytes with embedded NULs and a 0xff byte. They are given an explicit length so the
  // std::string keeps the bytes after the first NUL; the data must round-trip as raw bytes.
  value.value = {true, 7, std::string("a\0b\0\0\0\xff", 7)};
  records.push_back(value);
  // A copy of the value record whose state is reset to absent, so the absent form is read back as
  // well.
  JournalRecord absent = value;
  absent.value_name = L"nUpdateType";
  absent.value = {};
  records.push_back(absent);
  for (RecordKind kind : {RecordKind::kNewKey, RecordKind::kDeleteKey}) {
    JournalRecord record;
    record.kind = kind;
    record.root = RegistryRoot::kClassesRoot;
    record.subkey = L"Vela.Message\\shell\\open\\command";
    records.push_back(record);
  }
  for (RecordKind kind : {RecordKind::kRegister, RecordKind::kUnregister}) {
    JournalRecord record;
    record.kind = kind;
    // The two module types are spread over the two kinds: register uses kExe, unregister uses
    // kDll.
    record.module_type = kind == RecordKind::kRegister ? ModuleType::kExe : ModuleType::kDll;
    record.module_path = L"C:\\Vela\\Bin\\VelaPlatform.exe";
    record.argument = L"/UnregServer";
    records.push_back(record);
  }
  JournalRecord commit;
  commit.kind = RecordKind::kCommit;
  records.push_back(commit);
  return records;
}

// Compares every field, also those the record's kind does not use, so a decoder that leaves
// anything but the defaults in an unused field fails too.
void ExpectSame(const JournalRecord& a, const JournalRecord& b) {
  EXPECT_EQ(a.kind, b.kind);
  EXPECT_EQ(a.version, b.version);
  EXPECT_EQ(a.user_sid, b.user_sid);
  EXPECT_EQ(a.run_id, b.run_id);
  EXPECT_EQ(a.install_path, b.install_path);
  EXPECT_EQ(a.previous_path, b.previous_path);
  EXPECT_EQ(a.path, b.path);
  EXPECT_EQ(a.aside, b.aside);
  EXPECT_EQ(a.root, b.root);
  EXPECT_EQ(a.subkey, b.subkey);
  EXPECT_EQ(a.value_name, b.value_name);
  EXPECT_EQ(a.value.present, b.value.present);
  EXPECT_EQ(a.value.type, b.value.type);
  EXPECT_EQ(a.value.data, b.value.data);
  EXPECT_EQ(a.module_type, b.module_type);
  EXPECT_EQ(a.module_path, b.module_path);
  EXPECT_EQ(a.argument, b.argument);
}

TEST(JournalRecordTest, EveryKindReadsBackAsWritten) {
  for (const JournalRecord& record : EveryKind()) {
    const std::string line = EncodeRecord(record);
    ASSERT_EQ('\n', line.back());
    // One line each, whatever the fields hold.
    EXPECT_EQ(std::string::npos, line.substr(0, line.size() - 1).find('\n')) << line;
    // Decoded without its final '\n', as DecodeRecord expects one line without it.
    const std::optional<JournalRecord> read =
        DecodeRecord(std::string_view(line).substr(0, line.size() - 1));
    ASSERT_TRUE(read) << line;
    ExpectSame(record, *read);
  }
}

TEST(JournalRecordTest, AChangedOrCutLineDoesNotRead) {
  const std::string line = EncodeRecord(EveryKind()[1]);
  const std::string body = line.substr(0, line.size() - 1);
  for (size_t at = 0; at < body.size(); ++at) {
    std::string changed = body;
    // Flipping the lowest bit of each byte in turn must be caught, whether by the checksum or by
    // the field shape.
    changed[at] = static_cast<char>(changed[at] ^ 0x01);
    EXPECT_FALSE(DecodeRecord(changed)) << "byte " << at;
    // Every prefix shorter than the body, the empty one included, must be refused. This is the
    // case of a line cut short by a killed process.
    EXPECT_FALSE(DecodeRecord(body.substr(0, at))) << "cut at " << at;
  }
}

TEST(JournalRecordTest, LinesWithAValidChecksumButWrongShapeDoNotRead) {
  // Built by hand with a correct checksum, so only the shape is at fault.
  const auto with_checksum = [](std::string body) {
    char hex[9];
    // The checksum in the same form EncodeRecord appends: eight lower-case hex digits. The
    // nine-byte buffer holds those digits and the terminator.
    snprintf(hex, sizeof(hex), "%08x", Crc32(body));
    return body + "\t" + hex;
  };
  const char* kBodies[] = {
      "bogus\tC:\\x",                       // unknown kind
      "move\tC:\\x",                         // a field short
      "create\tC:\\x\textra",                // a field too many
      "create\t",                            // empty path
      "value\tHKEY_LOCAL_MACHINE\tS\tn\tpresent\t1\t00",  // long root name
      "value\tHKLM\tS\tn\tmaybe\t1\t00",     // state neither word
      "value\tHKLM\tS\tn\tpresent\t1\t0",    // odd hex
      "value\tHKLM\tS\tn\tpresent\tx\t00",   // type not a number
      "register\tOCX\tC:\\x.ocx\t",          // module type
      "journal\tone\ts\tr\tC:\\\t",          // version not a number
      "create\tC:\\%zz",                     // bad escape
      "create\tC:\\%2",                      // cut escape
  };
  for (const char* body : kBodies)
    EXPECT_FALSE(DecodeRecord(with_checksum(body))) << body;
}

TEST(JournalRecordTest, Crc32MatchesTheStandardCheckValue) {
  // The empty input must give 0, because the initial and final inversions of this CRC cancel out
  // when no byte is processed.
  EXPECT_EQ(0xCBF43926u, Crc32("123456789"));
  EXPECT_EQ(0u, Crc32(""));
}

}  // namespace
}  // namespace rollback
