#ifndef SEVENZ_ARCHIVE_EXTRACT_CALLBACK_H_
#define SEVENZ_ARCHIVE_EXTRACT_CALLBACK_H_

#include <Orvane7z.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "7z/file_replacement.h"
#include "7z/file_write_behind.h"
#include "7z/ifile_path_callback.h"
#include "7zip/CPP/7zip/ICoder.h"
#include "7zip/CPP/Common/MyCom.h"
#include "base/sha256.h"

namespace file_security {
class AccessRightApi;
}

namespace _7z {

class CExtractCallbackConsole;
class COutFileStream;

// Places the items of the product's archive: asks the placement rules where
// each goes, creates its folder and opens the target, walking a recovery
// ladder when the target is protected or in use (repair the rights, move
// the old file aside, or write beside it and replace it at the next
// reboot). Under version-rule paths an installed executable or library is
// replaced only by a higher file version. Every item placed is reported to
// the console, which keeps the uninstall record; every program file placed
// gets its digest in the run's store (util/extracted_files), taken from the
// bytes the decoder handed over.
//
// A new file of at most kWrittenBehindBytes is created here, in order, and
// its content written and the file closed behind, on another thread
// (FileWriteBehind); FinishExtraction waits for that. A file written behind
// that fails is named as a failed write by the next item or at the end.
//
// One extraction on one thread; takes no locks beyond the write-behind's.
// A failing HRESULT from any operation stops the extraction; where the
// user needs to know why, the console has stored the text.
class CArchiveExtractCallback final : public IArchiveExtractCallback,
                                      public ICompressProgressInfo,
                                      public CMyUnknownImp {
  Z7_COM_UNKNOWN_IMP_2(IArchiveExtractCallback, ICompressProgressInfo)

 public:
  // |access_api| measures and repairs rights; it must outlive the callback.
  explicit CArchiveExtractCallback(file_security::AccessRightApi* access_api);
  // A file still open here was cut off by an aborted extraction: it is
  // deleted rather than left looking complete.
  ~CArchiveExtractCallback();

  void Init(IInArchive* archive, CExtractCallbackConsole* console,
            IFilePathCallback* rules);

  // SetTotal and SetCompleted go to the console.
  Z7_IFACE_COM7_IMP(IProgress)
  Z7_IFACE_COM7_IMP(IArchiveExtractCallback)
  // The decoder reports the same progress through SetCompleted too, so the
  // ratio is taken and not passed on.
  Z7_IFACE_COM7_IMP(ICompressProgressInfo)

  // At the end of the extraction, which returned |result|: waits until the
  // files written behind are complete. The result, or the failure of a file
  // written behind when there was none before. After an extraction that
  // stopped while an item was being written (a failed write: a full disk, a
  // drive gone), or behind, names the file in the log and in the user's
  // text, which would otherwise be the general failure.
  HRESULT FinishExtraction(HRESULT result);

  // Sum of the sizes of the items settled so far.
  uint64_t extracted_size() const { return extracted_size_; }

 private:
  static constexpr size_t kWrittenBehindBytes = 256 * 1024;

  HRESULT ReadItem(uint32_t index);
  // A file written behind that failed: reported as such (once) and the
  // failure; S_OK while there is none.
  HRESULT CheckWrittenBehind();
  HRESULT ReportWrittenBehindFailure(const FileWriteBehind::Failure& failure);
  // Hands the folders an item's placement made to the console, but for
  // those below a permanent path.
  void RecordCreatedFolders(const std::vector<std::wstring>& folders);
  HRESULT OpenDestination(ISequentialOutStream** out_stream);
  // The recovery ladder, entered when the destination cannot be created.
  HRESULT RecoverDestination(ISequentialOutStream** out_stream);
  HRESULT RecoverExistingFile(bool* opened);
  HRESULT RecoverMissingFile(bool* opened);
  HRESULT MoveAsideAndReopen(bool* opened);
  HRESULT OpenTempOutput(ISequentialOutStream** out_stream);

  bool CreateOutput(const std::wstring& path);
  HRESULT HandOutStream(ISequentialOutStream** out_stream);
  HRESULT CloseOutput();
  // The console's MessageError with |path|, then its ReportError.
  HRESULT ReportWithMessage(const std::wstring& path, int error_type);
  // The console's ReportError alone; E_FAIL when that returns S_OK.
  HRESULT Report(const std::wstring& path, int error_type);
  bool AdjustAccessRight(const std::wstring& path, int* code);

  void RecordDigest(Placement placement, const base::Sha256Digest& decoded);
  void DeleteCopyBeside();
  HRESULT CheckAccessMasks(const std::wstring& path);
  HRESULT FailDamagedItem(int32_t result);
  const std::wstring& WrittenPath() const;
  void ClearItemModes();

  file_security::AccessRightApi* access_api_;
  CMyComPtr<IInArchive> archive_;
  CExtractCallbackConsole* console_ = nullptr;
  CMyComPtr<IProgress> console_ref_;
  CMyComPtr<IFilePathCallback> rules_;

  uint32_t index_ = 0;
  std::wstring item_path_;
  bool is_directory_ = false;
  uint64_t size_ = 0;
  bool size_defined_ = false;

  std::wstring destination_;
  // The folder the last file placed went into, there and journaled.
  std::wstring ensured_folder_;
  COutFileStream* out_file_ = nullptr;
  CMyComPtr<ISequentialOutStream> out_stream_;
  // The decoder holds the output stream of the current item.
  bool writing_ = false;

  std::wstring compare_temp_path_;
  bool compare_mode_ = false;
  std::wstring temp_output_path_;
  bool temp_output_mode_ = false;
  bool extract_mode_ = false;
  // The item could not be written but its path allows that: nothing is
  // placed or recorded for it.
  bool skipped_ = false;
  // What the rules answered when the destination was opened.
  std::optional<bool> need_check_;

  uint64_t extracted_size_ = 0;

  FileWriteBehind write_behind_;
  bool write_behind_reported_ = false;
};

}  // namespace _7z

#endif  // SEVENZ_ARCHIVE_EXTRACT_CALLBACK_H_
