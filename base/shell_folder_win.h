#ifndef BASE_SHELL_FOLDER_WIN_H_
#define BASE_SHELL_FOLDER_WIN_H_

#include <string>

namespace base {

// What to do when the shell folder does not exist on disk yet.
enum class IfFolderMissing {
  kFail,    // the lookup fails
  kCreate,  // the shell creates it (CSIDL_FLAG_CREATE)
};

// The path of the shell folder |csidl| (a CSIDL_* value, without flags) as it
// is now for the current user (SHGetFolderPathW with SHGFP_TYPE_CURRENT),
// without a trailing separator (a drive root keeps its "\"). On failure
// (an unknown folder, a folder missing with kFail, one the shell cannot
// create) it returns an empty string and logs an ERROR line naming the
// folder number and the HRESULT ("ErrorID = "): callers must treat the empty
// string as "no such folder", never join a relative path to it. Any thread.
std::wstring ShellFolderPath(int csidl,
                             IfFolderMissing missing = IfFolderMissing::kFail);

}  // namespace base

#endif  // BASE_SHELL_FOLDER_WIN_H_
