#ifndef PRE_INSTALL_EXTRACT_LUMO_DOWNLOADER_H_
#define PRE_INSTALL_EXTRACT_LUMO_DOWNLOADER_H_

#include "task/task_base.h"

namespace pre_install {

// Extracts the downloader (payload 105, which this setup does not carry)
// into its folder, lets it through the firewall and records
// "LumoDownloaderExtractResult".
class ExtractLumoDownloader : public task::TaskBase {
 public:
  void Run(task_object::RuntimeObject* node) override;
};

}  // namespace pre_install

#endif  // PRE_INSTALL_EXTRACT_LUMO_DOWNLOADER_H_
