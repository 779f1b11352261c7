#ifndef AFTER_INSTALL_SHOW_NEW_FEATURE_H_
#define AFTER_INSTALL_SHOW_NEW_FEATURE_H_

#include "task/task_base.h"

namespace after_install {

// Opens the what's-new text ("InstallPath"\VelaWhatsnew.txt) with the shell
// verb "open", working folder the install folder; its node runs only when
// the user asked for it ("NeedShowNewFeature" = "true"). The file is named
// by its full path, so nothing of the same name elsewhere on the search
// path can stand in for it. Failures are logged; nothing is waited for; no
// result. Any thread.
class ShowNewFeature : public task::TaskBase {
 public:
  void Run(task_object::RuntimeObject* node) override;
};

}  // namespace after_install

#endif  // AFTER_INSTALL_SHOW_NEW_FEATURE_H_
