#ifndef SEVENZ_FILE_PATH_RULES_H_
#define SEVENZ_FILE_PATH_RULES_H_

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_set>

#include "7z/file_xml_parser.h"

namespace _7z {

// The placeholders of the files document, spelled as written there
// ("$intallpath$" lacks an "s").
inline constexpr char kAppDataPlaceholder[] = "$appdata$";
inline constexpr char kLocalAppDataPlaceholder[] = "$localappdata$";
inline constexpr char kCommonPlaceholder[] = "$common$";
inline constexpr char kTempPathPlaceholder[] = "$temppath$";
inline constexpr char kInstallPathPlaceholder[] = "$intallpath$";

// Gives the UTF-8 folder a placeholder stands for; asked only for the
// placeholders a document uses, once per value that uses it.
using PlaceholderResolver = std::function<std::string(std::string_view)>;

// Replaces the placeholders in |document|. Each value gets only the first
// kind of placeholder it contains, at every occurrence: mapping values look
// for "$appdata$", "$localappdata$", "$common$", "$temppath$",
// "$intallpath$"; version paths for "$appdata$", "$common$"; permanent and
// ignore-error paths for "$appdata$", "$common$", "$localappdata$". A value
// with none of its kinds is an assertion failure and stays as written.
void ExpandPlaceholders(const PlaceholderResolver& resolve,
                        FilesDocument* document);

// FNV-1 over the UTF-16 units of the lower-cased directory part of |path|
// (everything before its last '\\' or '/').
uint32_t DirectoryHash(std::wstring_view path);

// Answers the extraction's questions about archive items and destinations
// from an expanded files document. Prefix tests ignore case; the folder
// substitution of GetExtractPath does not. An empty folder name, an empty
// destination or an empty rule path never matches anything.
//
// Not thread-safe: NeedCheck remembers directories; one extraction uses one
// object on one thread.
class FilePathRules {
 public:
  FilePathRules() = default;
  explicit FilePathRules(FilesDocument expanded) : rules_(std::move(expanded)) {}

  // Maps an archive item path to its destination: the first folder in key
  // order whose lower-cased name is the whole first name of the lower-cased
  // item path decides, and that leading folder is replaced by its
  // destination. False, with an empty |*extract_path|,
  // when no folder matches or the matching one has no destination.
  bool GetExtractPath(std::wstring_view item_path,
                      std::wstring* extract_path) const;

  bool NeedCompareVersion(std::wstring_view path) const;
  bool IsPermanent(std::wstring_view path) const;
  bool IsIgnoreError(std::wstring_view path) const;

  // True the first time a path of its directory is asked about (directories
  // whose hashes collide share one answer).
  bool NeedCheck(std::wstring_view path);

  const FilesDocument& rules() const { return rules_; }

 private:
  FilesDocument rules_;
  std::unordered_set<uint32_t> checked_directories_;
};

}  // namespace _7z

#endif  // SEVENZ_FILE_PATH_RULES_H_
