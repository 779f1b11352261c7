#ifndef REGISTER_REGSVR_TASK_H_
#define REGISTER_REGSVR_TASK_H_

#include "task/task_base.h"

namespace registry {

// Registers the product's COM servers listed in the regsvr document (XML
// 4003, read from this executable's resources; a copy is saved as
// "regsvr.xml" in "LumoSetupTempPath"): a "DLL" row through the system's
// regsvr32.exe /s, an "EXE" row by running it with its "install_arg".
// "$intallpath$" and then "$common$" (Common Files) are expanded in the
// paths. Registrations start in document order, up to four running at
// once (each module registers itself alone), and are waited for and
// logged in the same order. Each registration is journaled before it
// starts (the run's rollback journal unregisters it when the run does not
// complete: a DLL with regsvr32 /s /u, an EXE with its "uninstall_arg").
// Each is started hidden and waited for up to a minute from its start, so
// a module that is missing or fails to register is logged with its error
// or exit code; a module that is not what this run extracted
// (util/extracted_files) is not registered, and a registered one is held
// unchanged until its registration has ended; the run goes on either
// way. Progress goes to the registering stage of the progress page. The
// document, unexpanded and with the protection service's row put first,
// then goes to the uninstall record. A document that does not load
// registers nothing and adds nothing to the record. Writes no result.
class RegsvrTask : public task::TaskBase {
 public:
  void Run(task_object::RuntimeObject* node) override;
};

}  // namespace registry

#endif  // REGISTER_REGSVR_TASK_H_
