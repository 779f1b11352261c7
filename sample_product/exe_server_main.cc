// An out-of-process COM server's registration switches: "/RegServer" adds
// the executable's registration marker, "/UnregServer" removes it.

#include <windows.h>

#include "sample_product/command_line.h"
#include "sample_product/marker.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, wchar_t*, int) {
  sample::RecordCommandLine();
  wchar_t path[sample::kPathSize];
  sample::ModulePath(nullptr, path);
  const sample::Arguments arguments;
  if (arguments.HasSwitch(L"RegServer")) {
    return sample::SetMarker(sample::kRegisteredKey, sample::FileName(path),
                             path)
               ? 0
               : 1;
  }
  if (arguments.HasSwitch(L"UnregServer")) {
    return sample::RemoveMarker(sample::kRegisteredKey, sample::FileName(path))
               ? 0
               : 1;
  }
  return 0;
}
