/*
 * Implements the COM class that both the DLL server and the EXE server expose. It holds a class
 * factory that makes dispatch objects reporting the server's path, a class id derived from the
 * server's file name, and the server's registry entries under HKCR. Every object and every
 * LockServer(TRUE) adds to one module-wide live count, which ServerInUse reads. When that count
 * drops to zero, the callback given to the latest NewClassFactory runs. The factory itself is not
 * counted, so holding the factory alone keeps nothing in use.
 */
#include "sample_product/sample_class.h"

#include <shlwapi.h>

#include "sample_product/marker.h"

namespace sample {
namespace {

LONG g_live = 0;  // objects and server locks of this module
// Set by NewClassFactory; the in-process module passes null and unloads through DllCanUnloadNow
// instead.
void (*g_on_last_release)() = nullptr;

void AddLive() { ::InterlockedIncrement(&g_live); }
void ReleaseLive() {
  // Only the decrement that reaches zero calls back, so the callback runs once each time the count
  // empties.
  if (::InterlockedDecrement(&g_live) == 0 && g_on_last_release) g_on_last_release();
}

class ServerObject : public IDispatch {
 public:
  // The path is copied, truncated to kPathSize, so the object does not depend on the caller's
  // buffer; each object counts as live from the moment it is constructed.
  explicit ServerObject(const wchar_t* path) { ::lstrcpynW(path_, path, kPathSize); AddLive(); }

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
    if (iid == IID_IUnknown || iid == IID_IDispatch) {
      *out = static_cast<IDispatch*>(this);
      AddRef();
      return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return ::InterlockedIncrement(&refs_); }
  ULONG STDMETHODCALLTYPE Release() override {
    const LONG refs = ::InterlockedDecrement(&refs_);
    // The object is deleted before the live count drops, so a callback that ends the server runs
    // only after the object is gone.
    if (refs == 0) {
      delete this;
      ReleaseLive();
    }
    return refs;
  }
  HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override {
    *count = 0;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo**) override {
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID,
                                          DISPID*) override {
    return DISP_E_UNKNOWNNAME;
  }
  HRESULT STDMETHODCALLTYPE Invoke(DISPID id, REFIID, LCID, WORD flags,
                                   DISPPARAMS*, VARIANT* result, EXCEPINFO*,
                                   UINT*) override {
    // Only a property get of kServerPathDispId is answered. GetIDsOfNames knows no names, so
    // callers must use the id directly.
    if (id != kServerPathDispId) return DISP_E_MEMBERNOTFOUND;
    if (!(flags & DISPATCH_PROPERTYGET) || !result) return DISP_E_MEMBERNOTFOUND;
    ::VariantInit(result);
    result->vt = VT_BSTR;
    result->bstrVal = ::SysAllocString(path_);
    // The BSTR belongs to the caller, who frees it along with the VARIANT.
    return result->bstrVal ? S_OK : E_OUTOFMEMORY;
  }

 private:
  ~ServerObject() = default;
  // Starts at 1 for the creator, who must call Release once after handing out its interfaces.
  LONG refs_ = 1;
  wchar_t path_[kPathSize];
};

class Factory : public IClassFactory {
 public:
  explicit Factory(const wchar_t* path) { ::lstrcpynW(path_, path, kPathSize); }

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
    if (iid == IID_IUnknown || iid == IID_IClassFactory) {
      *out = static_cast<IClassFactory*>(this);
      AddRef();
      return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return ::InterlockedIncrement(&refs_); }
  ULONG STDMETHODCALLTYPE Release() override {
    const LONG refs = ::InterlockedDecrement(&refs_);
    if (refs == 0) delete this;
    return refs;
  }
  HRESULT STDMETHODCALLTYPE CreateInstance(IUnknown* outer, REFIID iid,
                                           void** out) override {
    *out = nullptr;
    if (outer) return CLASS_E_NOAGGREGATION;
    ServerObject* object = new ServerObject(path_);
    // The query adds the caller's reference and Release drops the creation one. For an unknown
    // interface the object is freed at once and its live count is returned.
    const HRESULT hr = object->QueryInterface(iid, out);
    object->Release();
    return hr;
  }
  // Locks count the same as objects, so a locked server stays in use even with no objects.
  HRESULT STDMETHODCALLTYPE LockServer(BOOL lock) override {
    if (lock)
      AddLive();
    else
      ReleaseLive();
    return S_OK;
  }

 private:
  ~Factory() = default;
  LONG refs_ = 1;
  wchar_t path_[kPathSize];
};

// "CLSID\{...}" of the server at |path|.
void ClassKey(const wchar_t* path, wchar_t (&key)[64]) {
  const CLSID id = ClassIdForServer(FileName(path));
  wchar_t text[40] = {};
  ::StringFromGUID2(id, text, 40);
  ::lstrcpyW(key, L"CLSID\\");
  ::lstrcatW(key, text);
}

}  // namespace

// The same file name in any letter case gives the same id: "A.dll" and "a.dll" match. The first
// eight bytes of the id are fixed, so sample classes differ only in the hashed bytes.
CLSID ClassIdForServer(const wchar_t* file_name) {
  // FNV-1a of the lower-case name fills the last eight bytes.
  unsigned long long hash = 14695981039346656037ull;
  for (const wchar_t* c = file_name; *c; ++c) {
    wchar_t lower = *c;
    if (lower >= L'A' && lower <= L'Z') lower = static_cast<wchar_t>(lower + 32);
    hash = (hash ^ static_cast<unsigned>(lower)) * 1099511628211ull;
  }
  CLSID id = {0x5c0e7246, 0x0d2b, 0x4a41, {}};
  // The hash's least significant byte goes first into Data4.
  for (int i = 0; i < 8; ++i) id.Data4[i] = static_cast<unsigned char>(hash >> (8 * i));
  return id;
}

// For an EXE server, writes HKCR\CLSID\{id}\LocalServer32 with the quoted path as its default
// value. For a DLL, writes InprocServer32 with the bare path, plus ThreadingModel "Both".
bool RegisterServerClass(const wchar_t* path, bool local_server) {
  wchar_t key[64];
  ClassKey(path, key);
  wchar_t server_key[96];
  ::lstrcpyW(server_key, key);
  ::lstrcatW(server_key, local_server ? L"\\LocalServer32" : L"\\InprocServer32");
  wchar_t data[kPathSize + 2];
  // The quotes keep a path that contains spaces together as one command.
  if (local_server) {
    ::lstrcpyW(data, L"\"");
    ::lstrcatW(data, path);
    ::lstrcatW(data, L"\"");
  } else {
    ::lstrcpyW(data, path);
  }
  HKEY opened = nullptr;
  if (::RegCreateKeyExW(HKEY_CLASSES_ROOT, server_key, 0, nullptr, 0, KEY_SET_VALUE,
                        nullptr, &opened, nullptr) != ERROR_SUCCESS)
    return false;
  LONG result = ::RegSetValueExW(opened, nullptr, 0, REG_SZ,
                                 reinterpret_cast<const BYTE*>(data),
                                 (::lstrlenW(data) + 1) * sizeof(wchar_t));
  if (result == ERROR_SUCCESS && !local_server) {
    static const wchar_t kBoth[] = L"Both";
    // sizeof counts the terminating null, which REG_SZ data includes.
    result = ::RegSetValueExW(opened, L"ThreadingModel", 0, REG_SZ,
                              reinterpret_cast<const BYTE*>(kBoth), sizeof(kBoth));
  }
  ::RegCloseKey(opened);
  return result == ERROR_SUCCESS;
}

bool UnregisterServerClass(const wchar_t* path) {
  wchar_t key[64];
  ClassKey(path, key);
  // Deleting the whole CLSID key removes the entries of either server kind; a missing key counts
  // as unregistered.
  const DWORD result = ::SHDeleteKeyW(HKEY_CLASSES_ROOT, key);
  return result == ERROR_SUCCESS || result == ERROR_FILE_NOT_FOUND;
}

IClassFactory* NewClassFactory(const wchar_t* path, void (*on_last_release)()) {
  // Replaces the callback for the whole module, so the latest call decides what happens when the
  // count reaches zero.
  g_on_last_release = on_last_release;
  return new Factory(path);
}

// The counter is zero before any object exists, so a server that no client has used is not in use.
bool ServerInUse() { return g_live != 0; }

}  // namespace sample
