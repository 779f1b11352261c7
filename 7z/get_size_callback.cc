/*
 * Measures an archive's unpacked size by starting an extraction whose callback records the total
 * on its first SetTotal and then aborts with E_FAIL. The remaining callbacks accept everything and
 * ask for no output.
 */
#include "7z/get_size_callback.h"

#include <cstdint>

#include "base/logging.h"
#include "setup/setup_context.h"
#include "setup/setup_context_keys.h"

namespace _7z {

Z7_COM7F_IMF(CGetSizeArchiveExtractCallback::SetTotal(UInt64 total)) {
  // Only the low 32 bits survive, read as signed: a total of 0x140000000 stores 0x40000000, and a
  // total of 3 GiB stores a negative number.
  setup::SetupContext::SetInt(
      setup::kSetupSizeKey, static_cast<int32_t>(static_cast<uint32_t>(total)));
  size_stored_ = true;
  // The failure is what stops the extraction once the size is known.
  return E_FAIL;
}

Z7_COM7F_IMF(CGetSizeArchiveExtractCallback::SetCompleted(const UInt64*)) {
  return S_OK;
}

Z7_COM7F_IMF(CGetSizeArchiveExtractCallback::GetStream(
    UInt32, ISequentialOutStream** out_stream, Int32)) {
  *out_stream = nullptr;
  // A null stream with S_OK gives the extractor nowhere to write.
  return S_OK;
}

Z7_COM7F_IMF(CGetSizeArchiveExtractCallback::PrepareOperation(Int32)) {
  return S_OK;
}

Z7_COM7F_IMF(CGetSizeArchiveExtractCallback::SetOperationResult(Int32)) {
  return S_OK;
}

bool ProbeExtractSize(HMODULE module, HRSRC resource) {
  CMyComPtr<IArchiveOpenCallback> open_callback =
      new CGetSizeArchiveOpenCallback;
  CMyComPtr<IInArchive> archive;
  if (FAILED(OpenResourceArchive(module, resource, open_callback, archive))) {
    DCHECK(false);
    return false;
  }
  CGetSizeArchiveExtractCallback* probe = new CGetSizeArchiveExtractCallback;
  CMyComPtr<IArchiveExtractCallback> callback = probe;
  // A null index list with (UInt32)-1 asks for all items, and the third argument 0 leaves test
  // mode off.
  const HRESULT result =
      archive->Extract(nullptr, static_cast<UInt32>(-1), 0, callback);
  archive->Close();
  // E_FAIL is the abort from SetTotal; anything else means the extraction did not stop at the
  // size.
  if (result != E_FAIL) DCHECK(false);
  // |probe| is still alive here, held by |callback|.
  return probe->size_stored();
}

}  // namespace _7z
