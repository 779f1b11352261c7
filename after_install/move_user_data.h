#ifndef AFTER_INSTALL_MOVE_USER_DATA_H_
#define AFTER_INSTALL_MOVE_USER_DATA_H_

#include "task/task_base.h"

namespace after_install {

// Starts the installed client ("InstallPath"\Bin\Vela.exe) when the user
// asked for it: "NeedRunExe" = "true", or, without that choice, an
// "InstallMode" of "Simple". On Windows 6 and later it first asks the
// desktop shell to start it, so that it runs as the signed-in user rather
// than as the (elevated) setup; when the desktop cannot (no shell window,
// or the call fails: logged at INFO) the setup starts it itself with the
// shell's default verb, working folder the program's own. A client that is
// not what this run extracted (util/extracted_files) is not started
// (logged). Nothing is waited for; no result. Any thread.
class MoveUserData : public task::TaskBase {
 public:
  void Run(task_object::RuntimeObject* node) override;

  // Whether the run should start the client, from the setup context.
  static bool ClientWanted();
};

}  // namespace after_install

#endif  // AFTER_INSTALL_MOVE_USER_DATA_H_
