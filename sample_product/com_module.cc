// A COM module's self-registration: DllRegisterServer adds the module's
// registration marker and its class (sample_class.h), DllUnregisterServer
// removes both.

#include <windows.h>
#include <olectl.h>

#include "sample_product/marker.h"
#include "sample_product/sample_class.h"

namespace {

// Finds this DLL's own path by asking which module holds this function's address; the
// unchanged-refcount flag means there is no handle to free. If the lookup fails, module stays null
// and ModulePath gives the executable's path.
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
  // The marker is set first, then the class with an in-process server entry. The && skips the
  // class when the marker fails, and either failure reports SELFREG_E_CLASS.
  return sample::SetMarker(sample::kRegisteredKey, sample::FileName(path), path) &&
                 sample::RegisterServerClass(path, false)
             ? S_OK
             : SELFREG_E_CLASS;
}

STDAPI DllUnregisterServer() {
  wchar_t path[sample::kPathSize];
  ThisModulePath(path);
  return sample::RemoveMarker(sample::kRegisteredKey, sample::FileName(path)) &&
                 sample::UnregisterServerClass(path)
             ? S_OK
             : SELFREG_E_CLASS;
}

// The module may unload only when no objects or server locks are counted.
STDAPI DllCanUnloadNow() { return sample::ServerInUse() ? S_FALSE : S_OK; }

STDAPI DllGetClassObject(REFCLSID clsid, REFIID iid, void** object) {
  *object = nullptr;
  wchar_t path[sample::kPathSize];
  ThisModulePath(path);
  // The class id is derived from this module's file name, so only the class registered for this
  // file is served.
  if (clsid != sample::ClassIdForServer(sample::FileName(path)))
    return CLASS_E_CLASSNOTAVAILABLE;
  IClassFactory* factory = sample::NewClassFactory(path, nullptr);
  // The factory starts with one reference. The query adds the caller's reference and Release drops
  // the creation one, which leaves the caller as sole owner, or frees the factory when the query
  // fails.
  const HRESULT hr = factory->QueryInterface(iid, object);
  factory->Release();
  return hr;
}
