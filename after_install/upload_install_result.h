#ifndef AFTER_INSTALL_UPLOAD_INSTALL_RESULT_H_
#define AFTER_INSTALL_UPLOAD_INSTALL_RESULT_H_

#include "task/task_base.h"

namespace data_report {

// The last report of every run, whatever its outcome: saves the uninstall
// record, then (unless "TestMode" is set) adds the machine identity to the
// result record, leaves the binary copy in the user's
// "Orvane\Lumo\InstallPackageDR" folder and sends the text report, up to
// three attempts, each bounded by the transport's time-outs. The flow goes
// on whether or not the report arrived.
class UploadInstallResult : public task::TaskBase {
 public:
  void Run(task_object::RuntimeObject* node) override;
};

}  // namespace data_report

#endif  // AFTER_INSTALL_UPLOAD_INSTALL_RESULT_H_
