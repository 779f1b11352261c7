/*
 * Without COM, the apartment only reports success (hr_ of 0).
 */
#include "base/scoped_com_apartment.h"

namespace base {

ScopedComApartment::ScopedComApartment(Mode) : hr_(0) {}
ScopedComApartment::~ScopedComApartment() = default;

}  // namespace base
