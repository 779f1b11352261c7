#ifndef PRE_INSTALL_INIT_TEMP_DIR_H_
#define PRE_INSTALL_INIT_TEMP_DIR_H_

#include <string>
#include <string_view>

#include "task/task_base.h"

namespace pre_install {

// Chooses the working folders below the setup temp folder: the component
// folder ("LumoSetupTempPath"), the downloader folder
// ("LumoDownloaderTempPath") and the detector folder
// ("LumoPCDetectorTempPath"). The folders are not created here.
class InitTempDir : public task::TaskBase {
 public:
  void Run(task_object::RuntimeObject* node) override;
};

// |parent| joined with |prefix| + the first number n = 0, 1, ... whose path
// is free or whose leftover from an earlier run can be deleted.
std::wstring ChooseFreeTempDirectory(const std::wstring& parent,
                                     std::wstring_view prefix);

}  // namespace pre_install

#endif  // PRE_INSTALL_INIT_TEMP_DIR_H_
