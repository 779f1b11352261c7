/*
 * Runs the main extraction: it opens the resource's archive, binds it to the placing callback and
 * the console, extracts by decoding ahead, and lets the callback and then the console turn the
 * outcome into the final result. BeforeOpen runs before the open, so a failed open still counts as
 * an archive attempt; Init can only follow a successful open because it needs the archive.
 */
#include "7z/extract_archive_from_resource.h"

#include "7z/archive_extract_callback.h"
#include "7z/decode_ahead.h"
#include "7z/extract_callback_console.h"
#include "7z/resource_archive.h"
#include "base/logging.h"

namespace _7z {

HRESULT ExtractArchiveFromResource(HMODULE module, HRSRC resource,
                                   CExtractCallbackConsole* console,
                                   IFilePathCallback* rules,
                                   file_security::AccessRightApi* access_api) {
  CArchiveExtractCallback* callback = new CArchiveExtractCallback(access_api);
  CMyComPtr<IArchiveExtractCallback> callback_ref = callback;
  console->BeforeOpen();
  CMyComPtr<IArchiveOpenCallback> open_callback =
      new CSilentArchiveOpenCallback;
  CMyComPtr<IInArchive> archive;
  const HRESULT opened =
      OpenResourceArchive(module, resource, open_callback, archive);
  // A failed open returns before Init and OpenResult, so no uninstall record is named and
  // ExtractResult never runs.
  if (opened != S_OK) {
    LOG(ERROR) << "open archive failed, error code:0x" << std::hex
               << static_cast<unsigned long>(opened);
    return opened;
  }
  callback->Init(archive, console, rules);
  console->OpenResult();
  const HRESULT result =
      callback->FinishExtraction(ExtractDecodingAhead(archive, callback_ref));
  archive->Close();
  return console->ExtractResult(result);
}

}  // namespace _7z
