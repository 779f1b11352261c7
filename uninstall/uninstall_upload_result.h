#ifndef UNINSTALL_UNINSTALL_UPLOAD_RESULT_H_
#define UNINSTALL_UNINSTALL_UPLOAD_RESULT_H_

#include "task/task_base.h"

namespace uninstall {

// Sends the report that a previous version ("PreviousVersion") is being
// removed to the statistics server, with the install report's framing and
// transport (up to three attempts; the outcome is only logged). Nothing is
// sent while "TestMode" is non-zero. No result. Runs on its own thread,
// beside the removal.
class UninstallUploadResult : public task::TaskBase {
 public:
  void Run(task_object::RuntimeObject* node) override;
};

}  // namespace uninstall

#endif  // UNINSTALL_UNINSTALL_UPLOAD_RESULT_H_
