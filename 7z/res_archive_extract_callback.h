#ifndef SEVENZ_RES_ARCHIVE_EXTRACT_CALLBACK_H_
#define SEVENZ_RES_ARCHIVE_EXTRACT_CALLBACK_H_

#include <Orvane7z.h>

#include <cstdint>
#include <string>

#include "7zip/CPP/Common/MyCom.h"

namespace _7z {

class COutFileStream;

// Writes every item of an archive below one folder, without rules or
// progress: the setup's own helper components. An item in the way that
// cannot be deleted or created stops the extraction with E_ABORT. Every
// program file written gets its digest in the run's store
// (util/extracted_files), taken from the bytes the decoder handed over.
class CResArchiveExtractCallback final : public IArchiveExtractCallback,
                                         public CMyUnknownImp {
  Z7_COM_UNKNOWN_IMP_1(IArchiveExtractCallback)

 public:
  // |output_directory| need not exist yet; SetTotal creates it.
  CResArchiveExtractCallback(IInArchive* archive,
                             const std::wstring& output_directory);
  // A file still open here was cut off by an aborted extraction and is
  // deleted.
  ~CResArchiveExtractCallback();

  Z7_IFACE_COM7_IMP(IProgress)
  Z7_IFACE_COM7_IMP(IArchiveExtractCallback)

 private:
  HRESULT ReadItem(uint32_t index);
  HRESULT CreateItemDirectory();

  CMyComPtr<IInArchive> archive_;
  std::wstring output_directory_;  // Always ends with a backslash.
  std::wstring item_path_;
  std::wstring full_path_;
  uint32_t attributes_ = 0;
  bool attributes_defined_ = false;
  FILETIME modification_time_ = {};
  bool modification_time_defined_ = false;
  bool is_directory_ = false;
  bool extract_mode_ = false;
  COutFileStream* out_file_ = nullptr;
  CMyComPtr<ISequentialOutStream> out_stream_;
};

}  // namespace _7z

#endif  // SEVENZ_RES_ARCHIVE_EXTRACT_CALLBACK_H_
