// What the installation left, read the way other programs read it:
//   install_probe com <server file path>   the path the server's object
//                                           reports, created by class id
//   install_probe link <.lnk path>          the link's target
// Prints one UTF-8 line; exit code 0, or 1 with the reason.

#include <windows.h>
#include <oleauto.h>
#include <shlobj.h>

#include <cstdio>
#include <string>

#include "base/scoped_com_ptr_win.h"
#include "base/utf_string_conversions.h"
#include "sample_product/sample_class.h"

namespace {

int Fail(const char* what, HRESULT hr) {
  std::printf("%s failed, hr = 0x%08lx\n", what, static_cast<unsigned long>(hr));
  return 1;
}

int ProbeServer(const std::wstring& path) {
  const size_t slash = path.find_last_of(L'\\');
  const CLSID id = sample::ClassIdForServer(path.substr(slash + 1).c_str());
  const bool dll = path.size() > 4 && _wcsicmp(path.c_str() + path.size() - 4, L".dll") == 0;
  base::ScopedComPtr<IDispatch> object;
  HRESULT hr = ::CoCreateInstance(id, nullptr,
                                  dll ? CLSCTX_INPROC_SERVER : CLSCTX_LOCAL_SERVER,
                                  IID_IDispatch, object.ReceiveVoid());
  if (FAILED(hr)) return Fail("CoCreateInstance", hr);
  DISPPARAMS none = {};
  VARIANT result;
  ::VariantInit(&result);
  hr = object->Invoke(sample::kServerPathDispId, IID_NULL, LOCALE_USER_DEFAULT,
                      DISPATCH_PROPERTYGET, &none, &result, nullptr, nullptr);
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
  if (SUCCEEDED(hr)) hr = link.QueryInto(&file, IID_IPersistFile);
  if (SUCCEEDED(hr)) hr = file->Load(path.c_str(), STGM_READ);
  if (FAILED(hr)) return Fail("load link", hr);
  // The item id list, as the shell resolves the link (Wine keeps the plain
  // path in the ANSI code page only).
  LPITEMIDLIST ids = nullptr;
  wchar_t target[MAX_PATH] = {};
  if (FAILED(hr = link->GetIDList(&ids)) || !ids) return Fail("GetIDList", hr);
  const BOOL resolved = ::SHGetPathFromIDListW(ids, target);
  ::CoTaskMemFree(ids);
  if (!resolved) return Fail("SHGetPathFromIDList", E_FAIL);
  std::printf("%s\n", base::WideToUTF8(target).c_str());
  return 0;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc != 3) return Fail("usage: install_probe com|link path", E_INVALIDARG);
  if (FAILED(::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)))
    return Fail("CoInitializeEx", E_FAIL);
  const std::wstring mode = argv[1];
  const int code = mode == L"com" ? ProbeServer(argv[2]) : ProbeLink(argv[2]);
  ::CoUninitialize();
  return code;
}
