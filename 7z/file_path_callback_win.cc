/*
 * Serves the extraction's path questions through a reference-counted COM-style object. Init parses
 * the files document and expands each placeholder through ResolvePlaceholder, which reads a shell
 * folder or a setup property. It then hands the result to a FilePathRules, and every query method
 * checks its pointers before delegating to it. GetExtractPath can also send a destination to its
 * ".new" sibling when the WriteBesideWhen predicate asks for it. Until Init succeeds, rules_ is
 * empty and every item is unmapped.
 */
#include "7z/file_path_callback.h"

#include <shlobj.h>

#include <utility>

#include "7z/file_xml_parser.h"
#include "base/logging.h"
#include "base/shell_folder_win.h"
#include "base/utf_string_conversions.h"
#include "setup/setup_context.h"
#include "setup/setup_context_keys.h"

namespace _7z {

namespace {

std::string ShellFolder(int csidl) {
  return base::WideToUTF8(base::ShellFolderPath(csidl));
}

std::string SetupProperty(const char* key) {
  std::wstring value;
  const bool result = setup::SetupContext::GetWString(key, &value);
  // A missing property fails the assertion and expands to an empty string. The mapping then has an
  // empty destination, which GetExtractPath refuses.
  DCHECK(result);
  return result ? base::WideToUTF8(value) : std::string();
}

std::string ResolvePlaceholder(std::string_view placeholder) {
  if (placeholder == kAppDataPlaceholder) return ShellFolder(CSIDL_APPDATA);
  if (placeholder == kLocalAppDataPlaceholder)
    return ShellFolder(CSIDL_LOCAL_APPDATA);
  if (placeholder == kCommonPlaceholder)
    return ShellFolder(CSIDL_PROGRAM_FILES_COMMON);
  if (placeholder == kTempPathPlaceholder)
    return SetupProperty(setup::kLumoSetupTempPathKey);
  if (placeholder == kInstallPathPlaceholder) return SetupProperty(setup::kInstallPathKey);
  // Only the five placeholders that ExpandPlaceholders searches for are passed here; any other
  // value gives an empty folder.
  NOTREACHED();
  return std::string();
}

}  // namespace

HRESULT CFilePathCallback::Init(std::string_view files_document) {
  FilesDocument document;
  // On a parse failure rules_ is left as it was, so a failed first Init leaves every item
  // unmapped.
  if (!ParseFilesDocument(files_document, &document)) return E_FAIL;
  ExpandPlaceholders(&ResolvePlaceholder, &document);
  rules_ = FilePathRules(std::move(document));
  return S_OK;
}

HRESULT CFilePathCallback::QueryInterface(REFIID iid, void** object) {
  if (!object) return E_POINTER;
  // Both interfaces return the same pointer, and each success adds a reference that the caller
  // must Release.
  if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IFilePathCallback)) {
    *object = static_cast<IFilePathCallback*>(this);
    AddRef();
    return S_OK;
  }
  *object = nullptr;
  return E_NOINTERFACE;
}

ULONG CFilePathCallback::AddRef() {
  return static_cast<ULONG>(::InterlockedIncrement(&ref_count_));
}

ULONG CFilePathCallback::Release() {
  const LONG count = ::InterlockedDecrement(&ref_count_);
  // The decrement's own result is returned because ref_count_ no longer exists after delete.
  if (count == 0) delete this;
  return static_cast<ULONG>(count);
}

void CFilePathCallback::WriteBesideWhen(
    std::function<bool(const std::wstring&)> beside) {
  beside_ = std::move(beside);
}

HRESULT CFilePathCallback::GetExtractPath(const wchar_t* item_path,
                                          std::wstring* extract_path) {
  if (!item_path || !extract_path) return E_POINTER;
  if (!rules_.GetExtractPath(item_path, extract_path)) return E_FAIL;
  // The predicate sees the mapped destination, so D:\Prog\Vela\Bin\a.ini becomes
  // D:\Prog\Vela\Bin\a.ini.new, and the original stays untouched.
  if (beside_ && beside_(*extract_path)) {
    LOG(INFO) << base::WideToUTF8(*extract_path)
              << " was changed by the user and stays: the new copy goes beside it";
    *extract_path += kBesideSuffix;
  }
  return S_OK;
}

HRESULT CFilePathCallback::NeedCompareVersion(const wchar_t* path,
                                              bool* result) {
  if (!path || !result) return E_POINTER;
  *result = rules_.NeedCompareVersion(path);
  return S_OK;
}

HRESULT CFilePathCallback::IsPermanent(const wchar_t* path, bool* result) {
  if (!path || !result) return E_POINTER;
  *result = rules_.IsPermanent(path);
  return S_OK;
}

HRESULT CFilePathCallback::IsIgnoreError(const wchar_t* path, bool* result) {
  if (!path || !result) return E_POINTER;
  *result = rules_.IsIgnoreError(path);
  return S_OK;
}

HRESULT CFilePathCallback::NeedCheck(const wchar_t* path, bool* result) {
  if (!path || !result) return E_POINTER;
  *result = rules_.NeedCheck(path);
  return S_OK;
}

}  // namespace _7z
