/*
 * Filters the record's created folder and key rows down to those the setup can have made, and
 * reads the program from an autostart command. A folder is normalised and kept only when it lies
 * strictly between one chain's item and top. A key is kept only when it is a parent of a document
 * key under the same root, compared in lower case. Both results are stably sorted by backslash
 * count, deepest first, with equal depths keeping the record's order. Each refused row gets its
 * own WARNING line.
 */
#include "uninstaller/leftover_rules.h"

#include <algorithm>

#include "base/case_conversion.h"
#include "base/logging.h"
#include "base/path_util.h"
#include "base/utf_string_conversions.h"
#include "registry_document/registry_root_keys.h"
#include "removal/removal_policy.h"

namespace uninstaller {
namespace {

std::string Utf8(std::wstring_view text) { return base::WideToUTF8(text); }

// Counts separators: "C:\\Program Files\\Orvane" has depth 2 and sorts after "c:\\program
// files\\orvane\\group" at depth 3.
size_t Depth(std::wstring_view path) {
  return static_cast<size_t>(std::count(path.begin(), path.end(), L'\\'));
}

std::wstring KeyText(install::RegistryRoot root, std::wstring_view subkey) {
  return base::UTF8ToWide(install::kShortRootKeyNames[static_cast<int>(root)]) + L"\\" +
         std::wstring(subkey);
}

bool IsAboveADocumentKey(const install::RecordKey& key,
                         const std::vector<install::RegistryKeyName>& document_keys) {
  // Lowercasing both sides makes the match case-blind. The unit test shows that the document key
  // itself and keys below it are not among its parents.
  const std::wstring lower = base::WideToLower(key.subkey);
  for (const install::RegistryKeyName& document_key : document_keys) {
    if (document_key.root != key.root) continue;
    for (const std::wstring& parent : install::ParentKeys(document_key.subkey)) {
      if (base::WideToLower(parent) == lower) return true;
    }
  }
  return false;
}

// |folder| (normalised) lies above one chain's item and below its top. A
// root ("C:\\") has no component of its own: never the setup's.
bool IsOnAChain(const std::wstring& folder, const std::vector<CreatedFolderChain>& chains) {
  if (folder.back() == L'\\') return false;
  for (const CreatedFolderChain& chain : chains) {
    const std::wstring item = install::NormalizeAbsolutePath(chain.item);
    // An empty top becomes the folder's first three characters, the drive root: for "C:\\Program
    // Files\\Orvane" that is "C:\\".
    const std::wstring top =
        chain.top.empty() ? folder.substr(0, 3) : install::NormalizeAbsolutePath(chain.top);
    if (!item.empty() && !top.empty() && base::IsPathInside(item, folder) &&
        base::IsPathInside(folder, top)) {
      return true;
    }
  }
  return false;
}

}  // namespace

std::vector<std::wstring> RemovableCreatedFolders(
    const std::vector<std::wstring>& folders,
    const std::vector<CreatedFolderChain>& chains) {
  std::vector<std::wstring> removable;
  for (const std::wstring& folder : folders) {
    const std::wstring normal = install::NormalizeAbsolutePath(folder);
    // An empty normal form means the path could not be normalised, as with "" or a relative
    // "Orvane" in the unit test.
    if (normal.empty() || !IsOnAChain(normal, chains)) {
      LOG(WARNING) << "removal refused: created folder \"" << Utf8(folder)
                   << "\": not a folder the setup makes on its way to what it installs";
      continue;
    }
    // The normalised form is what is returned and removed: "c:/program files/orvane/group/" comes
    // back as "c:\\program files\\orvane\\group".
    removable.push_back(normal);
  }
  std::stable_sort(removable.begin(), removable.end(),
                   [](const std::wstring& a, const std::wstring& b) {
                     return Depth(a) > Depth(b);
                   });
  return removable;
}

std::vector<install::RecordKey> RemovableCreatedKeys(
    const std::vector<install::RecordKey>& keys,
    const std::vector<install::RegistryKeyName>& document_keys) {
  std::vector<install::RecordKey> removable;
  for (const install::RecordKey& key : keys) {
    if (!IsAboveADocumentKey(key, document_keys)) {
      LOG(WARNING) << "removal refused: created key " << Utf8(KeyText(key.root, key.subkey))
                   << ": not a key above one the registry document names";
      continue;
    }
    removable.push_back(key);
  }
  std::stable_sort(removable.begin(), removable.end(),
                   [](const install::RecordKey& a, const install::RecordKey& b) {
                     return Depth(a.subkey) > Depth(b.subkey);
                   });
  return removable;
}

std::wstring AutostartProgram(std::wstring_view command) {
  // Leading blanks are skipped; a command of nothing but blanks gives no program.
  const size_t start = command.find_first_not_of(L' ');
  if (start == std::wstring_view::npos) return {};
  command.remove_prefix(start);
  if (command.front() == L'"') {
    const size_t end = command.find(L'"', 1);
    // A quote with no closing quote gives no program at all, rather than a guess at where it ends.
    if (end == std::wstring_view::npos) return {};
    return std::wstring(command.substr(1, end - 1));
  }
  // With no blank, find gives npos and substr keeps the rest: "C:\\Vela\\Vela.exe /background"
  // gives "C:\\Vela\\Vela.exe".
  return std::wstring(command.substr(0, command.find(L' ')));
}

}  // namespace uninstaller
