#ifndef SEVENZ_ITEM_PROPERTIES_H_
#define SEVENZ_ITEM_PROPERTIES_H_

#include <Orvane7z.h>

#include <cstdint>
#include <string>

namespace _7z {

// Typed reads of one archive item's properties. A value of an unexpected
// variant type fails with E_FAIL; an empty value is reported as such.

// Path (kpidPath); empty when the archive stores none.
HRESULT GetItemPath(IInArchive* archive, uint32_t index, std::wstring* path);
// Is-directory (kpidIsDir); false when not stored.
HRESULT GetItemIsDirectory(IInArchive* archive, uint32_t index,
                           bool* is_directory);
// Unpacked size (kpidSize).
HRESULT GetItemSize(IInArchive* archive, uint32_t index, uint64_t* size,
                    bool* defined);
// Windows attributes (kpidAttrib).
HRESULT GetItemAttributes(IInArchive* archive, uint32_t index,
                          uint32_t* attributes, bool* defined);
// Modification time (kpidMTime).
HRESULT GetItemModificationTime(IInArchive* archive, uint32_t index,
                                FILETIME* time, bool* defined);

}  // namespace _7z

#endif  // SEVENZ_ITEM_PROPERTIES_H_
