/*
 * Reads one property of one archive item through IInArchive::GetProperty and turns the variant
 * into a plain value by checking its type. VT_EMPTY means the archive stores no value.
 */
#include "7z/item_properties.h"

#include "7zip/CPP/Windows/PropVariant.h"

namespace _7z {

HRESULT GetItemPath(IInArchive* archive, uint32_t index, std::wstring* path) {
  NWindows::NCOM::CPropVariant value;
  RINOK(archive->GetProperty(index, kpidPath, &value))
  if (value.vt == VT_EMPTY) {
    path->clear();
    return S_OK;
  }
  if (value.vt != VT_BSTR) return E_FAIL;
  // A VT_BSTR holding a null pointer is read as the empty string.
  path->assign(value.bstrVal ? value.bstrVal : L"");
  return S_OK;
}

HRESULT GetItemIsDirectory(IInArchive* archive, uint32_t index,
                           bool* is_directory) {
  NWindows::NCOM::CPropVariant value;
  RINOK(archive->GetProperty(index, kpidIsDir, &value))
  if (value.vt == VT_EMPTY) {
    *is_directory = false;
    return S_OK;
  }
  if (value.vt != VT_BOOL) return E_FAIL;
  *is_directory = value.boolVal != VARIANT_FALSE;
  return S_OK;
}

HRESULT GetItemSize(IInArchive* archive, uint32_t index, uint64_t* size,
                    bool* defined) {
  NWindows::NCOM::CPropVariant value;
  RINOK(archive->GetProperty(index, kpidSize, &value))
  *defined = true;
  // Every unsigned width is widened to 64 bits, so a size stored as VT_UI4 4096 comes back as 4096
  // with |defined| true.
  switch (value.vt) {
    case VT_EMPTY:
      *size = 0;
      *defined = false;
      return S_OK;
    case VT_UI1:
      *size = value.bVal;
      return S_OK;
    case VT_UI2:
      *size = value.uiVal;
      return S_OK;
    case VT_UI4:
      *size = value.ulVal;
      return S_OK;
    case VT_UI8:
      *size = value.uhVal.QuadPart;
      return S_OK;
    default:
      return E_FAIL;
  }
}

HRESULT GetItemAttributes(IInArchive* archive, uint32_t index,
                          uint32_t* attributes, bool* defined) {
  NWindows::NCOM::CPropVariant value;
  RINOK(archive->GetProperty(index, kpidAttrib, &value))
  *defined = value.vt == VT_UI4;
  *attributes = *defined ? value.ulVal : 0;
  // Both outputs are already set at this point, so on E_FAIL |defined| is false and |attributes|
  // is 0.
  return (value.vt == VT_EMPTY || *defined) ? S_OK : E_FAIL;
}

HRESULT GetItemModificationTime(IInArchive* archive, uint32_t index,
                                FILETIME* time, bool* defined) {
  NWindows::NCOM::CPropVariant value;
  RINOK(archive->GetProperty(index, kpidMTime, &value))
  *defined = value.vt == VT_FILETIME;
  *time = *defined ? value.filetime : FILETIME{};
  return (value.vt == VT_EMPTY || *defined) ? S_OK : E_FAIL;
}

}  // namespace _7z
