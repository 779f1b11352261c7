#ifndef PRE_INSTALL_EXTRACT_COMPONENT_H_
#define PRE_INSTALL_EXTRACT_COMPONENT_H_

#include "task/task_base.h"

namespace pre_install {

// Extracts the setup's helper components (payload 102) into the
// component folder and records "ComponentExtractResult".
class ExtractComponent : public task::TaskBase {
 public:
  void Run(task_object::RuntimeObject* node) override;
};

}  // namespace pre_install

#endif  // PRE_INSTALL_EXTRACT_COMPONENT_H_
