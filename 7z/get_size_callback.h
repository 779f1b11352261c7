#ifndef SEVENZ_GET_SIZE_CALLBACK_H_
#define SEVENZ_GET_SIZE_CALLBACK_H_

#include <Orvane7z.h>

#include "7z/resource_archive.h"
#include "7zip/CPP/Common/MyCom.h"

namespace _7z {

// Learns the total unpacked size of an archive without writing anything:
// the first SetTotal stores its low 32 bits as setup integer property
// "SetupSize" and stops the extraction with E_FAIL.
class CGetSizeArchiveExtractCallback final : public IArchiveExtractCallback,
                                             public CMyUnknownImp {
  Z7_COM_UNKNOWN_IMP_1(IArchiveExtractCallback)

 public:
  Z7_IFACE_COM7_IMP(IProgress)
  Z7_IFACE_COM7_IMP(IArchiveExtractCallback)

  bool size_stored() const { return size_stored_; }

 private:
  bool size_stored_ = false;
};

using CGetSizeArchiveOpenCallback = CSilentArchiveOpenCallback;

// Opens the archive in |resource| of |module| and stores its total unpacked
// size as "SetupSize". True when the size was stored. A resource that is no
// archive, or an extraction that does not stop at the size, leaves the
// property as it was (and is a debug assertion).
bool ProbeExtractSize(HMODULE module, HRSRC resource);

}  // namespace _7z

#endif  // SEVENZ_GET_SIZE_CALLBACK_H_
