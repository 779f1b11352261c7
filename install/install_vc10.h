#ifndef INSTALL_INSTALL_VC10_H_
#define INSTALL_INSTALL_VC10_H_

#include "task/task_base.h"

namespace install {

// Puts the C runtime libraries from the component folder (msvcp100.dll,
// msvcr100.dll; both or nothing) into the Windows system folder: a missing
// library is copied, an installed one is replaced only by a strictly newer
// file version (no version counts as 0.0.0.0). A failed replacement is
// logged; a library that is not what this run extracted
// (util/extracted_files) is not copied. Writes no result.
class InstallVC10 : public task::TaskBase {
 public:
  void Run(task_object::RuntimeObject* node) override;
};

}  // namespace install

#endif  // INSTALL_INSTALL_VC10_H_
