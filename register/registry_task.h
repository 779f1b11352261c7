#ifndef REGISTER_REGISTRY_TASK_H_
#define REGISTER_REGISTRY_TASK_H_

#include "task/task_base.h"

namespace registry {

// Writes the registry document (XML 4002) the setup carries: a copy is
// saved as "registry.xml" in the component folder ("LumoSetupTempPath"),
// the document itself is read from this executable's resources,
// its placeholders expanded ("$intallpath$" from "InstallPath",
// "$setupversion$" with "$versionmajor$" and "$versionminor$", today's
// local date as "$installdate$", "$estimatedsize$" from "SetupSize" in
// KiB) and every key created and value written in the 32-bit registry view,
// each value's old state and each new key saved in the run's rollback
// journal first. The document, unexpanded, then goes to the uninstall
// record's registry section.
// A document that does not load writes nothing and adds nothing to the
// record; bad keys and values are logged and skipped. Writes no result:
// the flow goes on whatever happens.
class RegistryTask : public task::TaskBase {
 public:
  void Run(task_object::RuntimeObject* node) override;
};

}  // namespace registry

#endif  // REGISTER_REGISTRY_TASK_H_
