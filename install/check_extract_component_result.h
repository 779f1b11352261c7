#ifndef INSTALL_CHECK_EXTRACT_COMPONENT_RESULT_H_
#define INSTALL_CHECK_EXTRACT_COMPONENT_RESULT_H_

#include "task/task_base.h"

namespace install {

// Tells the user that the setup's helper components could not be
// extracted and records the failure for the report. The flow starts it
// only after a failed component extraction.
class CheckExtractComponentResult : public task::TaskBase {
 public:
  void Run(task_object::RuntimeObject* node) override;
};

}  // namespace install

#endif  // INSTALL_CHECK_EXTRACT_COMPONENT_RESULT_H_
