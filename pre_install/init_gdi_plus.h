#ifndef PRE_INSTALL_INIT_GDI_PLUS_H_
#define PRE_INSTALL_INIT_GDI_PLUS_H_

#include "task/task_base.h"

namespace pre_install {

// Starts GDI+ and loads the skin, once, before any window is made. Writes
// no result: without GDI+ every skinned image stays empty and the message
// boxes fall back to the system's.
class InitGDIPlus : public task::TaskBase {
 public:
  void Run(task_object::RuntimeObject* node) override;
};

}  // namespace pre_install

#endif  // PRE_INSTALL_INIT_GDI_PLUS_H_
