#ifndef AFTER_INSTALL_WRITE_SETUP_CONFIGURE_H_
#define AFTER_INSTALL_WRITE_SETUP_CONFIGURE_H_

#include "task/task_base.h"

namespace after_install {

// Records the user's choices in the product key (HKLM
// "Software\Orvane\Vela2012") as DWORDs 0 or 1, each also entered in the
// uninstall record so that the uninstaller removes it:
// "nShortcutDesktop" and "nShortcutQuickLaunch" from the directory page's
// choices in an interactive run ("InstallMode" = "Normal"), else from what
// the checks found; in an interactive run also "nRunExe" and
// "nStartRunExe" from the completed page. A choice that was never made
// writes nothing. Failures are logged; no result. Any thread.
class WriteSetupConfigure : public task::TaskBase {
 public:
  void Run(task_object::RuntimeObject* node) override;
};

}  // namespace after_install

#endif  // AFTER_INSTALL_WRITE_SETUP_CONFIGURE_H_
