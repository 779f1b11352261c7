// A COM module's self-registration: DllRegisterServer adds the module's
// registration marker, DllUnregisterServer removes it. It serves no class.

#include <windows.h>
#include <olectl.h>

#include "sample_product/marker.h"

namespace {

void ThisModulePath(wchar_t (&path)[sample::kPathSize]) {
  HMODULE module = nullptr;
  ::GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS |
                           GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                       reinterpret_cast<const wchar_t*>(&ThisModulePath),
                       &module);
  sample::ModulePath(module, path);
}

}  // namespace

STDAPI DllRegisterServer() {
  wchar_t path[sample::kPathSize];
  ThisModulePath(path);
  return sample::SetMarker(sample::kRegisteredKey, sample::FileName(path), path)
             ? S_OK
             : SELFREG_E_CLASS;
}

STDAPI DllUnregisterServer() {
  wchar_t path[sample::kPathSize];
  ThisModulePath(path);
  return sample::RemoveMarker(sample::kRegisteredKey, sample::FileName(path))
             ? S_OK
             : SELFREG_E_CLASS;
}

STDAPI DllCanUnloadNow() { return S_OK; }

STDAPI DllGetClassObject(REFCLSID, REFIID, void** object) {
  *object = nullptr;
  return CLASS_E_CLASSNOTAVAILABLE;
}
