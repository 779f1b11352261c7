#include "base/scoped_com_apartment.h"

#include <objbase.h>

namespace base {

ScopedComApartment::ScopedComApartment(Mode mode)
    : hr_(mode == Mode::kApartmentThreaded
              ? ::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)
              : ::CoInitialize(nullptr)) {}

ScopedComApartment::~ScopedComApartment() {
  if (SUCCEEDED(hr_)) ::CoUninitialize();
}

}  // namespace base
