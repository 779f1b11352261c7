/*
 * Removes what an uninstall record lists. It unregisters recorded modules by running them or a
 * registrar, deletes recorded registry values and prunes the keys they leave empty, deletes
 * recorded files and removes recorded folders. Each path first passes MayRemovePath: the scope
 * must allow it, and then no step below the scope's boundary may be a reparse point. Each registry
 * key must pass the registry scope. With a journal, unregistrations, value changes and key
 * deletions are announced to it before they happen. Failures are logged and the rest continues.
 */
#include "removal/record_removal_win.h"

#include <algorithm>

#include "base/logging.h"
#include "base/path_util.h"
#include "base/process_launcher_win.h"
#include "base/registry_key_win.h"
#include "base/utf_string_conversions.h"
#include "registry_document/registry_root_keys_win.h"
#include "rollback/journal_win.h"
#include "setup/product_names.h"

namespace install {
namespace {

// How long one unregistration may take before the next one starts.
constexpr DWORD kUnregistrationTimeoutMs = 60 * 1000;

std::string Utf8(std::wstring_view text) { return base::WideToUTF8(text); }

// Compares only the tail, without case, so a path ending in .EXE matches the suffix .exe.
bool EndsWithIgnoringCase(std::wstring_view text, std::wstring_view suffix) {
  return text.size() >= suffix.size() &&
         base::EqualsIgnoringPathCase(text.substr(text.size() - suffix.size()),
                                      suffix);
}

// Starts |program| and waits up to kUnregistrationTimeoutMs; |module| only names the log lines. On
// timeout the process is not ended here, so one unregistration holds up the next for at most that
// minute.
void RunAndWait(const std::wstring& module, const std::wstring& program,
                const std::vector<std::wstring>& arguments) {
  base::ScopedHandle process;
  base::LaunchOptions options;
  options.process = &process;
  const DWORD error = base::LaunchProcess(program, arguments, options);
  if (error) {
    LOG(WARNING) << "unregister " << Utf8(module) << ": start of "
                 << Utf8(program) << " failed, ErrorID = " << error;
    return;
  }
  if (::WaitForSingleObject(process.Get(), kUnregistrationTimeoutMs) !=
      WAIT_OBJECT_0) {
    LOG(WARNING) << "unregister " << Utf8(module) << ": no answer within "
                 << kUnregistrationTimeoutMs / 1000 << " s, going on";
    return;
  }
  DWORD exit_code = 0;
  ::GetExitCodeProcess(process.Get(), &exit_code);
  if (exit_code != 0) {
    LOG(WARNING) << "unregister " << Utf8(module) << " failed, exit code "
                 << exit_code;
  } else {
    LOG(INFO) << "unregistered " << Utf8(module);
  }
}

// Indexes the short name table by enum value, in the same order RegistryRootHandle relies on.
std::wstring RootText(RegistryRoot root) {
  return base::UTF8ToWide(kShortRootKeyNames[static_cast<int>(root)]);
}

// True when the key exists, can be read and holds neither values nor
// subkeys.
bool IsEmptyKey(HKEY root, const std::wstring& subkey) {
  base::RegKey key;
  // A key that cannot be opened for reading counts as not empty, so pruning stops there.
  if (key.Open(root, subkey, KEY_READ) != ERROR_SUCCESS) return false;
  DWORD subkeys = 0, values = 0;
  if (key.CountChildren(&subkeys, &values) != ERROR_SUCCESS) return false;
  return subkeys == 0 && values == 0;
}

// Deletes |subkey| and its parents while they are empty, stopping at
// |boundary| (deleted too when empty) and never going above it.
void PruneEmptyKeys(RegistryRoot root, std::wstring subkey,
                    const std::wstring& boundary, rollback::Journal* journal) {
  const HKEY root_key = RegistryRootHandle(root);
  // Compares lengths only, so it relies on |subkey| lying at or below |boundary|. Trace with
  // subkey SOFTWARE\A\B and boundary SOFTWARE\A: B goes if empty, then SOFTWARE\A, which has the
  // boundary's length, goes if empty. SOFTWARE is shorter, so the loop stops.
  while (subkey.size() >= boundary.size() && IsEmptyKey(root_key, subkey)) {
    if (journal) journal->WillDeleteKey(root, subkey);
    const LONG result = base::RegKey::DeleteKey(root_key, subkey);
    if (result != ERROR_SUCCESS) {
      LOG(WARNING) << "delete key " << Utf8(RootText(root)) << "\\"
                   << Utf8(subkey) << " failed, ErrorID = " << result;
      return;
    }
    // A subkey without a backslash sits directly under the root, so nothing above it is pruned.
    const size_t cut = subkey.rfind(L'\\');
    if (cut == std::wstring::npos) return;
    subkey.resize(cut);
  }
}

}  // namespace

DWORD ReadFileAttributes(const std::wstring& path) {
  return ::GetFileAttributesW(path.c_str());
}

bool MayRemovePath(const char* what, const std::wstring& path, const PathScope& scope,
                   const AttributeReader& attributes) {
  const ScopeVerdict verdict = scope.Check(path);
  if (!verdict.allowed) {
    LOG(WARNING) << "removal refused: " << what << " \"" << Utf8(path)
                 << "\": " << verdict.reason;
    return false;
  }
  std::wstring where;
  // The check starts at the scope's boundary; folders above it are not examined.
  if (CrossesReparsePoint(path, verdict.boundary, &where, attributes)) {
    LOG(WARNING) << "removal refused: " << what << " \"" << Utf8(path)
                 << "\": \"" << Utf8(where)
                 << "\" is a junction or symbolic link";
    return false;
  }
  return true;
}

bool CrossesReparsePoint(std::wstring_view path, std::wstring_view boundary,
                         std::wstring* where, const AttributeReader& attributes) {
  const std::wstring normal = NormalizeAbsolutePath(path);
  const std::wstring top = NormalizeAbsolutePath(boundary);
  // A path that does not normalize, or one shorter than its boundary, reports no crossing.
  if (normal.empty() || top.empty() || normal.size() < top.size()) return false;
  // Each folder below the boundary on the way down, and the item itself.
  size_t end = top.size();
  // Trace with boundary C:\Vela and path C:\Vela\Bin\x.dll: |end| starts at 7, the next backslash
  // is at 11, so C:\Vela\Bin is checked, then the whole path. The boundary itself is never
  // checked.
  while (end < normal.size()) {
    end = normal.find(L'\\', end + 1);
    if (end == std::wstring::npos) end = normal.size();
    const std::wstring step = normal.substr(0, end);
    const DWORD found = attributes(step);
    // A step that does not exist ends the check with no crossing reported.
    if (found == INVALID_FILE_ATTRIBUTES) return false;
    if (found & FILE_ATTRIBUTE_REPARSE_POINT) {
      *where = step;
      return true;
    }
  }
  return false;
}

int UnregisterRecordedModules(const std::vector<RecordModule>& modules,
                              const ModuleRemovalPaths& paths,
                              const PathScope& launch_scope,
                              const std::vector<std::wstring>& unregister_arguments,
                              rollback::Journal* journal,
                              const AttributeReader& attributes) {
  int started = 0;
  for (const RecordModule& module : modules) {
    // Executables ending in setup::kProtectionExeName are never run for unregistration.
    if (module.type == RecordModule::Type::kExe &&
        EndsWithIgnoringCase(module.path, setup::kProtectionExeName)) {
      continue;
    }
    const std::wstring path = ExpandRecordModulePath(
        module.path, paths.install_path, paths.common_files);
    if (!MayRemovePath("module", path, launch_scope, attributes)) continue;
    // An executable runs only when its uninstall argument is one of |unregister_arguments|; DLLs
    // face no such check.
    if (module.type == RecordModule::Type::kExe &&
        std::find(unregister_arguments.begin(), unregister_arguments.end(),
                  module.uninstall_arg) == unregister_arguments.end()) {
      LOG(WARNING) << "removal refused: module \"" << Utf8(path) << "\": argument \""
                   << Utf8(module.uninstall_arg)
                   << "\" is no unregister argument of the product's registration "
                      "document";
      continue;
    }
    if (journal) {
      // The journal receives the install argument, not the uninstall one that is about to run.
      journal->WillUnregister(module.type == RecordModule::Type::kExe
                                  ? rollback::ModuleType::kExe
                                  : rollback::ModuleType::kDll,
                              path, module.install_arg);
    }
    if (module.type == RecordModule::Type::kExe) {
      RunAndWait(path, path, {module.uninstall_arg});
    } else {
      // A DLL is unregistered by |paths.registrar| with /s /u and the DLL path; the log still
      // names the DLL.
      RunAndWait(path, paths.registrar, {L"/s", L"/u", path});
    }
    // Counts launches that passed the checks, whether or not the process started or succeeded.
    ++started;
  }
  return started;
}

void RemoveRecordedKeys(const std::vector<RecordKey>& keys,
                        const RegistryScope& scope, rollback::Journal* journal) {
  for (const RecordKey& key : keys) {
    const std::string name = Utf8(RootText(key.root)) + "\\" + Utf8(key.subkey);
    const ScopeVerdict verdict = scope.Check(key.root, key.subkey);
    if (!verdict.allowed) {
      LOG(WARNING) << "removal refused: registry key " << name << ": "
                   << verdict.reason;
      continue;
    }
    base::RegKey open_key;
    // KEY_SET_VALUE is enough to delete values. A key that cannot be opened is logged and skipped,
    // and no pruning is done for it.
    const LONG result =
        open_key.Open(RegistryRootHandle(key.root), key.subkey, KEY_SET_VALUE);
    if (result != ERROR_SUCCESS) {
      LOG(WARNING) << "open key:" << name << "failed, ErrorID = " << result;
      continue;
    }
    // Only the listed values are journaled and deleted, so any other value keeps the key from
    // being pruned.
    if (journal) journal->WillChangeValues(key.root, key.subkey, key.value_names);
    for (const std::wstring& value : key.value_names)
      open_key.DeleteValue(value);
    open_key.Close();
    std::wstring subkey = key.subkey;
    while (!subkey.empty() && subkey.back() == L'\\') subkey.pop_back();
    PruneEmptyKeys(key.root, subkey, verdict.boundary, journal);
  }
}

void DeleteRecordedFiles(const std::vector<std::wstring>& files,
                         const PathScope& scope, const RemovalProgress& progress,
                         const AttributeReader& attributes) {
  const uint32_t total = static_cast<uint32_t>(files.size());
  uint32_t done = 0;
  for (const std::wstring& file : files) {
    // A file that is already gone, or whose folder is gone, is not logged.
    if (MayRemovePath("file", file, scope, attributes) && !::DeleteFileW(file.c_str())) {
      const DWORD error = ::GetLastError();
      if (error != ERROR_FILE_NOT_FOUND && error != ERROR_PATH_NOT_FOUND) {
        LOG(WARNING) << "delete " << Utf8(file)
                     << " failed, ErrorID = " << error;
      }
    }
    // Progress reports the count before this file, so it runs from 0 to total-1.
    if (progress) progress(done, total);
    ++done;
  }
}

void RemoveRecordedDirectories(const std::vector<std::wstring>& dirs,
                               const PathScope& scope,
                               const AttributeReader& attributes) {
  std::vector<std::wstring> deepest_first = dirs;
  const auto depth = [](const std::wstring& path) {
    return std::count_if(path.begin(), path.end(),
                         base::IsPathSeparator);
  };
  // Deepest first, so children are removed before their parents; stable sorting keeps record order
  // among equal depths.
  std::stable_sort(deepest_first.begin(), deepest_first.end(),
                   [&](const std::wstring& a, const std::wstring& b) {
                     return depth(a) > depth(b);
                   });
  for (const std::wstring& dir : deepest_first) {
    // RemoveDirectoryW's result is ignored, so a folder that still holds anything stays without a
    // log line.
    if (MayRemovePath("folder", dir, scope, attributes)) ::RemoveDirectoryW(dir.c_str());
  }
}

}  // namespace install
