/*
 * Intrusive reference counting: a class derives from RefCountedThreadSafe of itself, and
 * scoped_refptr adds a reference when it takes a pointer and drops one when it lets go. The count
 * starts at 0, so MakeRefCounted's new object reaches 1 only once wrapped; the Release that takes
 * it from 1 to 0 deletes it as T.
 */
#ifndef BASE_REF_COUNTED_H_
#define BASE_REF_COUNTED_H_

#include <atomic>
#include <cstddef>
#include <utility>

namespace base {

// Intrusive, interlocked reference count. The object deletes itself through
// its (virtual or most-derived) destructor when the last reference goes.
template <class T>
class RefCountedThreadSafe {
 public:
  RefCountedThreadSafe(const RefCountedThreadSafe&) = delete;
  RefCountedThreadSafe& operator=(const RefCountedThreadSafe&) = delete;

  // Relaxed is enough: a new reference is made only from one already held, which keeps the object
  // alive meanwhile.
  void AddRef() const { count_.fetch_add(1, std::memory_order_relaxed); }
  void Release() const {
    // fetch_sub returns the count before the decrement, so 1 means the last reference; acq_rel
    // makes other threads' earlier writes visible to the deleting thread.
    if (count_.fetch_sub(1, std::memory_order_acq_rel) == 1)
      delete static_cast<const T*>(this);
  }

 protected:
  RefCountedThreadSafe() = default;
  ~RefCountedThreadSafe() = default;

 private:
  mutable std::atomic<int> count_{0};
};

template <class T>
class scoped_refptr {
 public:
  scoped_refptr() = default;
  scoped_refptr(std::nullptr_t) {}
  scoped_refptr(T* p) : ptr_(p) {
    if (ptr_) ptr_->AddRef();
  }
  scoped_refptr(const scoped_refptr& other) : scoped_refptr(other.ptr_) {}
  template <class U>
  scoped_refptr(const scoped_refptr<U>& other) : scoped_refptr(other.get()) {}
  scoped_refptr(scoped_refptr&& other) noexcept : ptr_(other.ptr_) {
    other.ptr_ = nullptr;
  }
  ~scoped_refptr() {
    if (ptr_) ptr_->Release();
  }
  // By value, one function serves copy and move; the old pointer is released when |other| dies
  // after the swap, so self-assignment keeps the object alive.
  scoped_refptr& operator=(scoped_refptr other) noexcept {
    std::swap(ptr_, other.ptr_);
    return *this;
  }

  T* get() const { return ptr_; }
  T* operator->() const { return ptr_; }
  T& operator*() const { return *ptr_; }
  explicit operator bool() const { return ptr_ != nullptr; }
  void reset() { scoped_refptr().swap(*this); }
  void swap(scoped_refptr& other) noexcept { std::swap(ptr_, other.ptr_); }

  friend bool operator==(const scoped_refptr& a, const scoped_refptr& b) {
    return a.ptr_ == b.ptr_;
  }

 private:
  T* ptr_ = nullptr;
};

template <class T, class... Args>
scoped_refptr<T> MakeRefCounted(Args&&... args) {
  return scoped_refptr<T>(new T(std::forward<Args>(args)...));
}

}  // namespace base

#endif  // BASE_REF_COUNTED_H_
