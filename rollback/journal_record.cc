/*
 * Converts journal records to and from single text lines. A line holds the kind word, then that
 * kind's fields in a fixed order, each percent-escaped and joined by tabs. Then come a tab, eight
 * lowercase hex digits of a CRC-32 over everything before that tab, and '\n'. EncodeRecord builds
 * the line from KindWord and Fields. DecodeRecord checks the checksum, splits on tabs, finds the
 * kind in kShapes to check the field count, unescapes the fields and hands them to FillRecord.
 * Fields, kShapes and FillRecord must agree on each kind's field count and order, or written lines
 * will not read back.
 */
#include "rollback/journal_record.h"

#include <array>
#include <charconv>
#include <utility>
#include <vector>

#include "base/utf_string_conversions.h"

namespace rollback {
namespace {

using install::RegistryRoot;

constexpr char kHeaderWord[] = "journal";
constexpr char kMoveWord[] = "move";
constexpr char kCreateWord[] = "create";
constexpr char kMakeDirWord[] = "mkdir";
constexpr char kRemoveDirWord[] = "rmdir";
constexpr char kValueWord[] = "value";
constexpr char kNewKeyWord[] = "newkey";
constexpr char kDeleteKeyWord[] = "delkey";
constexpr char kUnregisterWord[] = "unregister";
constexpr char kRegisterWord[] = "register";
constexpr char kKeepWord[] = "keep";
constexpr char kCommitWord[] = "commit";

// Mark whether a journaled registry value existed, and whether a module record is an EXE or a DLL.
constexpr char kPresent[] = "present";
constexpr char kAbsent[] = "absent";
constexpr char kDll[] = "DLL";
constexpr char kExe[] = "EXE";
// Lowercase only, so every checksum this code writes, and every one it accepts, is lowercase.
constexpr char kHexDigits[] = "0123456789abcdef";

// Builds the byte-at-a-time lookup table for the reflected CRC-32 computed in Crc32. Each entry is
// its byte index run through eight shift-and-xor rounds.
std::array<uint32_t, 256> MakeCrcTable() {
  std::array<uint32_t, 256> table{};
  for (uint32_t n = 0; n < 256; ++n) {
    uint32_t c = n;
    for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    table[n] = c;
  }
  return table;
}

// Escapes only the characters that would break the line format: '%' itself, tab (the field
// separator), CR and LF. For example, "50%\tx" becomes "50%25%09x". All other bytes, non-ASCII
// UTF-8 included, pass through.
void AppendEscaped(std::string* line, std::string_view field) {
  for (char c : field) {
    switch (c) {
      case '%': *line += "%25"; break;
      case '\t': *line += "%09"; break;
      case '\r': *line += "%0D"; break;
      case '\n': *line += "%0A"; break;
      default: *line += c; break;
    }
  }
}

// Accepts both letter cases and returns -1 for anything that is not a hex digit.
int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Decodes any %XX, not only the four escapes AppendEscaped writes. A bad escape fails the whole
// field.
std::optional<std::string> Unescape(std::string_view field) {
  std::string out;
  out.reserve(field.size());
  for (size_t i = 0; i < field.size(); ++i) {
    if (field[i] != '%') {
      out += field[i];
      continue;
    }
    // Fewer than two characters after '%' fails, so "%2" at the end of a field gives nullopt.
    // Since i < size, the subtraction cannot wrap.
    if (field.size() - i < 3) return std::nullopt;
    const int high = HexValue(field[i + 1]);
    const int low = HexValue(field[i + 2]);
    if (high < 0 || low < 0) return std::nullopt;
    out += static_cast<char>(high * 16 + low);
    i += 2;
  }
  return out;
}

// Two lowercase digits per byte, high nibble first: byte 0x3F gives "3f".
std::string ToHex(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size() * 2);
  for (unsigned char b : bytes) {
    out += kHexDigits[b >> 4];
    out += kHexDigits[b & 15];
  }
  return out;
}

// An odd length fails. An empty string gives empty data, which is how a value with no bytes is
// read.
std::optional<std::string> FromHex(std::string_view hex) {
  if (hex.size() % 2) return std::nullopt;
  std::string out;
  out.reserve(hex.size() / 2);
  for (size_t i = 0; i < hex.size(); i += 2) {
    const int high = HexValue(hex[i]);
    const int low = HexValue(hex[i + 1]);
    if (high < 0 || low < 0) return std::nullopt;
    out += static_cast<char>(high * 16 + low);
  }
  return out;
}

// The whole text must be the number: from_chars must consume every character, so "12x" and " 12"
// fail. Empty text and out-of-range values fail too. For uint32_t a leading '-' is refused.
template <class Number>
std::optional<Number> ParseNumber(std::string_view text) {
  Number value = 0;
  const auto [end, error] =
      std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || text.empty())
    return std::nullopt;
  return value;
}

std::string Utf8(std::wstring_view text) { return base::WideToUTF8(text); }

// The fields of one record after its kind word, in line order.
std::vector<std::string> Fields(const JournalRecord& record) {
  // Indexes the short-name table by the enum's value; ShortRoot searches the same table when
  // decoding.
  const auto root = [&] {
    return std::string(install::kShortRootKeyNames[static_cast<int>(record.root)]);
  };
  switch (record.kind) {
    case RecordKind::kHeader:
      return {std::to_string(record.version), record.user_sid, record.run_id,
              Utf8(record.install_path), Utf8(record.previous_path)};
    case RecordKind::kMove:
      return {Utf8(record.path), Utf8(record.aside)};
    case RecordKind::kCreate:
    case RecordKind::kMakeDir:
    case RecordKind::kRemoveDir:
    case RecordKind::kKeep:
      return {Utf8(record.path)};
    // Six fields, as kShapes expects: root, subkey, name, present or absent, type in decimal, and
    // data in hex.
    case RecordKind::kValue:
      return {root(),
              Utf8(record.subkey),
              Utf8(record.value_name),
              record.value.present ? kPresent : kAbsent,
              std::to_string(record.value.type),
              ToHex(record.value.data)};
    case RecordKind::kNewKey:
    case RecordKind::kDeleteKey:
      return {root(), Utf8(record.subkey)};
    case RecordKind::kUnregister:
    case RecordKind::kRegister:
      return {record.module_type == ModuleType::kExe ? kExe : kDll,
              Utf8(record.module_path), Utf8(record.argument)};
    case RecordKind::kCommit:
      return {};
  }
  return {};
}

// For a kind value outside the listed ones this yields "". No entry in kShapes has that word, so
// such a line never decodes.
const char* KindWord(RecordKind kind) {
  switch (kind) {
    case RecordKind::kHeader: return kHeaderWord;
    case RecordKind::kMove: return kMoveWord;
    case RecordKind::kCreate: return kCreateWord;
    case RecordKind::kMakeDir: return kMakeDirWord;
    case RecordKind::kRemoveDir: return kRemoveDirWord;
    case RecordKind::kValue: return kValueWord;
    case RecordKind::kNewKey: return kNewKeyWord;
    case RecordKind::kDeleteKey: return kDeleteKeyWord;
    case RecordKind::kUnregister: return kUnregisterWord;
    case RecordKind::kRegister: return kRegisterWord;
    case RecordKind::kKeep: return kKeepWord;
    case RecordKind::kCommit: return kCommitWord;
  }
  return "";
}

// Ties a kind word to its kind and to the number of fields that follow it on the line.
struct KindShape {
  const char* word;
  RecordKind kind;
  size_t fields;
};

// Each count must equal the length of the vector Fields returns for that kind.
constexpr KindShape kShapes[] = {
    {kHeaderWord, RecordKind::kHeader, 5},
    {kMoveWord, RecordKind::kMove, 2},
    {kCreateWord, RecordKind::kCreate, 1},
    {kMakeDirWord, RecordKind::kMakeDir, 1},
    {kRemoveDirWord, RecordKind::kRemoveDir, 1},
    {kValueWord, RecordKind::kValue, 6},
    {kNewKeyWord, RecordKind::kNewKey, 2},
    {kDeleteKeyWord, RecordKind::kDeleteKey, 2},
    {kUnregisterWord, RecordKind::kUnregister, 3},
    {kRegisterWord, RecordKind::kRegister, 3},
    {kKeepWord, RecordKind::kKeep, 1},
    {kCommitWord, RecordKind::kCommit, 0},
};

// A root by its short name, the only spelling a journal uses.
std::optional<RegistryRoot> ShortRoot(std::string_view name) {
  // An exact, case-sensitive match against the short names; a long root name is refused.
  for (int i = 0; i < install::kRegistryRootCount; ++i) {
    if (name == install::kShortRootKeyNames[i]) return static_cast<RegistryRoot>(i);
  }
  return std::nullopt;
}

// Fills |record| from the unescaped |fields| of its kind; false when one
// does not read.
bool FillRecord(const std::vector<std::string>& fields, JournalRecord* record) {
  // Converts one unescaped UTF-8 field back to a wide string.
  const auto wide = [&](size_t i) { return base::UTF8ToWide(fields[i]); };
  switch (record->kind) {
    // The version must parse as an int. The SID and run id stay narrow. The two paths are not
    // required to be non-empty.
    case RecordKind::kHeader: {
      const std::optional<int> version = ParseNumber<int>(fields[0]);
      if (!version) return false;
      record->version = *version;
      record->user_sid = fields[1];
      record->run_id = fields[2];
      record->install_path = wide(3);
      record->previous_path = wide(4);
      return true;
    }
    case RecordKind::kMove:
      record->path = wide(0);
      record->aside = wide(1);
      // A move needs both an original and an aside.
      return !record->path.empty() && !record->aside.empty();
    case RecordKind::kCreate:
    case RecordKind::kMakeDir:
    case RecordKind::kRemoveDir:
    case RecordKind::kKeep:
      record->path = wide(0);
      return !record->path.empty();
    case RecordKind::kValue: {
      const std::optional<RegistryRoot> root = ShortRoot(fields[0]);
      const std::optional<uint32_t> type = ParseNumber<uint32_t>(fields[4]);
      const std::optional<std::string> data = FromHex(fields[5]);
      // All four fields are checked before anything is stored. The value name may be empty; only
      // the subkey must not be.
      if (!root || !type || !data || (fields[3] != kPresent && fields[3] != kAbsent))
        return false;
      record->root = *root;
      record->subkey = wide(1);
      record->value_name = wide(2);
      record->value.present = fields[3] == kPresent;
      record->value.type = *type;
      record->value.data = *data;
      return !record->subkey.empty();
    }
    case RecordKind::kNewKey:
    case RecordKind::kDeleteKey: {
      const std::optional<RegistryRoot> root = ShortRoot(fields[0]);
      if (!root) return false;
      record->root = *root;
      record->subkey = wide(1);
      return !record->subkey.empty();
    }
    case RecordKind::kUnregister:
    case RecordKind::kRegister:
      // The type word must be exactly "DLL" or "EXE". The argument may be empty, as DLL records
      // carry none.
      if (fields[0] != kDll && fields[0] != kExe) return false;
      record->module_type = fields[0] == kExe ? ModuleType::kExe : ModuleType::kDll;
      record->module_path = wide(1);
      record->argument = wide(2);
      return !record->module_path.empty();
    case RecordKind::kCommit:
      return true;
  }
  return false;
}

// Writes the CRC as eight hex digits, most significant first, with index 7 taking the low nibble.
// For example, 0x1A2B3C4D gives "1a2b3c4d". Leading zeros stay, because the string starts as eight
// '0's.
std::string ChecksumText(std::string_view body) {
  const uint32_t crc = Crc32(body);
  std::string text(8, '0');
  for (int i = 7, shift = 0; i >= 0; --i, shift += 4)
    text[i] = kHexDigits[(crc >> shift) & 15];
  return text;
}

}  // namespace

uint32_t Crc32(std::string_view bytes) {
  // The function-local static builds the table once, on the first call.
  static const std::array<uint32_t, 256> table = MakeCrcTable();
  // The register starts all ones and is inverted at the end, as the common CRC-32 does.
  uint32_t crc = 0xFFFFFFFFu;
  for (unsigned char b : bytes) crc = table[(crc ^ b) & 0xFF] ^ (crc >> 8);
  return crc ^ 0xFFFFFFFFu;
}

std::string EncodeRecord(const JournalRecord& record) {
  std::string line = KindWord(record.kind);
  for (const std::string& field : Fields(record)) {
    line += '\t';
    AppendEscaped(&line, field);
  }
  // The checksum covers the kind word and the escaped fields with their tabs, but not the tab
  // before it or the '\n'.
  const std::string checksum = ChecksumText(line);
  line += '\t';
  line += checksum;
  line += '\n';
  return line;
}

std::optional<JournalRecord> DecodeRecord(std::string_view line) {
  // Escaped fields hold no tab, so the last tab is the one before the checksum. A line with no tab
  // at all fails here.
  const size_t last_tab = line.rfind('\t');
  if (last_tab == std::string_view::npos) return std::nullopt;
  const std::string_view body = line.substr(0, last_tab);
  // An exact string comparison, so a checksum in uppercase hex is refused.
  if (line.substr(last_tab + 1) != ChecksumText(body)) return std::nullopt;

  std::vector<std::string_view> raw;
  // Empty fields keep their place: "a\t\tb" splits into three. The split always yields at least
  // one element, so raw[0] exists.
  for (size_t start = 0;;) {
    const size_t tab = body.find('\t', start);
    raw.push_back(body.substr(start, tab == std::string_view::npos ? tab : tab - start));
    if (tab == std::string_view::npos) break;
    start = tab + 1;
  }
  for (const KindShape& shape : kShapes) {
    if (raw[0] != shape.word) continue;
    // A known word with the wrong number of fields fails at once; no other shape is tried.
    if (raw.size() != shape.fields + 1) return std::nullopt;
    std::vector<std::string> fields;
    for (size_t i = 1; i < raw.size(); ++i) {
      std::optional<std::string> field = Unescape(raw[i]);
      if (!field) return std::nullopt;
      fields.push_back(std::move(*field));
    }
    JournalRecord record;
    record.kind = shape.kind;
    // The kind is set first because FillRecord chooses its parsing by it.
    if (!FillRecord(fields, &record)) return std::nullopt;
    return record;
  }
  // Reached when the first field is not one of the kind words.
  return std::nullopt;
}

// Builds a move record from a path and its aside, or a single-path record (create, mkdir, rmdir,
// keep) from a path alone.
JournalRecord PathRecord(RecordKind kind, std::wstring path, std::wstring aside) {
  JournalRecord record;
  record.kind = kind;
  record.path = std::move(path);
  record.aside = std::move(aside);
  return record;
}

}  // namespace rollback
