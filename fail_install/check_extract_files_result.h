#ifndef FAIL_INSTALL_CHECK_EXTRACT_FILES_RESULT_H_
#define FAIL_INSTALL_CHECK_EXTRACT_FILES_RESULT_H_

#include "task/task_base.h"

namespace install {

// Shows why the product's files could not be extracted (the reason the
// extraction stored, else a generic text) and records the failure for the
// report. The flow starts it only after a failed extraction.
class CheckExtractFilesResult : public task::TaskBase {
 public:
  void Run(task_object::RuntimeObject* node) override;
};

}  // namespace install

#endif  // FAIL_INSTALL_CHECK_EXTRACT_FILES_RESULT_H_
