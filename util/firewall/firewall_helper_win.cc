#include "util/firewall/firewall_helper.h"

#include <windows.h>
#include <netfw.h>
#include <oleauto.h>
#include <wrl/client.h>

#include "base/logging.h"
#include "base/scoped_com_apartment.h"
#include "base/utf_string_conversions.h"

namespace firewall {

namespace {

using Microsoft::WRL::ComPtr;

// {304CE942-6E39-40D8-943A-B913C40C9CD4}
constexpr CLSID kClsidNetFwMgr = {
    0x304ce942, 0x6e39, 0x40d8, {0x94, 0x3a, 0xb9, 0x13, 0xc4, 0x0c, 0x9c, 0xd4}};
// {EC9846B3-2762-4A6B-A214-6ACB603462D2}
constexpr CLSID kClsidNetFwAuthorizedApplication = {
    0xec9846b3, 0x2762, 0x4a6b, {0xa2, 0x14, 0x6a, 0xcb, 0x60, 0x34, 0x62, 0xd2}};

// A BSTR owned for one call.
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

HRESULT GetAuthorizedApplications(ComPtr<INetFwAuthorizedApplications>* apps) {
  ComPtr<INetFwMgr> manager;
  HRESULT hr = ::CoCreateInstance(kClsidNetFwMgr, nullptr, CLSCTX_INPROC_SERVER,
                                  IID_PPV_ARGS(&manager));
  if (FAILED(hr))
    return hr;
  ComPtr<INetFwPolicy> policy;
  if (FAILED(hr = manager->get_LocalPolicy(&policy)))
    return hr;
  ComPtr<INetFwProfile> profile;
  if (FAILED(hr = policy->get_CurrentProfile(&profile)))
    return hr;
  return profile->get_AuthorizedApplications(apps->ReleaseAndGetAddressOf());
}

}  // namespace

void AuthorizeApplication(const std::wstring& image_path,
                          const std::wstring& name) {
  if (image_path.empty() || name.empty())
    return;
  base::ScopedComApartment apartment(
      base::ScopedComApartment::Mode::kApartmentThreadedNoOle1Dde);

  ComPtr<INetFwAuthorizedApplications> apps;
  HRESULT hr = GetAuthorizedApplications(&apps);
  if (FAILED(hr)) {
    LOG(ERROR) << "firewall authorised applications unavailable, ErrorID = "
               << std::hex << hr;
    return;
  }
  const ScopedBstr path(image_path);
  ComPtr<INetFwAuthorizedApplication> existing;
  VARIANT_BOOL enabled = VARIANT_FALSE;
  if (SUCCEEDED(apps->Item(path.Get(), &existing)) && existing &&
      SUCCEEDED(existing->get_Enabled(&enabled)) && enabled == VARIANT_TRUE) {
    return;
  }

  ComPtr<INetFwAuthorizedApplication> app;
  hr = ::CoCreateInstance(kClsidNetFwAuthorizedApplication, nullptr,
                          CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&app));
  const ScopedBstr bstr_name(name);
  if (SUCCEEDED(hr))
    hr = app->put_ProcessImageFileName(path.Get());
  if (SUCCEEDED(hr))
    hr = app->put_Name(bstr_name.Get());
  if (SUCCEEDED(hr))
    hr = apps->Add(app.Get());
  if (FAILED(hr)) {
    LOG(ERROR) << "authorise " << base::WideToUTF8(image_path)
               << " in the firewall failed, ErrorID = " << std::hex << hr;
  }
}

}  // namespace firewall
