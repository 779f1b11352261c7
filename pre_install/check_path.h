#ifndef PRE_INSTALL_CHECK_PATH_H_
#define PRE_INSTALL_CHECK_PATH_H_

#include <cstdint>
#include <string>

#include "task/task_base.h"

namespace pre_install {

// What the path check asks the system about a folder. The real one asks
// Windows; a test stands in where Wine cannot play the part (an access
// list that denies, an exact free-space figure, drive kinds it lacks).
class PathCheckSystem {
 public:
  virtual ~PathCheckSystem() = default;
  // GetDriveTypeW of a root ending in a backslash.
  virtual unsigned DriveType(const std::wstring& root) = 0;
  // Free bytes available to the caller on |folder|'s volume; false (last
  // error set) when the query fails.
  virtual bool FreeBytes(const std::wstring& folder, uint64_t* free_bytes) = 0;
  // The rights on |path| with and without elevation.
  virtual bool GetAccessMask(uint32_t* elevated, uint32_t* not_elevated,
                             const std::wstring& path) = 0;
};

// The real calls.
PathCheckSystem* SystemPathCheck();

// The report's result pair of a refused folder: the category, and the
// reason as its detail.
inline constexpr uint8_t kPathRefusedCategory = 12;
inline constexpr uint8_t kPathUnusable = 1;     // syntax, not absolute, drive kind
inline constexpr uint8_t kPathNotWritable = 2;  // rights or the test file
inline constexpr uint8_t kPathNoSpace = 3;      // free space below "SetupSize"

// Validates the chosen installation folder ("InstallPath", else the notify
// mode's or the previous installation's folder): its syntax, that it is
// absolute, its drive kind, that the user can write in its nearest existing
// folder while an ordinary user can still read and run what lands there
// (a "lumotest" file is created and removed again), and the free space
// against "SetupSize". Writes "InstallPath" without trailing separators,
// "IsValidPath" ("true"/"false"), "InvalidWording" with the reason when
// invalid and, when valid, whether the folder holds an old client
// ("NeedUninstallOldVersion", "UninstallOldVersionWording"). Records the
// drive kind for the report and, for a refused folder, the report's result
// pair (kPathRefusedCategory with the reason), which the next outcome of
// an interactive run overwrites and the silent run's failure exit sends.
// Runs on any thread; never shows anything.
class CheckPath : public task::TaskBase {
 public:
  CheckPath();
  // |system| must outlive the task.
  explicit CheckPath(PathCheckSystem* system);

  void Run(task_object::RuntimeObject* node) override;

 private:
  // Why a folder cannot be used: the user's message and the report's
  // reason (kPathUnusable, ...).
  struct Problem {
    std::wstring wording;
    uint8_t reason = 0;
  };
  // What makes |*path| unusable, an empty wording when nothing does;
  // |*path| is normalised on the way.
  Problem FindProblem(std::wstring* path, uint64_t setup_size);
  bool IsWritable(const std::wstring& folder);
  bool MasksAllowInstall(const std::wstring& path);
  void CheckForOldClient(const std::wstring& path);

  PathCheckSystem* system_;
};

}  // namespace pre_install

#endif  // PRE_INSTALL_CHECK_PATH_H_
