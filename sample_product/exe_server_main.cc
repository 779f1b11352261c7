// An out-of-process COM server: "/RegServer" adds the executable's
// registration marker and its class (sample_class.h), "/UnregServer"
// removes both; started by COM ("-Embedding") it serves its class until
// the last object goes (or a minute without any passes).

#include <windows.h>

#include "sample_product/command_line.h"
#include "sample_product/marker.h"
#include "sample_product/sample_class.h"

namespace {

// The thread that runs the message loop; QuitServer posts WM_QUIT to it, so releasing the last
// object ends the loop.
DWORD g_main_thread = 0;

void QuitServer() { ::PostThreadMessageW(g_main_thread, WM_QUIT, 0, 0); }

int Serve(const wchar_t* path) {
  g_main_thread = ::GetCurrentThreadId();
  if (FAILED(::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))) return 1;
  IClassFactory* factory = sample::NewClassFactory(path, &QuitServer);
  DWORD cookie = 0;
  const CLSID id = sample::ClassIdForServer(sample::FileName(path));
  // With single-use registration, each client activation gets its own server process.
  HRESULT hr = ::CoRegisterClassObject(id, factory, CLSCTX_LOCAL_SERVER,
                                       REGCLS_SINGLEUSE, &cookie);
  if (SUCCEEDED(hr)) {
    // A timer without a window arrives as WM_TIMER in this thread's queue once a minute. If
    // nothing is live at that point the loop stops, so a start that no client uses ends.
    const UINT_PTR timer = ::SetTimer(nullptr, 0, 60 * 1000, nullptr);
    MSG message;
    while (::GetMessageW(&message, nullptr, 0, 0) > 0) {
      if (message.message == WM_TIMER && !sample::ServerInUse()) break;
      ::DispatchMessageW(&message);
    }
    ::KillTimer(nullptr, timer);
    ::CoRevokeClassObject(cookie);
  }
  factory->Release();
  ::CoUninitialize();
  // Exit code 1 when COM could not start or the class object could not be registered.
  return SUCCEEDED(hr) ? 0 : 1;
}

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, wchar_t*, int) {
  sample::RecordCommandLine();
  wchar_t path[sample::kPathSize];
  sample::ModulePath(nullptr, path);
  const sample::Arguments arguments;
  // The switches are checked in this order, so RegServer wins when several are given; with no
  // known switch the program exits 0 without doing anything.
  if (arguments.HasSwitch(L"RegServer")) {
    return sample::SetMarker(sample::kRegisteredKey, sample::FileName(path), path) &&
                   sample::RegisterServerClass(path, true)
               ? 0
               : 1;
  }
  if (arguments.HasSwitch(L"UnregServer")) {
    return sample::RemoveMarker(sample::kRegisteredKey, sample::FileName(path)) &&
                   sample::UnregisterServerClass(path)
               ? 0
               : 1;
  }
  if (arguments.HasSwitch(L"Embedding")) return Serve(path);
  return 0;
}
