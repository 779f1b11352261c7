/*
 * Asks the platform trust service whether a file's Authenticode signature holds, with wintrust.dll
 * loaded from the system folder. It returns the service's raw verdict unchanged.
 */
#include "base/file_trust_win.h"

#include <windows.h>
#include <softpub.h>
#include <wintrust.h>

#include "base/system_library_win.h"

namespace base {

long VerifyFileTrust(const std::wstring& file) {
  const SystemLibrary wintrust(L"wintrust.dll");
  auto* verify_trust = wintrust.Find<decltype(::WinVerifyTrust)>("WinVerifyTrust");
  if (!verify_trust) return TRUST_E_SYSTEM_ERROR;
  WINTRUST_FILE_INFO file_info = {};
  file_info.cbStruct = sizeof(file_info);
  file_info.pcwszFilePath = file.c_str();
  WINTRUST_DATA data = {};
  data.cbStruct = sizeof(data);
  data.dwUIChoice = WTD_UI_NONE;
  data.fdwRevocationChecks = WTD_REVOKE_NONE;
  data.dwUnionChoice = WTD_CHOICE_FILE;
  data.pFile = &file_info;
  data.dwStateAction = WTD_STATEACTION_VERIFY;
  GUID action = WINTRUST_ACTION_GENERIC_VERIFY_V2;
  const LONG verdict = verify_trust(
      static_cast<HWND>(INVALID_HANDLE_VALUE), &action, &data);
  // The verify call leaves state behind in |data|. A second call with the close action releases
  // it, and that call's result is ignored so the first verdict stands.
  data.dwStateAction = WTD_STATEACTION_CLOSE;
  verify_trust(static_cast<HWND>(INVALID_HANDLE_VALUE), &action, &data);
  return verdict;
}

}  // namespace base
