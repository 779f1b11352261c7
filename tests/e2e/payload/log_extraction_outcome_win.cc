// A test-only step after the extraction: writes what the extraction
// recorded for the result report into the log, where the test reads it.
#include "base/logging.h"
#include "report/install_result.h"
#include "task/task_base.h"
#include "task/task_factory.h"

namespace {

class LogExtractionOutcome : public task::TaskBase {
 public:
  void Run(task_object::RuntimeObject*) override {
    const data_report::ExtractionGroup extraction =
        data_report::InstallResult::GetInstance()->extraction();
    LOG(INFO) << "extraction outcome " << extraction.outcome
              << " failing code " << std::hex << extraction.failing_code;
  }
};

}  // namespace

REGISTER_TASK_CLASS(LogExtractionOutcome, "LogExtractionOutcome")
