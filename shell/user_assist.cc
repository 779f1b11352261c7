/*
 * Plans how a UserAssist record for the client executable carries over to the protection
 * executable in the same install folder. Record names are compared as paths. The XP form prefixes
 * them with UEME_RUNPATH:, and the other form may start with the Program Files known-folder id.
 * RecordPath and RecordName translate that id to and from the real folder. Rot13 rotates ASCII
 * letters by 13 and leaves every other character alone.
 */
#include "shell/user_assist.h"

#include "base/path_util.h"
#include "setup/product_names.h"

namespace install {
namespace {

constexpr wchar_t kRunPathPrefix[] = L"UEME_RUNPATH:";
constexpr wchar_t kClient[] = L"Bin\\Lumo.exe";

bool StartsWith(std::wstring_view text, std::wstring_view prefix) {
  return text.substr(0, prefix.size()) == prefix;
}

// The path a record names, with a leading known-folder id resolved; empty
// when the name is not a path record of this form.
std::wstring RecordPath(const std::wstring& name, UserAssistRecords::Form form,
                        const std::wstring& program_files) {
  std::wstring_view path = name;
  if (form == UserAssistRecords::Form::kXp) {
    if (!StartsWith(path, kRunPathPrefix)) return {};
    path.remove_prefix(std::wstring_view(kRunPathPrefix).size());
    return std::wstring(path);
  }
  // Both sides are case-folded because Windows paths ignore case; the id's length is then cut from
  // the original, unfolded text.
  if (StartsWith(base::FoldPathCase(path), base::FoldPathCase(kProgramFilesKnownFolder)))
    return program_files + std::wstring(path.substr(std::wstring_view(kProgramFilesKnownFolder).size()));
  return std::wstring(path);
}

// The name a new record for |path| gets.
std::wstring RecordName(const std::wstring& path, UserAssistRecords::Form form,
                        const std::wstring& program_files) {
  if (form == UserAssistRecords::Form::kXp) return kRunPathPrefix + path;
  // Trailing separators are stripped and one is added back, so program_files matches only paths
  // strictly below the folder, whether or not it ended in a backslash.
  const std::wstring below = base::StripTrailingSeparators(program_files) + L"\\";
  if (!program_files.empty() &&
      StartsWith(base::FoldPathCase(path), base::FoldPathCase(below)))
    return kProgramFilesKnownFolder + path.substr(below.size() - 1);
  return path;
}

}  // namespace

std::wstring Rot13(std::wstring_view text) {
  std::wstring result(text);
  for (wchar_t& c : result) {
    // The first half of each alphabet moves up 13 and the second half down 13, so applying Rot13
    // twice gives the input back; for example a becomes n and N becomes A.
    if ((c >= L'a' && c <= L'm') || (c >= L'A' && c <= L'M'))
      c = static_cast<wchar_t>(c + 13);
    else if ((c >= L'n' && c <= L'z') || (c >= L'N' && c <= L'Z'))
      c = static_cast<wchar_t>(c - 13);
  }
  return result;
}

std::optional<std::pair<std::wstring, std::string>> PlanUserAssistCarryOver(
    const UserAssistRecords& records, const std::wstring& install_path,
    const std::wstring& program_files) {
  const std::wstring client = base::JoinPath(install_path, kClient);
  const std::wstring service = base::JoinPath(install_path, setup::kProtectionExe);
  const std::string* client_data = nullptr;
  for (const auto& [name, data] : records.entries) {
    const std::wstring path = RecordPath(name, records.form, program_files);
    // An existing record for the service means nothing is carried over, even if a client record
    // was already seen in the loop.
    if (base::EqualsIgnoringPathCase(path, service)) return std::nullopt;
    // If several records name the client, the last one seen wins.
    if (base::EqualsIgnoringPathCase(path, client)) client_data = &data;
  }
  if (!client_data) return std::nullopt;
  // The new record's name uses the records' own form, and it takes a copy of the client record's
  // data.
  return std::make_pair(RecordName(service, records.form, program_files), *client_data);
}

}  // namespace install
