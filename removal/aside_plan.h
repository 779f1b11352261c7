#ifndef REMOVAL_ASIDE_PLAN_H_
#define REMOVAL_ASIDE_PLAN_H_

#include <functional>
#include <string>
#include <vector>

namespace install {

// How an upgrade moves the previous version aside (the rollback journal
// renames instead of deleting): a folder that holds nothing but what the
// record lists is renamed whole, one rename for all it holds; everything
// else goes file by file, as the record lists it. Portable: the folder
// listing is the caller's (record_aside_win.h on Windows).

// One entry of a folder.
struct ListedEntry {
  std::wstring name;
  bool folder = false;
  bool link = false;  // a junction or symbolic link: never entered or moved whole
};
// Lists |folder|; false when it cannot be listed (it then counts as
// holding something unknown).
using FolderLister =
    std::function<bool(const std::wstring& folder, std::vector<ListedEntry>* entries)>;

struct AsidePlan {
  // Moved whole, none inside another.
  std::vector<std::wstring> folders;
  // Moved one by one, in record order: the recorded files (and the extra
  // ones) outside those folders.
  std::vector<std::wstring> files;
  // The recorded folders outside those folders, deepest first: removed
  // when the moves leave them empty.
  std::vector<std::wstring> empty_folders;
};

// |files| and |dirs| are the record's rows; |extra_files| go with them
// (the record file itself); |kept| are recorded files that stay (a data
// file the user changed). |may_move| says whether a file or folder may be
// touched at all (the removal's scope and link checks); a folder it refuses
// is never moved whole, and a file it refuses is left out. A folder moves
// whole when it is recorded, |may_move| allows it, and every file below it
// is a recorded file that is not kept and every folder below it a recorded
// folder, with no link anywhere. Paths compare without case.
AsidePlan PlanAside(const std::vector<std::wstring>& files,
                    const std::vector<std::wstring>& dirs,
                    const std::vector<std::wstring>& extra_files,
                    const std::vector<std::wstring>& kept,
                    const std::function<bool(const std::wstring&)>& may_move,
                    const FolderLister& list);

}  // namespace install

#endif  // REMOVAL_ASIDE_PLAN_H_
