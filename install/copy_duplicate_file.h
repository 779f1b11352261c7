#ifndef INSTALL_COPY_DUPLICATE_FILE_H_
#define INSTALL_COPY_DUPLICATE_FILE_H_

#include "task/task_base.h"

namespace install {

// Copies the download helper's files from the setup's temp folders into
// the installation ("LumoSetupEx.exe" and "vlumosdl.dll" from
// "LumoDownloaderTempPath" to Bin\SetupEx, "dlcore.dll" from
// "LumoPCDetectorTempPath" to Bin), overwriting, and enters the three
// files and the two folders in the uninstall record whether or not the
// copies succeeded (a failed copy is logged). Then starts Bin\Orvanedl.exe
// "/install" hidden, without waiting; a missing helper is logged, not
// started. A file that is not what this run extracted (util/extracted_files)
// is neither copied nor started (logged). Writes no result.
class CopyDuplicateFile : public task::TaskBase {
 public:
  void Run(task_object::RuntimeObject* node) override;
};

}  // namespace install

#endif  // INSTALL_COPY_DUPLICATE_FILE_H_
