/*
 * Adds a program to, or takes it off, the authorised applications of the Windows Firewall's
 * current profile. Each public call enters a COM apartment for its own duration and walks manager,
 * local policy and current profile down to the application list, keyed by image path. Adding first
 * looks for an enabled entry with that path; otherwise it builds a new entry with the path and
 * name and adds it. Failures fetching the list, building the entry or adding or removing it are
 * logged once with their HRESULT; nothing is returned.
 */
#include "util/firewall/firewall_helper.h"

#include <windows.h>
#include <netfw.h>
#include <oleauto.h>

#include "base/logging.h"
#include "base/scoped_bstr_win.h"
#include "base/scoped_com_apartment.h"
#include "base/scoped_com_ptr_win.h"
#include "base/utf_string_conversions.h"

namespace firewall {

namespace {

// {304CE942-6E39-40D8-943A-B913C40C9CD4}
constexpr CLSID kClsidNetFwMgr = {
    0x304ce942, 0x6e39, 0x40d8, {0x94, 0x3a, 0xb9, 0x13, 0xc4, 0x0c, 0x9c, 0xd4}};
// {EC9846B3-2762-4A6B-A214-6ACB603462D2}
constexpr CLSID kClsidNetFwAuthorizedApplication = {
    0xec9846b3, 0x2762, 0x4a6b, {0xa2, 0x14, 0x6a, 0xcb, 0x60, 0x34, 0x62, 0xd2}};

// NetFwMgr -> local policy -> current profile -> authorised applications.
HRESULT GetAuthorizedApplications(
    base::ScopedComPtr<INetFwAuthorizedApplications>* apps) {
  base::ScopedComPtr<INetFwMgr> manager;
  HRESULT hr = ::CoCreateInstance(kClsidNetFwMgr, nullptr, CLSCTX_INPROC_SERVER,
                                  __uuidof(INetFwMgr), manager.ReceiveVoid());
  if (FAILED(hr))
    return hr;
  base::ScopedComPtr<INetFwPolicy> policy;
  if (FAILED(hr = manager->get_LocalPolicy(policy.Receive())))
    return hr;
  base::ScopedComPtr<INetFwProfile> profile;
  if (FAILED(hr = policy->get_CurrentProfile(profile.Receive())))
    return hr;
  // |apps| is written only when every earlier step succeeded.
  return profile->get_AuthorizedApplications(apps->Receive());
}

bool IsListedAndEnabled(INetFwAuthorizedApplications* apps, BSTR path) {
  base::ScopedComPtr<INetFwAuthorizedApplication> existing;
  VARIANT_BOOL enabled = VARIANT_FALSE;
  // Item fails for a path that is not listed, which short-circuits to false; a listed but disabled
  // entry also gives false, so a new one is added.
  return SUCCEEDED(apps->Item(path, existing.Receive())) && existing &&
         SUCCEEDED(existing->get_Enabled(&enabled)) && enabled == VARIANT_TRUE;
}

}  // namespace

void AuthorizeApplication(const std::wstring& image_path,
                          const std::wstring& name) {
  if (image_path.empty() || name.empty())
    return;
  // Declared before the COM pointers, so those release their objects before the apartment ends.
  base::ScopedComApartment apartment(
      base::ScopedComApartment::Mode::kApartmentThreadedNoOle1Dde);

  base::ScopedComPtr<INetFwAuthorizedApplications> apps;
  HRESULT hr = GetAuthorizedApplications(&apps);
  if (FAILED(hr)) {
    LOG(ERROR) << "firewall authorised applications unavailable, ErrorID = "
               << std::hex << hr;
    return;
  }
  const base::ScopedBstr path(image_path);
  if (IsListedAndEnabled(apps.Get(), path.Get()))
    return;

  base::ScopedComPtr<INetFwAuthorizedApplication> app;
  hr = ::CoCreateInstance(kClsidNetFwAuthorizedApplication, nullptr,
                          CLSCTX_INPROC_SERVER, __uuidof(INetFwAuthorizedApplication),
                          app.ReceiveVoid());
  const base::ScopedBstr bstr_name(name);
  // Each step runs only if all before it succeeded, so the HRESULT logged is that of the first
  // step that failed.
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

void RemoveApplication(const std::wstring& image_path,
                       const std::wstring& name) {
  if (image_path.empty() || name.empty())
    return;
  base::ScopedComApartment apartment(
      base::ScopedComApartment::Mode::kApartmentThreadedNoOle1Dde);

  base::ScopedComPtr<INetFwAuthorizedApplications> apps;
  HRESULT hr = GetAuthorizedApplications(&apps);
  if (SUCCEEDED(hr)) {
    const base::ScopedBstr path(image_path);
    // Remove identifies the entry by path alone.
    hr = apps->Remove(path.Get());
  }
  // Nothing depends on the removal: an entry that was never there is the
  // usual case on a first installation.
  if (FAILED(hr)) {
    LOG(WARNING) << "remove " << base::WideToUTF8(image_path) << " ("
                 << base::WideToUTF8(name)
                 << ") from the firewall failed, ErrorID = " << std::hex << hr;
  }
}

}  // namespace firewall
