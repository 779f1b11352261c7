#ifndef PRE_INSTALL_CLEAR_SAFE_BASE_H_
#define PRE_INSTALL_CLEAR_SAFE_BASE_H_

#include "task/task_base.h"

namespace pre_install {

// Deletes the protection engine's data files in
// "AppdataPath"\Orvane\Lumo\SafeBase so that the new version's engine
// rebuilds them (moved aside while the run's rollback journal is active);
// missing files are ignored, other files and the folder stay. No result.
// Any thread.
class ClearSafeBase : public task::TaskBase {
 public:
  void Run(task_object::RuntimeObject* node) override;
};

}  // namespace pre_install

#endif  // PRE_INSTALL_CLEAR_SAFE_BASE_H_
