/*
 * Enters COM on the calling thread with the threading flags chosen by Mode and leaves it in the
 * destructor. It leaves only when entering succeeded, S_FALSE included, so that calls stay
 * balanced.
 */
#include "base/scoped_com_apartment.h"

#include <objbase.h>

namespace base {

namespace {

HRESULT Enter(ScopedComApartment::Mode mode) {
  switch (mode) {
    case ScopedComApartment::Mode::kApartmentThreaded:
      return ::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    case ScopedComApartment::Mode::kApartmentThreadedNoOle1Dde:
      return ::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED |
                                           COINIT_DISABLE_OLE1DDE);
    case ScopedComApartment::Mode::kDefault:
      break;
  }
  // kDefault, and any Mode value outside the enum, ends here.
  return ::CoInitialize(nullptr);
}

}  // namespace

ScopedComApartment::ScopedComApartment(Mode mode) : hr_(Enter(mode)) {}

ScopedComApartment::~ScopedComApartment() {
  // SUCCEEDED counts S_FALSE (COM already entered on this thread), which also needs its own
  // CoUninitialize; a failure such as RPC_E_CHANGED_MODE is never balanced.
  if (SUCCEEDED(hr_)) ::CoUninitialize();
}

}  // namespace base
