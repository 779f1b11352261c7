#ifndef UTIL_EXTRACTED_FILES_EXTRACTED_FILE_DIGESTS_H_
#define UTIL_EXTRACTED_FILES_EXTRACTED_FILE_DIGESTS_H_

#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "base/sha256.h"

namespace base {
template <class T>
class Singleton;
}

namespace extracted_files {

// Whether |path| names a file of a kind the setup may later start,
// register, load or copy: a program or library (".exe", ".dll", ".ocx",
// any case). Only these get a digest; hashing every file would slow the
// extraction for files nothing runs.
bool IsProgramFile(std::wstring_view path);

// What this run settled in each place where it extracted a program file:
// the SHA-256 of the bytes the decoder handed over (the archive's CRC alone
// could be forged along with the file), or, where the setup kept the file
// that was there (an installed copy of an equal or higher version, one in
// use until the restart), of that file as found then. The tasks check a
// program against it before they start, register, load or copy it
// (verified_file_win.h), because the folders it lies in may be writable by
// processes that are not elevated.
//
// One store per process, created on first use and destroyed by the
// exit-time cleanup. Every operation takes the store's lock: the
// extraction writes on the File thread while other tasks read. The store
// stands beside the setup context, the uninstall record and the result
// record: none of them holds every extracted program (the record leaves out
// the permanent files and the helper components, and is itself written to a
// folder the user may change), and none should hold digests meant only for
// this run.
class ExtractedFileDigests {
 public:
  static ExtractedFileDigests* GetInstance();

  // The digest of the file at |path|; a later one for the same place
  // replaces it. A path holding a NUL is not recorded.
  void Record(std::wstring_view path, const base::Sha256Digest& digest);
  // What was recorded for |path| ('/' or '\', any case, repeated
  // separators), or nothing when this run extracted no program there.
  std::optional<base::Sha256Digest> Find(std::wstring_view path) const;

 private:
  friend class base::Singleton<ExtractedFileDigests>;
  ExtractedFileDigests();
  ~ExtractedFileDigests();

  mutable std::mutex lock_;
  std::map<std::wstring, base::Sha256Digest> digests_;  // by folded path
};

}  // namespace extracted_files

#endif  // UTIL_EXTRACTED_FILES_EXTRACTED_FILE_DIGESTS_H_
