#ifndef BASE_SCOPED_COM_PTR_WIN_H_
#define BASE_SCOPED_COM_PTR_WIN_H_

#include <unknwn.h>

namespace base {

// Owns one reference to a COM interface and releases it when it goes.
// Move-only; Receive() hands the slot to a creating call.
template <class Interface>
class ScopedComPtr {
 public:
  ScopedComPtr() = default;
  ScopedComPtr(const ScopedComPtr&) = delete;
  ScopedComPtr& operator=(const ScopedComPtr&) = delete;
  ScopedComPtr(ScopedComPtr&& other) noexcept : ptr_(other.ptr_) { other.ptr_ = nullptr; }
  ~ScopedComPtr() { Reset(); }

  Interface* Get() const { return ptr_; }
  Interface* operator->() const { return ptr_; }
  explicit operator bool() const { return ptr_ != nullptr; }

  // Releases what is held and returns the empty slot.
  Interface** Receive() {
    Reset();
    return &ptr_;
  }
  void** ReceiveVoid() { return reinterpret_cast<void**>(Receive()); }

  // QueryInterface into |other|.
  template <class Other>
  HRESULT QueryInto(ScopedComPtr<Other>* other, REFIID iid) const {
    return ptr_ ? ptr_->QueryInterface(iid, other->ReceiveVoid()) : E_POINTER;
  }

  void Reset() {
    if (ptr_) ptr_->Release();
    ptr_ = nullptr;
  }

 private:
  Interface* ptr_ = nullptr;
};

}  // namespace base

#endif  // BASE_SCOPED_COM_PTR_WIN_H_
