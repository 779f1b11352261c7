/*
 * Decides how an upgrade moves a previous version aside: which recorded folders go in one rename,
 * which files go singly and which folders are removed afterwards. PlanAside walks the outermost
 * allowed recorded folders through a Planner. The Planner lists the tree through the caller's
 * FolderLister and notes every folder whose contents are all recorded, unkept files and recorded,
 * allowed folders, with no link. The plan then takes the outermost noted folders, the files
 * outside them and the recorded folders left to empty. Paths are compared through Key:
 * backslashes, no trailing separator, folded case.
 */
#include "removal/aside_plan.h"

#include <algorithm>
#include <set>

#include "base/path_util.h"

namespace install {
namespace {

std::wstring Key(std::wstring_view path) {
  return base::FoldPathCase(base::StripTrailingSeparators(base::WithBackslashes(path)));
}

// Counts separators, so C:\Vela is 1 and C:\Vela\Bin is 2. It only orders paths by nesting.
size_t Depth(const std::wstring& path) {
  return static_cast<size_t>(std::count_if(path.begin(), path.end(), base::IsPathSeparator));
}

class Planner {
 public:
  Planner(const std::vector<std::wstring>& files, const std::vector<std::wstring>& dirs,
          const std::vector<std::wstring>& extra_files,
          const std::vector<std::wstring>& kept,
          const std::function<bool(const std::wstring&)>& may_move,
          const FolderLister& list)
      : may_move_(may_move), list_(list) {
    for (const std::wstring& file : files) files_.insert(Key(file));
    for (const std::wstring& file : extra_files) files_.insert(Key(file));
    // Kept files leave the set, so any folder holding one cannot be clean.
    for (const std::wstring& file : kept) files_.erase(Key(file));
    for (const std::wstring& dir : dirs) dirs_.insert(Key(dir));
  }

  // Whether everything below |folder| is recorded; every recorded folder
  // met on the way is judged too (|clean_|).
  bool Walk(const std::wstring& folder) {
    std::vector<ListedEntry> entries;
    // A folder that cannot be listed holds something unknown and is never clean.
    if (!list_(folder, &entries)) return false;
    bool clean = true;
    for (const ListedEntry& entry : entries) {
      const std::wstring path = base::JoinPath(folder, entry.name);
      if (entry.link) {
        clean = false;
      } else if (entry.folder) {
        // The recursive call runs even when |clean| is already false, so clean folders deeper down
        // are still noted in clean_ while their parent stays in place.
        if (dirs_.count(Key(path)) && may_move_(path))
          clean &= Walk(path);
        else
          clean = false;
      } else if (!files_.count(Key(path))) {
        clean = false;
      }
    }
    // clean_ collects every clean folder met on the walk, not only the one the walk started from.
    if (clean) clean_.insert(Key(folder));
    return clean;
  }

  bool IsClean(const std::wstring& folder) const { return clean_.count(Key(folder)) != 0; }

 private:
  const std::function<bool(const std::wstring&)>& may_move_;
  const FolderLister& list_;
  std::set<std::wstring> files_;
  std::set<std::wstring> dirs_;
  std::set<std::wstring> clean_;
};

bool IsAtOrInsideAny(const std::wstring& path, const std::vector<std::wstring>& folders) {
  for (const std::wstring& folder : folders) {
    if (base::IsPathAtOrInside(path, folder)) return true;
  }
  return false;
}

}  // namespace

AsidePlan PlanAside(const std::vector<std::wstring>& files,
                    const std::vector<std::wstring>& dirs,
                    const std::vector<std::wstring>& extra_files,
                    const std::vector<std::wstring>& kept,
                    const std::function<bool(const std::wstring&)>& may_move,
                    const FolderLister& list) {
  // The recorded folders the removal may touch, outermost first.
  std::vector<std::wstring> allowed;
  for (const std::wstring& dir : dirs) {
    const std::wstring folder = base::StripTrailingSeparators(base::WithBackslashes(dir));
    if (may_move(folder)) allowed.push_back(folder);
  }
  std::stable_sort(allowed.begin(), allowed.end(),
                   [](const std::wstring& a, const std::wstring& b) {
                     return Depth(a) < Depth(b);
                   });

  Planner planner(files, dirs, extra_files, kept, may_move, list);
  AsidePlan plan;
  std::vector<std::wstring> walked;
  for (const std::wstring& folder : allowed) {
    // A folder inside one already walked was judged during that walk, so each tree is listed once.
    if (IsAtOrInsideAny(folder, walked)) continue;
    walked.push_back(folder);
    planner.Walk(folder);
  }
  // Because |allowed| is outermost first, a clean outer folder is taken before any clean folder
  // inside it, and the inner one is then skipped.
  for (const std::wstring& folder : allowed) {
    if (planner.IsClean(folder) && !IsAtOrInsideAny(folder, plan.folders))
      plan.folders.push_back(folder);
  }

  std::set<std::wstring> kept_keys;
  for (const std::wstring& file : kept) kept_keys.insert(Key(file));
  std::set<std::wstring> listed;
  for (const std::vector<std::wstring>* group : {&files, &extra_files}) {
    for (const std::wstring& file : *group) {
      // Checks run in order. Kept files and files inside a moved folder are dropped first. A
      // second listing of the same path is dropped next, so each file appears once, in record
      // order. |may_move| is asked last.
      if (kept_keys.count(Key(file)) || IsAtOrInsideAny(file, plan.folders) ||
          !listed.insert(Key(file)).second || !may_move(file)) {
        continue;
      }
      plan.files.push_back(file);
    }
  }
  for (const std::wstring& dir : dirs) {
    // |may_move| is not asked for these folders here; the caller checks them before removal.
    if (!IsAtOrInsideAny(dir, plan.folders)) plan.empty_folders.push_back(dir);
  }
  // Deepest first, so a child is emptied before its parent. For example, Plugins (3) comes before
  // Bin (2) and before Vela (1).
  std::stable_sort(plan.empty_folders.begin(), plan.empty_folders.end(),
                   [](const std::wstring& a, const std::wstring& b) {
                     return Depth(a) > Depth(b);
                   });
  return plan;
}

}  // namespace install
