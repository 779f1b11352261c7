#ifndef DATA_REPORT_INIT_UPLOAD_INSTALL_RESULT_H_
#define DATA_REPORT_INIT_UPLOAD_INSTALL_RESULT_H_

#include "task/task_base.h"

namespace data_report {

// The first step of both flows: writes "CurrentVersion", "CurrentLanguage"
// and (when an earlier version left one) "PreviousVersion", and records the
// setup version, the previous version's code and the operating-system text
// for the install report, and starts the look-up of the report server's
// name (not in test mode). Never fails the flow.
class InitUploadInstallResult : public task::TaskBase {
 public:
  void Run(task_object::RuntimeObject* node) override;
};

}  // namespace data_report

#endif  // DATA_REPORT_INIT_UPLOAD_INSTALL_RESULT_H_
