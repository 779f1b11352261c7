#ifndef INSTALL_INSTALL_SSO_H_
#define INSTALL_INSTALL_SSO_H_

#include "task/task_base.h"

namespace install {

// Installs the single-sign-on component from the component folder
// ("LumoSetupTempPath"\KZSSO\KZSSOSetup.exe): keeps a copy of its installer
// below the user's roaming application data (Orvane\Lumo\commonf_inst),
// then runs it, shown, with -DIR=<InstallPath>\Bin appended as it stands
// (unquoted: the installer reads its raw command line), and waits for it
// (see RunCompanionInstaller): the end of the run clears the component
// folder. A missing installer, or one that is not what this run extracted
// (util/extracted_files), is logged and nothing happens. Writes no result.
class InstallSSO : public task::TaskBase {
 public:
  void Run(task_object::RuntimeObject* node) override;
};

}  // namespace install

#endif  // INSTALL_INSTALL_SSO_H_
