#ifndef UNINSTALLER_DELETION_SCHEDULE_WIN_H_
#define UNINSTALLER_DELETION_SCHEDULE_WIN_H_

#include <string>
#include <vector>

namespace uninstaller {

// The uninstaller's one way to delete a file or an empty folder: now, or,
// when it is in use (a running program, a file another program holds
// open), at the next restart (MoveFileExW with MOVEFILE_DELAY_UNTIL_REBOOT,
// which needs the administrator rights the uninstaller runs with). It
// remembers what it scheduled, so that a folder that holds nothing but
// scheduled items is scheduled after them and goes at the same restart
// (the restart deletes in the order the entries were made). A folder that
// holds anything else (the user's files) stays. Every outcome but a plain
// delete is logged with its Win32 error. Not thread-safe; one owner.
class DeletionSchedule {
 public:
  enum class Outcome {
    kGone,       // deleted now, or not there in the first place
    kScheduled,  // deleted at the next restart
    kKept,       // a folder that holds something not scheduled: left alone
    kFailed,     // neither deleted nor scheduled
  };

  // A file (never a folder). A read-only file loses that attribute first.
  Outcome RemoveFile(const std::wstring& path);
  // A folder, only when it is empty now or holds only scheduled items.
  Outcome RemoveFolder(const std::wstring& path);

  // Whether a delete failed outright: then the installation is not wholly
  // removed and the means to remove it again must stay.
  bool failed() const { return failed_; }
  // Everything scheduled so far, in order.
  const std::vector<std::wstring>& scheduled() const { return scheduled_; }

 private:
  Outcome Schedule(const std::wstring& path, unsigned long error);
  bool HoldsOnlyScheduled(const std::wstring& folder) const;

  std::vector<std::wstring> scheduled_;
  bool failed_ = false;
};

}  // namespace uninstaller

#endif  // UNINSTALLER_DELETION_SCHEDULE_WIN_H_
