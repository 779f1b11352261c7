#ifndef SEVENZ_RESOURCE_ARCHIVE_H_
#define SEVENZ_RESOURCE_ARCHIVE_H_

#include <Orvane7z.h>

#include "7zip/CPP/Common/MyCom.h"

namespace _7z {

// Opens the 7z archive held in |resource| of |module| in place, reporting
// the opening to |open_callback|. S_OK with |archive| set, or the failing
// HRESULT (E_FAIL when the resource cannot be loaded).
HRESULT OpenResourceArchive(HMODULE module, HRSRC resource,
                            IArchiveOpenCallback* open_callback,
                            CMyComPtr<IInArchive>& archive);

// An open callback that ignores the progress of the opening.
class CSilentArchiveOpenCallback final : public IArchiveOpenCallback,
                                         public CMyUnknownImp {
  Z7_COM_UNKNOWN_IMP_1(IArchiveOpenCallback)

 public:
  Z7_IFACE_COM7_IMP(IArchiveOpenCallback)
};

}  // namespace _7z

#endif  // SEVENZ_RESOURCE_ARCHIVE_H_
