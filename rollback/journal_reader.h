#ifndef ROLLBACK_JOURNAL_READER_H_
#define ROLLBACK_JOURNAL_READER_H_

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "rollback/journal_record.h"

namespace rollback {

// A journal read back: its header, then its records in the order they were
// written. Portable; a journal is outside input here (it lies on disk
// between runs), so the reader accepts only what this build writes.
struct ParsedJournal {
  JournalRecord header;
  std::vector<JournalRecord> records;  // neither the header nor the commit
  bool committed = false;  // it ends in a commit record
  bool torn_tail = false;  // an unfinished last line was left out
};

// Reads a journal's text. The first line must be a header of this build's
// format version; every complete line must read (kind, fields, checksum);
// a commit record may only come last. An unfinished last line (no '\n': the
// writer was stopped while writing it, before the change it announces) is
// left out and noted. On failure returns nullopt with |*error| saying why.
std::optional<ParsedJournal> ParseJournal(std::string_view text,
                                          std::string* error);

// Where a journal may act: the product's files and folders, its registry
// keys and values, the modules it may start. Each predicate takes the path
// or key as the journal writes it and answers whether it lies within the
// product's places, saying why not in |*reason|. |value| is the value's
// name for a value record, null for a key record.
struct Places {
  std::function<bool(std::wstring_view path, std::string* reason)> file;
  std::function<bool(install::RegistryRoot root, std::wstring_view subkey,
                     const std::wstring* value, std::string* reason)>
      key;
  std::function<bool(std::wstring_view module, std::string* reason)> module;
  // A folder or key a run creates may also lie above the places (a parent
  // made for them): undoing that creation only removes it while empty.
  // Unset: the same as |file| and |key|.
  std::function<bool(std::wstring_view path)> created_folder;
  std::function<bool(install::RegistryRoot root, std::wstring_view subkey)> created_key;
  // What an "EXE" module may be started with when a change is undone:
  // registered again (an unregistration undone) with one of
  // |register_arguments|, unregistered (a registration undone) with one of
  // |unregister_arguments|; the install and uninstall arguments of the
  // product's own registration document. The argument a record carries
  // came from an uninstall record an ordinary user may write. A DLL goes
  // through the registrar with its fixed switches.
  std::vector<std::wstring> register_arguments;
  std::vector<std::wstring> unregister_arguments;
};

// Why |journal| must not be played, or empty when it may be: it was written
// by another account than |current_sid|, or one of its records acts
// outside |places| (a path or key outside the product's, an aside that is
// not in its original's folder).
std::string CheckJournal(const ParsedJournal& journal,
                         std::string_view current_sid, const Places& places);

// Whether one record acts within |places| (the part of CheckJournal a
// writer applies to each record before it writes it).
bool RecordWithinPlaces(const JournalRecord& record, const Places& places,
                        std::string* reason);

}  // namespace rollback

#endif  // ROLLBACK_JOURNAL_READER_H_
