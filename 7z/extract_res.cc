/*
 * Extracts a resource's archive to a folder: it opens the archive in the module's resource,
 * extracts every item through CResArchiveExtractCallback, closes it, and reduces the outcome to a
 * boolean, logging any failing extraction HRESULT.
 */
#include "7z/extract_res.h"

#include "7z/res_archive_extract_callback.h"
#include "7z/resource_archive.h"
#include "base/logging.h"

namespace _7z {

bool ExtractRes(HMODULE module, HRSRC resource,
                const std::wstring& output_directory) {
  CMyComPtr<IArchiveOpenCallback> open_callback =
      new CSilentArchiveOpenCallback;
  CMyComPtr<IInArchive> archive;
  // An open failure returns false without a log line here.
  if (FAILED(OpenResourceArchive(module, resource, open_callback, archive)))
    return false;
  CMyComPtr<IArchiveExtractCallback> extract_callback =
      new CResArchiveExtractCallback(archive, output_directory);
  const HRESULT result =
      archive->Extract(nullptr, static_cast<UInt32>(-1), 0, extract_callback);
  archive->Close();
  if (result != S_OK) {
    LOG(ERROR) << "decompress res archive fail error code:0x" << std::hex
               << static_cast<unsigned long>(result);
    return false;
  }
  return true;
}

}  // namespace _7z
