#ifndef SAMPLE_PRODUCT_SAMPLE_CLASS_H_
#define SAMPLE_PRODUCT_SAMPLE_CLASS_H_

#include <windows.h>
#include <oaidl.h>

// The one COM class each sample COM server serves, so that tests can create
// it after the setup registered the server. Its class id is made from the
// server's file name (each DLL and EXE has its own); the object is an
// IDispatch whose property kServerPathDispId is the full path of the module
// that serves it. The server registers it under HKCR\CLSID\{id}:
// InprocServer32 (DLL, ThreadingModel "Both") or LocalServer32 (EXE).
namespace sample {

inline constexpr DISPID kServerPathDispId = 1;

// The class id of the server file |file_name| (case-insensitive).
CLSID ClassIdForServer(const wchar_t* file_name);

// Adds or removes HKCR\CLSID\{id} of the server at |path|.
bool RegisterServerClass(const wchar_t* path, bool local_server);
bool UnregisterServerClass(const wchar_t* path);

// A new class factory for the objects of the server at |path| (kept by
// the factory); |on_last_release| (may be null) is called when the last
// object or lock of a server process goes.
IClassFactory* NewClassFactory(const wchar_t* path, void (*on_last_release)());

// True while objects or server locks of this module are alive.
bool ServerInUse();

}  // namespace sample

#endif  // SAMPLE_PRODUCT_SAMPLE_CLASS_H_
