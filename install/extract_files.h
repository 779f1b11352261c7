#ifndef INSTALL_EXTRACT_FILES_H_
#define INSTALL_EXTRACT_FILES_H_

#include "task/task_base.h"

namespace install {

// Lays the product's files (payload 101) down where the files document
// (read from this executable's resources; a copy is written to the
// component folder) says, with the progress page's bar following. An
// installation folder it makes outside the Program Files tree gets an
// access list of its own (file_security::CreateProgramFolder). It records
// "ExtractFilesResult" ("ResultSuccess" or "ResultFailed") and the outcome
// for the report. Everything it creates or replaces goes through the run's
// rollback journal; a data file the removal kept because the user changed
// it stays, and its new copy is written beside it ("<name>.new"). Runs on
// the File thread.
class ExtractFiles : public task::TaskBase {
 public:
  void Run(task_object::RuntimeObject* node) override;
};

}  // namespace install

#endif  // INSTALL_EXTRACT_FILES_H_
