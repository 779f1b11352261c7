#ifndef UNINSTALLER_LEFTOVERS_WIN_H_
#define UNINSTALLER_LEFTOVERS_WIN_H_

#include <string>
#include <vector>

#include "registry_document/registry_document.h"
#include "removal/removal_policy.h"
#include "uninstall_record/uninstall_record_reader.h"

namespace firewall {
class FirewallPolicy;
}

namespace uninstaller {

class DeletionSchedule;

// What the setup leaves on the machine outside the record's file and
// registry rows, taken away for the installation in |install_path| (no
// trailing separator). Each step stands alone and logs what it did and
// every failure with its Win32 error.

// The current user's autostart value, when it starts a program inside the
// installation folder (another installation's, or another program's value
// of the same name, stays).
void RemoveAutostart(const std::wstring& install_path);

// The firewall exceptions the setup opens for the client, the update
// client and the protection service of the installation folder.
void RemoveFirewallRules(const std::wstring& install_path,
                         firewall::FirewallPolicy* policy);

// The setup's temp folder below the user's roaming folder: the record's
// backups in it (one per installed version, kept for a removal that finds
// no record), then the folder and the product's folder above it when they
// are empty; only within |scope|, the removal's file scope, and never
// through a junction or symbolic link.
void RemoveSetupTempFolder(const install::PathScope& scope, DeletionSchedule* schedule);

// The setup's rollback journal folder below the common application data
// (rollback::JournalFolderPath()), then the product's and the maker's
// folders above it, each only while empty: the setup made them for its
// journals, and a completed or played-back run leaves none there. A
// journal kept for support keeps them all; a folder that stays is logged
// and never makes the removal incomplete. Never through a junction or
// symbolic link.
void RemoveJournalFolder();

// The keys the setup created above the registry document's keys
// (|document_keys|), deepest first, each only when it holds nothing.
void RemoveCreatedKeys(const std::vector<install::RecordKey>& keys,
                       const std::vector<install::RegistryKeyName>& document_keys);

// The folders the setup created on its way to the installation folder and
// to the Quick Launch link (leftover_rules.h), deepest first, each only when
// it holds nothing but what |schedule| removes at the next restart (and
// then at that restart, after it).
void RemoveCreatedFolders(const std::vector<std::wstring>& folders,
                          const std::wstring& install_path, DeletionSchedule* schedule);

}  // namespace uninstaller

#endif  // UNINSTALLER_LEFTOVERS_WIN_H_
