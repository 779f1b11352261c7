/*
 * Turns a journal's text into a ParsedJournal and decides whether that journal may be played.
 * ParseJournal splits the text into '\n'-ended lines and decodes each one through DecodeRecord. It
 * requires a header of kJournalVersion first and nothing after a commit, and it leaves out an
 * unfinished last line. CheckJournal then compares the header's account with the caller's and runs
 * RecordWithinPlaces over every record, which sends each kind to the Places predicate that covers
 * it. Allowed is the shared step that turns a file or module predicate's answer into a reason.
 */
#include "rollback/journal_reader.h"

#include <algorithm>

#include "base/path_util.h"
#include "base/utf_string_conversions.h"

namespace rollback {
namespace {

std::string Utf8(std::wstring_view text) { return base::WideToUTF8(text); }

// An unset predicate refuses, and so does one that answers false. The reason is the quoted path
// followed by the predicate's own words, or a default when it gave none: a silent refusal of C:\x
// gives "\"C:\\x\": outside the product's places".
bool Allowed(const std::function<bool(std::wstring_view, std::string*)>& check,
             std::wstring_view path, std::string* reason) {
  std::string why;
  if (check && check(path, &why)) return true;
  *reason = "\"" + Utf8(path) + "\": " + (why.empty() ? "outside the product's places" : why);
  return false;
}

}  // namespace

std::optional<ParsedJournal> ParseJournal(std::string_view text,
                                          std::string* error) {
  ParsedJournal journal;
  size_t line_number = 0;
  bool have_header = false;
  // Each pass takes one line up to its '\n', and |start| moves just past it. Text that ends
  // exactly on '\n' therefore leaves the loop with torn_tail still false.
  for (size_t start = 0; start < text.size();) {
    const size_t end = text.find('\n', start);
    // Bytes with no closing '\n' are never decoded, whatever they hold. This test comes before the
    // commit test, so an unfinished line after a commit is also just left out.
    if (end == std::string_view::npos) {
      journal.torn_tail = true;
      break;
    }
    const std::string_view line = text.substr(start, end - start);
    start = end + 1;
    // Counts from 1 and includes the header, so error messages name the line as it stands in the
    // file.
    ++line_number;
    const std::optional<JournalRecord> record = DecodeRecord(line);
    if (!record) {
      *error = "line " + std::to_string(line_number) + " does not read";
      return std::nullopt;
    }
    // Any complete line after the commit is refused, even one that decodes.
    if (journal.committed) {
      *error = "line " + std::to_string(line_number) + " follows the commit";
      return std::nullopt;
    }
    if (!have_header) {
      if (record->kind != RecordKind::kHeader) {
        *error = "no header";
        return std::nullopt;
      }
      // Only an exact match is accepted; an older version is refused just like a newer one.
      if (record->version != kJournalVersion) {
        *error = "format version " + std::to_string(record->version) +
                 " is not this build's";
        return std::nullopt;
      }
      journal.header = *record;
      have_header = true;
      continue;
    }
    switch (record->kind) {
      case RecordKind::kHeader:
        *error = "line " + std::to_string(line_number) + " is a second header";
        return std::nullopt;
      case RecordKind::kCommit:
        journal.committed = true;
        break;
      // Only change records are kept, in file order; the header and the commit never enter
      // |records|.
      default:
        journal.records.push_back(*record);
        break;
    }
  }
  // Reached by empty text, or by text whose only bytes form an unfinished line.
  if (!have_header) {
    *error = "no header";
    return std::nullopt;
  }
  return journal;
}

bool RecordWithinPlaces(const JournalRecord& record, const Places& places,
                        std::string* reason) {
  switch (record.kind) {
    case RecordKind::kMove:
      // Only the original path goes to |file|. The aside is held to the original's folder by the
      // rule below: C:\Vela\a.dll with aside C:\Vela\a.dll.~rb1 passes, while aside C:\Vela\A.DLL
      // fails because the names are equal ignoring case.
      if (!Allowed(places.file, record.path, reason)) return false;
      // Only a rename beside the original: never a way to put a file
      // anywhere else when it is moved back.
      if (!base::PathsEqual(base::DirName(record.path), base::DirName(record.aside)) ||
          base::EqualsIgnoringPathCase(base::BaseName(record.path),
                                       base::BaseName(record.aside)) ||
          base::BaseName(record.aside).empty()) {
        *reason = "\"" + Utf8(record.aside) + "\" is not a name beside \"" +
                  Utf8(record.path) + "\"";
        return false;
      }
      return true;
    case RecordKind::kMakeDir:
      // |created_folder| only widens kMakeDir; when it is unset, or answers false, the path goes
      // to |file|.
      if (places.created_folder && places.created_folder(record.path)) return true;
      return Allowed(places.file, record.path, reason);
    case RecordKind::kCreate:
    case RecordKind::kRemoveDir:
    case RecordKind::kKeep:
      return Allowed(places.file, record.path, reason);
    case RecordKind::kValue:
    case RecordKind::kNewKey:
    case RecordKind::kDeleteKey: {
      // Likewise only kNewKey may use |created_key|; deleting a key or setting a value always goes
      // through |key|.
      if (record.kind == RecordKind::kNewKey && places.created_key &&
          places.created_key(record.root, record.subkey)) {
        return true;
      }
      std::string why;
      // The value name is passed only for value records. This lets a predicate allow one named
      // value of a key whose key records it refuses.
      const std::wstring* value =
          record.kind == RecordKind::kValue ? &record.value_name : nullptr;
      if (places.key && places.key(record.root, record.subkey, value, &why)) return true;
      *reason = std::string("registry key ") +
                install::kShortRootKeyNames[static_cast<int>(record.root)] + "\\" +
                Utf8(record.subkey) + ": " +
                (why.empty() ? "outside the product's keys" : why);
      return false;
    }
    case RecordKind::kRegister:
    case RecordKind::kUnregister: {
      if (!Allowed(places.module, record.module_path, reason)) return false;
      // A DLL passes on its path alone; only an EXE's argument is checked.
      if (record.module_type != ModuleType::kExe) return true;
      // True when undoing runs the module's registration: undoing a kUnregister registers it
      // again, so it is checked against register_arguments. The match is whole and case-sensitive,
      // so "/regserver" does not match "/RegServer".
      const bool registers = record.kind == RecordKind::kUnregister;
      const std::vector<std::wstring>& arguments =
          registers ? places.register_arguments : places.unregister_arguments;
      if (std::find(arguments.begin(), arguments.end(), record.argument) != arguments.end())
        return true;
      *reason = "module \"" + Utf8(record.module_path) + "\": argument \"" +
                Utf8(record.argument) + "\" is no " + (registers ? "" : "un") +
                "register argument of the product's registration document";
      return false;
    }
    // A header or commit acts on nothing.
    case RecordKind::kHeader:
    case RecordKind::kCommit:
      return true;
  }
  return false;
}

std::string CheckJournal(const ParsedJournal& journal,
                         std::string_view current_sid, const Places& places) {
  // An empty SID in the header is refused even when the caller's SID is empty too, so two empty
  // strings never count as a match.
  if (journal.header.user_sid.empty() || journal.header.user_sid != current_sid) {
    return "written by account " + journal.header.user_sid + ", this is " +
           std::string(current_sid);
  }
  // Returns the first failing record's reason; records after it are not checked.
  for (const JournalRecord& record : journal.records) {
    std::string reason;
    if (!RecordWithinPlaces(record, places, &reason)) return reason;
  }
  return {};
}

}  // namespace rollback
