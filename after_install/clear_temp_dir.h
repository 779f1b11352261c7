#ifndef AFTER_INSTALL_CLEAR_TEMP_DIR_H_
#define AFTER_INSTALL_CLEAR_TEMP_DIR_H_

#include "task/task_base.h"

namespace after_install {

// Deletes the helper components' temp folders ("LumoSetupTempPath",
// "LumoDownloaderTempPath", "LumoPCDetectorTempPath") with everything in
// them, silently. A folder that cannot go stays (logged) and the run goes
// on; an entry never written is skipped. The setup's own temp folder
// ("SetupTempPath") is kept.
class ClearTempDir : public task::TaskBase {
 public:
  void Run(task_object::RuntimeObject* node) override;
};

}  // namespace after_install

#endif  // AFTER_INSTALL_CLEAR_TEMP_DIR_H_
