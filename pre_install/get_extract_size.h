#ifndef PRE_INSTALL_GET_EXTRACT_SIZE_H_
#define PRE_INSTALL_GET_EXTRACT_SIZE_H_

#include "task/task_base.h"

namespace pre_install {

// Learns the unpacked size of the product's files (setup property
// "SetupSize") without extracting them.
class GetExtractSize : public task::TaskBase {
 public:
  void Run(task_object::RuntimeObject* node) override;
};

}  // namespace pre_install

#endif  // PRE_INSTALL_GET_EXTRACT_SIZE_H_
