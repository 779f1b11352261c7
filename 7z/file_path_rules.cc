#include "7z/file_path_rules.h"

#include <initializer_list>

#include "base/case_conversion.h"
#include "base/logging.h"
#include "base/path_util.h"
#include "base/utf_string_conversions.h"

namespace _7z {

namespace {

template <class String>
void ReplaceAll(String* text, const String& from, const String& to) {
  if (from.empty()) return;
  for (size_t pos = text->find(from); pos != String::npos;
       pos = text->find(from, pos + to.size())) {
    text->replace(pos, from.size(), to);
  }
}

void ExpandValue(const PlaceholderResolver& resolve,
                 std::initializer_list<const char*> placeholders,
                 std::string* value) {
  for (const char* placeholder : placeholders) {
    const std::string name(placeholder);
    if (value->find(name) != std::string::npos) {
      ReplaceAll(value, name, resolve(name));
      return;
    }
  }
  DCHECK(false);
}

// UTF-16 code units of |text|, whatever the width of wchar_t.
std::u16string ToUtf16(std::wstring_view text) {
  if constexpr (sizeof(wchar_t) == sizeof(char16_t))
    return std::u16string(text.begin(), text.end());
  else
    return base::UTF8ToUTF16(base::WideToUTF8(text));
}

bool StartsWithIgnoringCase(std::wstring_view folded_path,
                            const std::string& prefix) {
  if (prefix.empty()) return false;
  return folded_path.starts_with(base::FoldPathCase(base::UTF8ToWide(prefix)));
}

// A mapping folder as it begins item paths: without trailing separators,
// so that "Files\\" maps like "Files".
std::wstring FolderName(const std::string& folder) {
  std::wstring name = base::UTF8ToWide(folder);
  while (!name.empty() && base::IsPathSeparator(name.back())) name.pop_back();
  return name;
}

// True when |folder_name| is the whole first name of |folded_path|: the
// path is the folder itself or continues with a separator, so "Files" never
// takes "FilesExtra\\a.txt" or a top-level "Filesystem.dll".
bool IsLeadingFolder(std::wstring_view folded_path, std::wstring_view folder_name) {
  if (folder_name.empty()) return false;
  const std::wstring folded_folder = base::FoldPathCase(folder_name);
  if (!folded_path.starts_with(folded_folder)) return false;
  const size_t length = folded_folder.size();
  return folded_path.size() == length || base::IsPathSeparator(folded_path[length]);
}

bool AnyIsPrefix(const std::vector<std::string>& prefixes, std::wstring_view path) {
  const std::wstring folded = base::FoldPathCase(path);
  for (const std::string& prefix : prefixes) {
    if (StartsWithIgnoringCase(folded, prefix)) return true;
  }
  return false;
}

}  // namespace

void ExpandPlaceholders(const PlaceholderResolver& resolve,
                        FilesDocument* document) {
  for (auto& [folder, path] : document->mapping) {
    ExpandValue(resolve,
                {kAppDataPlaceholder, kLocalAppDataPlaceholder,
                 kCommonPlaceholder, kTempPathPlaceholder,
                 kInstallPathPlaceholder},
                &path);
  }
  for (std::string& path : document->version_paths)
    ExpandValue(resolve, {kAppDataPlaceholder, kCommonPlaceholder}, &path);
  for (auto* list : {&document->permanent_paths, &document->ignore_error_paths}) {
    for (std::string& path : *list) {
      ExpandValue(resolve,
                  {kAppDataPlaceholder, kCommonPlaceholder,
                   kLocalAppDataPlaceholder},
                  &path);
    }
  }
}

uint32_t DirectoryHash(std::wstring_view path) {
  const size_t separator = path.find_last_of(base::kPathSeparators);
  const std::wstring_view directory =
      separator == std::wstring_view::npos ? std::wstring_view()
                                           : path.substr(0, separator);
  uint32_t hash = 0x811C9DC5u;
  for (char16_t unit : ToUtf16(base::WideToLower(directory))) {
    hash *= 0x01000193u;
    hash ^= unit;
  }
  return hash;
}

bool FilePathRules::GetExtractPath(std::wstring_view item_path,
                                   std::wstring* extract_path) const {
  extract_path->clear();
  const std::wstring folded = base::FoldPathCase(item_path);
  for (const auto& [folder, destination] : rules_.mapping) {
    const std::wstring name = FolderName(folder);
    if (!IsLeadingFolder(folded, name)) continue;
    // Without a destination the item would land relative to the current
    // directory; treat it as unmapped so the extraction stops instead.
    if (destination.empty()) {
      LOG(ERROR) << "folder " << folder << " has no destination";
      return false;
    }
    // Only the matched leading folder is replaced: a later part of the path
    // that happens to spell the folder name ("Files\\UserFiles.dat") is a
    // file name, not a placeholder.
    std::wstring mapped = base::UTF8ToWide(destination);
    mapped.append(item_path.substr(name.size()));
    *extract_path = std::move(mapped);
    return true;
  }
  return false;
}

bool FilePathRules::NeedCompareVersion(std::wstring_view path) const {
  return AnyIsPrefix(rules_.version_paths, path);
}

bool FilePathRules::IsPermanent(std::wstring_view path) const {
  return AnyIsPrefix(rules_.permanent_paths, path);
}

bool FilePathRules::IsIgnoreError(std::wstring_view path) const {
  return AnyIsPrefix(rules_.ignore_error_paths, path);
}

bool FilePathRules::NeedCheck(std::wstring_view path) {
  return checked_directories_.insert(DirectoryHash(path)).second;
}

}  // namespace _7z
