#ifndef REMOVAL_RECORD_REMOVAL_WIN_H_
#define REMOVAL_RECORD_REMOVAL_WIN_H_

#include <windows.h>

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "removal/removal_policy.h"
#include "uninstall_record/uninstall_record_reader.h"

namespace rollback {
class Journal;
}

namespace install {

// The operations that undo an installation from its uninstall record, for
// the setup's removal of an earlier version and for the uninstaller. They
// take everything as arguments (no setup context): the caller resolves the
// folders and builds the scopes (removal_policy.h).
//
// Every row outside its scope is refused: nothing happens to it and a
// WARNING line names the row and the reason; the other rows go on. A file
// or folder is also refused when a folder on its way down from the allowed
// folder, or the item itself, is a reparse point (junction or symbolic
// link), checked just before the delete. Call on a thread that may block:
// each unregistration is waited for (up to a minute) before the next one,
// so that no module is deleted under its own unregistration.

struct ModuleRemovalPaths {
  std::wstring install_path;  // "$intallpath$", no trailing separator
  std::wstring common_files;  // "$common$", no trailing separator
  std::wstring registrar;     // the system folder's regsvr32.exe
};

// Reads the attributes of a path (INVALID_FILE_ATTRIBUTES when it cannot);
// GetFileAttributesW unless a test stands in for a system that can make
// junctions.
using AttributeReader = std::function<DWORD(const std::wstring& path)>;
DWORD ReadFileAttributes(const std::wstring& path);

// The scope's verdict on |path| with the reparse check on top: false (and
// a WARNING "removal refused: <what> ..." line with the reason) when
// |path| may not be removed. For a removal of its own beside the ones
// below.
bool MayRemovePath(const char* what, const std::wstring& path, const PathScope& scope,
                   const AttributeReader& attributes = ReadFileAttributes);

// Unregisters the modules in record order: an EXE with its own
// "uninstall_arg", a DLL through "regsvr32.exe /s /u <path>", both hidden.
// A path ending in the protection service's file name
// (setup::kProtectionExeName, any case) is skipped: the removal never runs
// that row. An EXE row whose argument is not one of
// |unregister_arguments| (the product's own, UnregisterArguments) is
// refused like a row outside the scope. With a |journal|, each
// unregistration is journaled first with what registers the module again
// (an EXE's "install_arg"). Returns how many were started.
int UnregisterRecordedModules(
    const std::vector<RecordModule>& modules, const ModuleRemovalPaths& paths,
    const PathScope& launch_scope,
    const std::vector<std::wstring>& unregister_arguments,
    rollback::Journal* journal = nullptr,
    const AttributeReader& attributes = ReadFileAttributes);

// Deletes each key's listed values, then the key and its empty parents
// while they hold no value and no subkey, never above the allowed key the
// scope names. A key that cannot be opened logs "open key:" with its path
// and "failed" and is skipped. With a |journal|, the values are saved and
// each key deletion journaled before it happens.
void RemoveRecordedKeys(const std::vector<RecordKey>& keys,
                        const RegistryScope& scope,
                        rollback::Journal* journal = nullptr);

// Deletes the files (not recursively), calling |progress| with the row's
// zero-based index and the row count after each row, refused or not.
// Failures are logged and skipped.
using RemovalProgress = std::function<void(uint32_t index, uint32_t total)>;
void DeleteRecordedFiles(const std::vector<std::wstring>& files,
                         const PathScope& scope, const RemovalProgress& progress,
                         const AttributeReader& attributes = ReadFileAttributes);

// Removes the folders that are empty, deepest first, so that a folder
// emptied by the removal of its subfolders goes too.
void RemoveRecordedDirectories(
    const std::vector<std::wstring>& dirs, const PathScope& scope,
    const AttributeReader& attributes = ReadFileAttributes);

// True (with |*where|) when |path| or a folder between it and |boundary|
// (which contains it; both as PathScope gives them) is a reparse point.
bool CrossesReparsePoint(std::wstring_view path, std::wstring_view boundary,
                         std::wstring* where,
                         const AttributeReader& attributes = ReadFileAttributes);

}  // namespace install

#endif  // REMOVAL_RECORD_REMOVAL_WIN_H_
