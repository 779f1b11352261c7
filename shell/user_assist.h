#ifndef SHELL_USER_ASSIST_H_
#define SHELL_USER_ASSIST_H_

#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace install {

// The Start menu's usage records ("UserAssist"): value names are ROT13 of
// the program's path (A-M and N-Z rotated by 13 in either case, anything
// else unchanged); the same function encodes and decodes.
std::wstring Rot13(std::wstring_view text);

// The known-folder id Windows 7 writes for the Program Files folder.
inline constexpr wchar_t kProgramFilesKnownFolder[] =
    L"{7C5A40EF-A0FB-4BFC-874A-C0F2E0B9FA8E}";

// What the records of one Count key look like, decoded.
struct UserAssistRecords {
  enum class Form {
    kXp,       // names "UEME_RUNPATH:<path>"
    kWindows7  // names are paths, Program Files possibly as its known-folder id
  };
  Form form = Form::kXp;
  std::map<std::wstring, std::string> entries;  // decoded name -> data
};

// The record (decoded name, data) that gives the protection service
// (<install>\LumoProtect\Bin\LumoProtect.exe) the usage of the client
// (<install>\Bin\Lumo.exe): none when the service has a record already or
// the client has none. Paths compare without case; on Windows 7 a stored
// known-folder id stands for |program_files|, and the new name uses it
// when the service lies below that folder.
std::optional<std::pair<std::wstring, std::string>> PlanUserAssistCarryOver(
    const UserAssistRecords& records, const std::wstring& install_path,
    const std::wstring& program_files);

}  // namespace install

#endif  // SHELL_USER_ASSIST_H_
