#ifndef SETUP_RUNNER_SETUP_MAIN_H_
#define SETUP_RUNNER_SETUP_MAIN_H_

#include "setup/main_function_params.h"

namespace setup {

// The whole run of the setup process: command line, paths, logging, then
// the runner's Initialize / Run / Shutdown, with the deployment switches
// (deploy/deploy_run.h) applied around them; "/?" shows the switch table
// instead and returns 0. |read_xml_resource| reads the flow document the
// mode asks for. Returns the process exit code.
int SetupMain(ReadXmlResourceFunction read_xml_resource);

}  // namespace setup

#endif  // SETUP_RUNNER_SETUP_MAIN_H_
