#ifndef BASE_SCOPED_COM_APARTMENT_H_
#define BASE_SCOPED_COM_APARTMENT_H_

#include <cstdint>

namespace base {

// Enters a single-threaded COM apartment on the calling thread for the
// object's lifetime and leaves it only if entering succeeded (a failed or
// mismatched CoInitialize must not be balanced). Elsewhere than Windows
// there is no COM and the object does nothing but report success.
class ScopedComApartment {
 public:
  enum class Mode {
    kApartmentThreaded,  // CoInitializeEx(NULL, COINIT_APARTMENTTHREADED)
    // The same without OLE 1.0 DDE, for shell and system-service objects.
    kApartmentThreadedNoOle1Dde,
    kDefault,            // CoInitialize(NULL)
  };

  explicit ScopedComApartment(Mode mode);
  ~ScopedComApartment();
  ScopedComApartment(const ScopedComApartment&) = delete;
  ScopedComApartment& operator=(const ScopedComApartment&) = delete;

  int32_t hr() const { return hr_; }
  bool Succeeded() const { return hr_ >= 0; }

 private:
  int32_t hr_;
};

}  // namespace base

#endif  // BASE_SCOPED_COM_APARTMENT_H_
