/*
 * Opens an archive held in a module resource through the in-place stream, and supplies an open
 * callback that ignores progress.
 */
#include "7z/resource_archive.h"

#include "7z/res_file_stream.h"

namespace _7z {

HRESULT OpenResourceArchive(HMODULE module, HRSRC resource,
                            IArchiveOpenCallback* open_callback,
                            CMyComPtr<IInArchive>& archive) {
  CMyComPtr<IInArchive> handler;
  RINOK(Orvane7zCreateHandler(&handler))
  CMyComPtr<IInStream> stream = ResFileStream::FromResource(module, resource);
  if (!stream) return E_FAIL;
  const HRESULT result = handler->Open(stream, nullptr, open_callback);
  // A success code other than S_OK still counts as failure, turned into E_FAIL.
  if (result != S_OK) return FAILED(result) ? result : E_FAIL;
  // |archive| is set only on success.
  archive = handler;
  return S_OK;
}

Z7_COM7F_IMF(CSilentArchiveOpenCallback::SetTotal(const UInt64*,
                                                  const UInt64*)) {
  return S_OK;
}

Z7_COM7F_IMF(CSilentArchiveOpenCallback::SetCompleted(const UInt64*,
                                                      const UInt64*)) {
  return S_OK;
}

}  // namespace _7z
