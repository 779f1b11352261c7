#ifndef UNINSTALL_CLEAR_INSTALL_DIR_H_
#define UNINSTALL_CLEAR_INSTALL_DIR_H_

#include "task/task_base.h"

namespace uninstall {

// The maker's plug-in files below the common program files folder that an
// older version left and the new one no longer uses.
inline constexpr wchar_t kCommonBrowserPlugin[] =
    L"Orvane\\BrowserPlugin\\npchrome.dll";
inline constexpr wchar_t kCommonCallPluginFolder[] = L"Orvane\\VCallPlugin";
inline constexpr wchar_t kCommonCallPluginName[] = L"npvcall.dll";

// Plug-in folders of a previous installation in another folder, removed
// with its "Bin\KZSSO" (the audio-video component's and the media
// player's).
inline constexpr const wchar_t* kPreviousPluginFolders[] = {
    L"Plugin\\Com.Orvane.AVComponent",
    L"Plugin\\Com.Orvane.MediaPlayer",
};

// Clears stale caches and old plug-in files before the new files are
// extracted: the update, web and plug-in caches below the roaming
// application-data folder, a stray "Bin\msimg32.dll" in "InstallPath", a
// file where the "SafeBase" folder belongs, the previous installation's
// network-disk plug-in, old browser plug-ins below the local
// application-data and common program files folders and, when the
// previous installation ("PreviousInstallPath") is in another folder, its
// "Bin\KZSSO" and plug-in folders. Every step stands alone; a file that
// cannot be deleted now is deleted at the next restart, and failures are
// only logged. Recursive deletes never follow a junction or symbolic link.
// While the run's rollback journal is active, what lies within the
// product's places is moved aside instead (and the restart's list saved
// first), so that a run that does not complete puts it back; the browser
// plug-ins in the browser's own folder are outside them and are deleted.
// No result. Runs on the "File" thread.
class ClearInstallDir : public task::TaskBase {
 public:
  void Run(task_object::RuntimeObject* node) override;
};

}  // namespace uninstall

#endif  // UNINSTALL_CLEAR_INSTALL_DIR_H_
