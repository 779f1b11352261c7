// What the installation left, read the way other programs read it:
//   install_probe com <server file path>   the path the server's object
//                                           reports, created by class id
//   install_probe link <.lnk path>          the link's target
//   install_probe acl <path>                the access list as the system
//                                           reads it: its SDDL, then
//                                           "protected" or "inherits", then
//                                           the SIDs its entries let write
// Prints UTF-8 lines; exit code 0, or 1 with the reason.

#include <windows.h>
#include <aclapi.h>
#include <oleauto.h>
#include <sddl.h>
#include <shlobj.h>

#include <cstdio>
#include <string>

#include "base/scoped_com_ptr_win.h"
#include "base/utf_string_conversions.h"
#include "sample_product/sample_class.h"

namespace {

// Prints the step and its HRESULT as eight hex digits, and returns exit code 1 for wmain to pass
// on.
int Fail(const char* what, HRESULT hr) {
  std::printf("%s failed, hr = 0x%08lx\n", what, static_cast<unsigned long>(hr));
  return 1;
}

int ProbeServer(const std::wstring& path) {
  // With no backslash, npos + 1 wraps to 0 and the whole path is used as the file name.
  const size_t slash = path.find_last_of(L'\\');
  const CLSID id = sample::ClassIdForServer(path.substr(slash + 1).c_str());
  // A case-insensitive ".dll" suffix selects an in-process server, and anything else a local
  // server. The size check requires at least one character before the suffix.
  const bool dll = path.size() > 4 && _wcsicmp(path.c_str() + path.size() - 4, L".dll") == 0;
  base::ScopedComPtr<IDispatch> object;
  HRESULT hr = ::CoCreateInstance(id, nullptr,
                                  dll ? CLSCTX_INPROC_SERVER : CLSCTX_LOCAL_SERVER,
                                  IID_IDispatch, object.ReceiveVoid());
  if (FAILED(hr)) return Fail("CoCreateInstance", hr);
  DISPPARAMS none = {};
  VARIANT result;
  ::VariantInit(&result);
  // Reads the server-path property by dispatch id with no arguments.
  hr = object->Invoke(sample::kServerPathDispId, IID_NULL, LOCALE_USER_DEFAULT,
                      DISPATCH_PROPERTYGET, &none, &result, nullptr, nullptr);
  // A result that is not a string is also reported as an Invoke failure, with whatever hr came
  // back.
  if (FAILED(hr) || result.vt != VT_BSTR) return Fail("Invoke", hr);
  std::printf("%s\n", base::WideToUTF8(result.bstrVal).c_str());
  ::VariantClear(&result);
  return 0;
}

int ProbeLink(const std::wstring& path) {
  base::ScopedComPtr<IShellLinkW> link;
  base::ScopedComPtr<IPersistFile> file;
  HRESULT hr = ::CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER,
                                  IID_IShellLinkW, link.ReceiveVoid());
  // Each step runs only if the one before it succeeded, so the printed hr is the first failing
  // step's.
  if (SUCCEEDED(hr)) hr = link.QueryInto(&file, IID_IPersistFile);
  if (SUCCEEDED(hr)) hr = file->Load(path.c_str(), STGM_READ);
  if (FAILED(hr)) return Fail("load link", hr);
  // The item id list, as the shell resolves the link (Wine keeps the plain
  // path in the ANSI code page only).
  LPITEMIDLIST ids = nullptr;
  wchar_t target[MAX_PATH] = {};
  // A null list with a success hr is still a failure.
  if (FAILED(hr = link->GetIDList(&ids)) || !ids) return Fail("GetIDList", hr);
  const BOOL resolved = ::SHGetPathFromIDListW(ids, target);
  ::CoTaskMemFree(ids);
  if (!resolved) return Fail("SHGetPathFromIDList", E_FAIL);
  std::printf("%s\n", base::WideToUTF8(target).c_str());
  return 0;
}

int ProbeAccessList(const std::wstring& path) {
  // Any one of these rights is enough for an allow entry to count as a writer.
  constexpr ACCESS_MASK kAnyWrite = FILE_WRITE_DATA | FILE_APPEND_DATA | FILE_WRITE_EA |
                                    FILE_WRITE_ATTRIBUTES | FILE_DELETE_CHILD | DELETE |
                                    WRITE_DAC | WRITE_OWNER | GENERIC_WRITE | GENERIC_ALL;
  PACL dacl = nullptr;
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  const DWORD error = ::GetNamedSecurityInfoW(path.c_str(), SE_FILE_OBJECT,
                                              DACL_SECURITY_INFORMATION, nullptr, nullptr,
                                              &dacl, nullptr, &descriptor);
  // The Win32 error is wrapped as an HRESULT so Fail can print it in the same form.
  if (error != ERROR_SUCCESS) return Fail("GetNamedSecurityInfo", HRESULT_FROM_WIN32(error));
  wchar_t* text = nullptr;
  ::ConvertSecurityDescriptorToStringSecurityDescriptorW(
      descriptor, SDDL_REVISION_1, DACL_SECURITY_INFORMATION, &text, nullptr);
  // If conversion fails, |text| stays null and an empty line is printed in its place.
  std::printf("%s\n", base::WideToUTF8(text ? text : L"").c_str());
  ::LocalFree(text);
  SECURITY_DESCRIPTOR_CONTROL control = 0;
  DWORD revision = 0;
  ::GetSecurityDescriptorControl(descriptor, &control, &revision);
  // SE_DACL_PROTECTED means the list does not take entries from the parent.
  std::printf("%s\n", (control & SE_DACL_PROTECTED) ? "protected" : "inherits");
  std::string writers;
  // A null DACL skips the loop and prints an empty writer list.
  for (DWORD i = 0; dacl && i < dacl->AceCount; ++i) {
    void* ace = nullptr;
    if (!::GetAce(dacl, i, &ace)) continue;
    auto* allowed = static_cast<ACCESS_ALLOWED_ACE*>(ace);
    // Only plain allow entries are read. Deny entries and other types are skipped, so the printed
    // list is not the set of effective writers.
    if (allowed->Header.AceType != ACCESS_ALLOWED_ACE_TYPE || !(allowed->Mask & kAnyWrite))
      continue;
    wchar_t* sid = nullptr;
    // SidStart is where the entry's SID begins.
    if (::ConvertSidToStringSidW(&allowed->SidStart, &sid)) {
      writers += (writers.empty() ? "" : " ") + base::WideToUTF8(sid);
      ::LocalFree(sid);
    }
  }
  std::printf("writers: %s\n", writers.c_str());
  ::LocalFree(descriptor);
  return 0;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  // Both a mode and a path are required.
  if (argc != 3) return Fail("usage: install_probe com|link|acl path", E_INVALIDARG);
  // The shell link and the servers are created in a single-threaded apartment.
  if (FAILED(::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)))
    return Fail("CoInitializeEx", E_FAIL);
  const std::wstring mode = argv[1];
  // Any mode other than "com" or "acl" is treated as "link".
  const int code = mode == L"com"   ? ProbeServer(argv[2])
                   : mode == L"acl" ? ProbeAccessList(argv[2])
                                    : ProbeLink(argv[2]);
  ::CoUninitialize();
  return code;
}
