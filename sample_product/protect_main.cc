// The protection service's switch: "/fp enable" and "/fp disable" store the
// word as the protection marker. Exit code 2 for any other word after /fp.

#include <windows.h>

#include "sample_product/command_line.h"
#include "sample_product/marker.h"

namespace {

constexpr const wchar_t* kStates[] = {L"enable", L"disable"};

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, wchar_t*, int) {
  sample::RecordCommandLine();
  const sample::Arguments arguments;
  for (int i = 0; i + 1 < arguments.size(); ++i) {
    if (!sample::IsSwitch(arguments[i], L"fp")) continue;
    for (const wchar_t* state : kStates) {
      if (::lstrcmpiW(arguments[i + 1], state) == 0)
        return sample::SetMarker(sample::kProtectionKey, L"fp", state) ? 0 : 1;
    }
    return 2;
  }
  return 0;
}
