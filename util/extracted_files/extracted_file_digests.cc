/*
 * Keeps a process-wide, mutex-guarded map from normalised paths to SHA-256 digests. Record and
 * Find both go through Key, so they agree on a path's form, and IsProgramFile decides by extension
 * which files get a digest.
 */
#include "util/extracted_files/extracted_file_digests.h"

#include "base/logging.h"
#include "base/path_util.h"
#include "base/singleton.h"
#include "base/utf_string_conversions.h"

namespace extracted_files {

namespace {

constexpr std::wstring_view kProgramExtensions[] = {L".EXE", L".DLL", L".OCX"};

// The form in which two spellings of one place are the same text.
std::wstring Key(std::wstring_view path) {
  std::wstring key;
  key.reserve(path.size());
  for (wchar_t c : base::WithBackslashes(path)) {
    // Collapses runs of backslashes after '/' becomes '\', but a leading pair survives: "C:/a//b"
    // becomes "C:\a\b" before case folding.
    if (c == L'\\' && !key.empty() && key.back() == L'\\' && key.size() > 1) continue;
    key.push_back(c);
  }
  return base::FoldPathCase(key);
}

}  // namespace

bool IsProgramFile(std::wstring_view path) {
  const std::wstring name = base::FoldPathCase(base::BaseName(path));
  for (std::wstring_view extension : kProgramExtensions) {
    // The name must be longer than the extension, so a bare ".exe" is no program; only the base
    // name is checked, so a folder named like a program does not count.
    if (name.size() > extension.size() && name.ends_with(extension)) return true;
  }
  return false;
}

// static
ExtractedFileDigests* ExtractedFileDigests::GetInstance() {
  return base::Singleton<ExtractedFileDigests>::get();
}

ExtractedFileDigests::ExtractedFileDigests() = default;
ExtractedFileDigests::~ExtractedFileDigests() = default;

void ExtractedFileDigests::Record(std::wstring_view path,
                                  const base::Sha256Digest& digest) {
  if (path.empty() || base::ContainsNul(path)) {
    LOG(ERROR) << "no digest recorded for the path \""
               << base::WideToUTF8(path.substr(0, path.find(L'\0'))) << "\"";
    return;
  }
  std::lock_guard<std::mutex> hold(lock_);
  digests_[Key(path)] = digest;
}

std::optional<base::Sha256Digest> ExtractedFileDigests::Find(
    std::wstring_view path) const {
  // A path holding a NUL never matches, since Record refuses such paths.
  if (base::ContainsNul(path)) return std::nullopt;
  std::lock_guard<std::mutex> hold(lock_);
  const auto found = digests_.find(Key(path));
  if (found == digests_.end()) return std::nullopt;
  return found->second;
}

}  // namespace extracted_files
