/*
 * One owning wrapper shared by several handle kinds. A Traits struct supplies each kind's empty
 * value, its validity test and its close call. Ownership moves with Take() and the move
 * operations, and Close() or destruction releases a valid handle exactly once.
 */
#ifndef BASE_SCOPED_HANDLE_WIN_H_
#define BASE_SCOPED_HANDLE_WIN_H_

#include <windows.h>

namespace base {

// Owns a kernel HANDLE. Closing keeps GetLastError() intact, so a failure
// can be logged after the handle has gone out of scope.
template <class Traits>
class GenericScopedHandle {
 public:
  using Handle = typename Traits::Handle;

  GenericScopedHandle() = default;
  explicit GenericScopedHandle(Handle handle) : handle_(handle) {}
  GenericScopedHandle(GenericScopedHandle&& other) noexcept
      : handle_(other.Take()) {}
  // A self-move is harmless: Take() empties this object first, so Set() closes nothing and then
  // stores the same handle again.
  GenericScopedHandle& operator=(GenericScopedHandle&& other) noexcept {
    Set(other.Take());
    return *this;
  }
  GenericScopedHandle(const GenericScopedHandle&) = delete;
  GenericScopedHandle& operator=(const GenericScopedHandle&) = delete;
  ~GenericScopedHandle() { Close(); }

  bool IsValid() const { return Traits::IsValid(handle_); }
  Handle Get() const { return handle_; }
  // Any handle held before is closed before the new one is stored.
  void Set(Handle handle) {
    Close();
    handle_ = handle;
  }
  // Gives up ownership without closing; the caller now has to close what is returned.
  [[nodiscard]] Handle Take() {
    Handle handle = handle_;
    handle_ = Traits::NullHandle();
    return handle;
  }
  void Close() {
    if (Traits::IsValid(handle_)) {
      // The last error is saved and restored around the close, so a failure recorded before the
      // close still reads correctly afterwards.
      const DWORD error = ::GetLastError();
      Traits::Close(handle_);
      ::SetLastError(error);
    }
    handle_ = Traits::NullHandle();
  }

 private:
  Handle handle_ = Traits::NullHandle();
};

// Both null and INVALID_HANDLE_VALUE count as empty, because kernel calls return one or the other
// on failure depending on the call.
struct HandleTraits {
  using Handle = HANDLE;
  static Handle NullHandle() { return nullptr; }
  static bool IsValid(Handle h) {
    return h != nullptr && h != INVALID_HANDLE_VALUE;
  }
  static void Close(Handle h) { ::CloseHandle(h); }
};

using ScopedHandle = GenericScopedHandle<HandleTraits>;

struct RegKeyTraits {
  using Handle = HKEY;
  static Handle NullHandle() { return nullptr; }
  static bool IsValid(Handle h) { return h != nullptr; }
  static void Close(Handle h) { ::RegCloseKey(h); }
};

// An open registry key.
using ScopedRegKey = GenericScopedHandle<RegKeyTraits>;

// FindFirstFile signals failure with INVALID_HANDLE_VALUE, so that is the empty value here and
// null is not tested.
struct FindHandleTraits {
  using Handle = HANDLE;
  static Handle NullHandle() { return INVALID_HANDLE_VALUE; }
  static bool IsValid(Handle h) { return h != INVALID_HANDLE_VALUE; }
  static void Close(Handle h) { ::FindClose(h); }
};

// A directory search from FindFirstFile().
using ScopedFindHandle = GenericScopedHandle<FindHandleTraits>;

struct ServiceHandleTraits {
  using Handle = SC_HANDLE;
  static Handle NullHandle() { return nullptr; }
  static bool IsValid(Handle h) { return h != nullptr; }
  static void Close(Handle h) { ::CloseServiceHandle(h); }
};

// A service control manager or service handle.
using ScopedServiceHandle = GenericScopedHandle<ServiceHandleTraits>;

}  // namespace base

#endif  // BASE_SCOPED_HANDLE_WIN_H_
