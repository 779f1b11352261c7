#ifndef REGISTER_SET_UPDATE_TYPE_H_
#define REGISTER_SET_UPDATE_TYPE_H_

#include "task/task_base.h"

namespace registry {

// Writes the integer property "SetUpdateType" as the DWORD "nUpdateType" of
// HKCU "Software\Orvane\Vela2012". Without the property nothing is written;
// a key or value that cannot be written is logged. Not in the uninstall
// record.
class SetUpdateType : public task::TaskBase {
 public:
  void Run(task_object::RuntimeObject* node) override;
};

}  // namespace registry

#endif  // REGISTER_SET_UPDATE_TYPE_H_
