#ifndef SEVENZ_FILE_PATH_CALLBACK_H_
#define SEVENZ_FILE_PATH_CALLBACK_H_

#include <windows.h>

#include <functional>
#include <string>
#include <string_view>

#include "7z/file_path_rules.h"
#include "7z/ifile_path_callback.h"

namespace _7z {

// What a kept file's new copy is called: "<name>.new".
inline constexpr wchar_t kBesideSuffix[] = L".new";

// The placement rules of one extraction, read from the files document.
// Reference-counted like the archive library's objects: it is created with a
// count of 0, the first owner's AddRef takes it to 1 and the last Release
// deletes it. Used on the extracting thread only (NeedCheck remembers
// directories without a lock).
class CFilePathCallback final : public IFilePathCallback {
 public:
  CFilePathCallback() = default;
  CFilePathCallback(const CFilePathCallback&) = delete;
  CFilePathCallback& operator=(const CFilePathCallback&) = delete;

  // Reads the files document's text |files_document| (this executable's
  // resource) and expands its placeholders: "$appdata$", "$localappdata$"
  // and "$common$" from the user's shell folders, "$temppath$" from the
  // setup property "LumoSetupTempPath", "$intallpath$" from "InstallPath"
  // (an unreadable one is an assertion failure and expands to nothing).
  // E_FAIL when the document cannot be parsed.
  HRESULT Init(std::string_view files_document);

  // A destination for which |beside| answers true is not overwritten: the
  // item goes beside it under the same name with kBesideSuffix (an
  // upgrade keeps a data file the user changed and writes the new copy
  // next to it).
  void WriteBesideWhen(std::function<bool(const std::wstring&)> beside);

  // IUnknown.
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override;
  ULONG STDMETHODCALLTYPE AddRef() override;
  ULONG STDMETHODCALLTYPE Release() override;

  // IFilePathCallback.
  HRESULT STDMETHODCALLTYPE GetExtractPath(const wchar_t* item_path,
                                           std::wstring* extract_path) override;
  HRESULT STDMETHODCALLTYPE NeedCompareVersion(const wchar_t* path,
                                               bool* result) override;
  HRESULT STDMETHODCALLTYPE IsPermanent(const wchar_t* path,
                                        bool* result) override;
  HRESULT STDMETHODCALLTYPE IsIgnoreError(const wchar_t* path,
                                          bool* result) override;
  HRESULT STDMETHODCALLTYPE NeedCheck(const wchar_t* path,
                                      bool* result) override;

 private:
  ~CFilePathCallback() = default;

  LONG ref_count_ = 0;
  FilePathRules rules_;
  std::function<bool(const std::wstring&)> beside_;
};

}  // namespace _7z

#endif  // SEVENZ_FILE_PATH_CALLBACK_H_
