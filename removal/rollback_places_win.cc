/*
 * Turns what this executable knows about the product into the callbacks a rollback journal is
 * checked against. BuildScopes merges the removal scopes of a run's current and previous
 * installation folders, without the files document's exclusions, and adds the start-menu folder
 * and links. ProductPlaces wraps the result in callbacks that share one scopes object.
 * RollBackInterruptedRuns builds these places afresh for each interrupted run's journal header.
 */
#include "removal/rollback_places_win.h"

#include <windows.h>
#include <shlobj.h>

#include <memory>
#include <vector>

#include "base/logging.h"
#include "base/path_util.h"
#include "base/shell_folder_win.h"
#include "removal/removal_scopes_win.h"
#include "rollback/journal_folder_win.h"
#include "setup/product_names.h"

namespace install {
namespace {

constexpr wchar_t kSessionManagerKey[] =
    L"SYSTEM\\CurrentControlSet\\Control\\Session Manager";
constexpr wchar_t kPendingOperationsValue[] = L"PendingFileRenameOperations";

// Mirrors RemovalScopes, held behind a shared pointer so the callbacks of one Places keep it alive
// after ProductPlaces returns.
struct Scopes {
  PathScope files;
  PathScope modules;
  RegistryScope registry;
  std::vector<std::wstring> register_arguments;
  std::vector<std::wstring> unregister_arguments;
};

// Only folders and files are copied, not exclusions, which is how a rollback may put back the
// permanent paths a removal must leave. Re-adding also normalises again, so a drive root is
// dropped again.
void AllowFolders(const PathScope& from, PathScope* to) {
  for (const std::wstring& folder : from.folders()) to->AllowFolder(folder);
  for (const std::wstring& file : from.files()) to->AllowFile(file);
}

void AllowLinks(PathScope* scope) {
  const std::wstring programs = base::ShellFolderPath(CSIDL_COMMON_PROGRAMS);
  if (!programs.empty())
    scope->AllowFolder(base::JoinPath(programs, setup::kMakerMenuFolder));
  const std::wstring desktop = base::ShellFolderPath(CSIDL_COMMON_DESKTOPDIRECTORY);
  if (!desktop.empty()) scope->AllowFile(base::JoinPath(desktop, setup::kClientLinkName));
  const std::wstring appdata = base::ShellFolderPath(CSIDL_APPDATA);
  if (!appdata.empty()) {
    const std::wstring quick_launch = base::JoinPath(appdata, setup::kQuickLaunchFolder);
    scope->AllowFile(base::JoinPath(quick_launch, setup::kClientLinkName));
    scope->AllowFile(base::JoinPath(quick_launch, setup::kSiblingClientLinkName));
  }
}

std::shared_ptr<const Scopes> BuildScopes(const std::wstring& install_path,
                                          const std::wstring& previous_path) {
  auto scopes = std::make_shared<Scopes>();
  for (const std::wstring& folder : {install_path, previous_path}) {
    // An empty or non-normalising folder contributes nothing; with both skipped, the file scope
    // holds only the links added below.
    if (folder.empty() || NormalizeAbsolutePath(folder).empty()) continue;
    // No temp path and no payload items, so the system-folder mapping allows nothing here.
    const RemovalScopes removal = BuildRemovalScopes(folder, {}, {});
    AllowFolders(removal.files, &scopes->files);
    AllowFolders(removal.modules, &scopes->modules);
    // These come from the executable's own documents, not from the folder, so a second pass
    // replaces them with equal values.
    scopes->registry = removal.registry;
    scopes->register_arguments = removal.register_arguments;
    scopes->unregister_arguments = removal.unregister_arguments;
  }
  AllowLinks(&scopes->files);
  return scopes;
}

}  // namespace

rollback::Places ProductPlaces(const std::wstring& install_path,
                               const std::wstring& previous_path) {
  const std::shared_ptr<const Scopes> scopes = BuildScopes(install_path, previous_path);
  rollback::Places places;
  places.register_arguments = scopes->register_arguments;
  places.unregister_arguments = scopes->unregister_arguments;
  places.file = [scopes](std::wstring_view path, std::string* reason) {
    const ScopeVerdict verdict = scopes->files.Check(path);
    *reason = verdict.reason;
    return verdict.allowed;
  };
  places.module = [scopes](std::wstring_view path, std::string* reason) {
    const ScopeVerdict verdict = scopes->modules.Check(path);
    *reason = verdict.reason;
    return verdict.allowed;
  };
  // A created folder is matched against the allowed folders with IsPathAtOrInside and against the
  // allowed files with IsPathInside; a path that does not normalise matches neither.
  places.created_folder = [scopes](std::wstring_view path) {
    const std::wstring normal = NormalizeAbsolutePath(path);
    if (normal.empty()) return false;
    for (const std::wstring& folder : scopes->files.folders()) {
      if (base::IsPathAtOrInside(folder, normal)) return true;
    }
    for (const std::wstring& file : scopes->files.files()) {
      if (base::IsPathInside(file, normal)) return true;
    }
    return false;
  };
  places.created_key = [scopes](RegistryRoot root, std::wstring_view subkey) {
    return scopes->registry.IsAtOrAboveKey(root, subkey);
  };
  places.key = [scopes](RegistryRoot root, std::wstring_view subkey,
                        const std::wstring* value, std::string* reason) {
    // The one key outside the registry document: under HKLM only its PendingFileRenameOperations
    // value is allowed, and a call about the key itself (null value) or another value is refused
    // with a reason.
    if (root == RegistryRoot::kLocalMachine &&
        base::EqualsIgnoringPathCase(subkey, kSessionManagerKey)) {
      if (value && base::EqualsIgnoringPathCase(*value, kPendingOperationsValue)) return true;
      *reason = "only the pending file operations of this key";
      return false;
    }
    const ScopeVerdict verdict = scopes->registry.Check(root, subkey);
    *reason = verdict.reason;
    return verdict.allowed;
  };
  return places;
}

rollback::InterruptedRuns RollBackInterruptedRuns() {
  const std::wstring folder = rollback::JournalFolderPath();
  // Each journal's header supplies that run's two folders, so every journal is checked against the
  // places of the run that wrote it.
  return rollback::RollBackInterruptedRuns(
      folder, [](const rollback::JournalRecord& header) {
        return ProductPlaces(header.install_path, header.previous_path);
      });
}

}  // namespace install
