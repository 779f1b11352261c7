#ifndef BASE_SCOPED_BSTR_WIN_H_
#define BASE_SCOPED_BSTR_WIN_H_

#include <oleauto.h>

#include <string>

namespace base {

// A BSTR copied from |text| and freed when the object goes (users link
// oleaut32). Get() is null when the allocation failed.
class ScopedBstr {
 public:
  explicit ScopedBstr(const std::wstring& text)
      : bstr_(::SysAllocStringLen(text.data(), static_cast<UINT>(text.size()))) {}
  ~ScopedBstr() { ::SysFreeString(bstr_); }
  ScopedBstr(const ScopedBstr&) = delete;
  ScopedBstr& operator=(const ScopedBstr&) = delete;
  BSTR Get() const { return bstr_; }

 private:
  BSTR bstr_;
};

}  // namespace base

#endif  // BASE_SCOPED_BSTR_WIN_H_
