// A Windows Firewall for the end-to-end tests. Wine's firewall objects
// accept every call and keep nothing, so a test prefix registers this DLL
// in their place (the NetFwMgr and NetFwAuthorizedApplication classes):
// it keeps the current profile's authorised applications in a file,
// %ProgramData%\OrvaneFirewall\authorized.txt, one "<path>\t<name>" line
// each, sorted, which the test reads to see what the setup and the
// uninstaller left. The list is keyed by the path, any case, as the
// firewall's own is; Item of a path not listed fails as it does there.
// Only what the setup calls does anything; the rest answers E_NOTIMPL.
#include <windows.h>
#include <netfw.h>
#include <shlobj.h>

#include <algorithm>
#include <cwctype>
#include <fstream>
#include <map>
#include <string>

namespace {

// {304CE942-6E39-40D8-943A-B913C40C9CD4}
constexpr CLSID kClsidNetFwMgr = {
    0x304ce942, 0x6e39, 0x40d8, {0x94, 0x3a, 0xb9, 0x13, 0xc4, 0x0c, 0x9c, 0xd4}};
// {EC9846B3-2762-4A6B-A214-6ACB603462D2}
constexpr CLSID kClsidNetFwAuthorizedApplication = {
    0xec9846b3, 0x2762, 0x4a6b, {0xa2, 0x14, 0x6a, 0xcb, 0x60, 0x34, 0x62, 0xd2}};

// Counts the live ComObject instances across the DLL. Constructors and destructors keep it
// current, and DllCanUnloadNow answers S_OK only when it is zero. Factory objects are not counted.
LONG g_objects = 0;

// Lowers each character with towlower to form the case-blind key under which the list stores a
// path, so "C:\App\A.EXE" and "c:\app\a.exe" land on one entry.
std::wstring Lower(std::wstring text) {
  for (wchar_t& c : text) c = static_cast<wchar_t>(std::towlower(c));
  return text;
}

// Creates the OrvaneFirewall folder on every call, so that the first write finds it in place. When
// the folder already exists, the CreateDirectoryW failure is ignored.
std::wstring ListPath() {
  wchar_t data[MAX_PATH] = {};
  ::SHGetFolderPathW(nullptr, CSIDL_COMMON_APPDATA, nullptr, SHGFP_TYPE_CURRENT, data);
  const std::wstring folder = std::wstring(data) + L"\\OrvaneFirewall";
  ::CreateDirectoryW(folder.c_str(), nullptr);
  return folder + L"\\authorized.txt";
}

// Asks first for the size including the terminator (length -1), allocates one character less, then
// converts. The terminator goes into the string's own trailing null slot. A failed size query (0)
// yields an empty string.
std::string Utf8(const std::wstring& text) {
  const int size = ::WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, nullptr, 0,
                                         nullptr, nullptr);
  std::string out(size > 0 ? size - 1 : 0, '\0');
  ::WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, out.data(), size, nullptr, nullptr);
  return out;
}

// Mirrors Utf8 in the other direction: size with terminator, allocate one less, convert; a size of
// 0 gives an empty string.
std::wstring Wide(const std::string& text) {
  const int size = ::MultiByteToWideChar(CP_UTF8, 0, text.c_str(), -1, nullptr, 0);
  std::wstring out(size > 0 ? size - 1 : 0, L'\0');
  ::MultiByteToWideChar(CP_UTF8, 0, text.c_str(), -1, out.data(), size);
  return out;
}

// Lower-cased path -> (path as given, name).
using AppList = std::map<std::wstring, std::pair<std::wstring, std::wstring>>;

// One process at a time changes the list: the setup's or the uninstaller's.
HANDLE ListMutex() {
  // The function-local static is created once per process. Its name is shared, so the setup and
  // the uninstaller wait on the same mutex. Add and Remove hold it around their read-modify-write;
  // get_Count and Item read without it.
  static HANDLE mutex = ::CreateMutexW(nullptr, FALSE, L"OrvaneRecordingFirewall");
  return mutex;
}

// Splits each line at its first tab, so a name may contain tabs but a path may not. Lines without
// a tab are skipped, and a later line with the same lowered path overwrites an earlier one. A
// missing file gives an empty list.
AppList ReadList() {
  AppList apps;
  std::ifstream in(ListPath().c_str());
  std::string line;
  while (std::getline(in, line)) {
    const size_t tab = line.find('\t');
    if (tab == std::string::npos) continue;
    const std::wstring path = Wide(line.substr(0, tab));
    apps[Lower(path)] = {path, Wide(line.substr(tab + 1))};
  }
  return apps;
}

// Truncates the file and rewrites every entry. std::map iterates in key order, so the file comes
// out sorted by lowered path, while each line keeps the path as it was given.
void WriteList(const AppList& apps) {
  std::ofstream out(ListPath().c_str(), std::ios::trunc);
  for (const auto& [key, app] : apps) out << Utf8(app.first) << '\t' << Utf8(app.second) << '\n';
}

// IUnknown and IDispatch for |Interface|; IDispatch is not offered.
template <class Interface>
class ComObject : public Interface {
 public:
  // Every COM object built on this template adds to g_objects for as long as it lives.
  ComObject() { ::InterlockedIncrement(&g_objects); }
  virtual ~ComObject() { ::InterlockedDecrement(&g_objects); }

  // The same pointer is returned for IUnknown, IDispatch and the interface itself. A caller
  // holding it as IDispatch therefore reaches the E_NOTIMPL methods below.
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
    if (iid == IID_IUnknown || iid == IID_IDispatch || iid == __uuidof(Interface)) {
      *out = static_cast<Interface*>(this);
      AddRef();
      return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return ::InterlockedIncrement(&refs_); }
  // Deletes the object when the last reference goes, then returns the count, which is zero by
  // then.
  ULONG STDMETHODCALLTYPE Release() override {
    const ULONG left = ::InterlockedDecrement(&refs_);
    if (left == 0) delete this;
    return left;
  }
  HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override {
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*,
                                   EXCEPINFO*, UINT*) override {
    return E_NOTIMPL;
  }

 private:
  // An object starts at one reference, owned by whoever called new. get_AuthorizedApplications and
  // similar getters hand that reference straight to *out, while CreateInstance releases it after
  // QueryInterface.
  LONG refs_ = 1;
};

// Keeps name and path in memory only. Nothing reaches the file until Applications::Add reads them
// through the interface. enabled defaults to true and is never written to the list.
class Application : public ComObject<INetFwAuthorizedApplication> {
 public:
  std::wstring name;
  std::wstring path;
  bool enabled = true;

  HRESULT STDMETHODCALLTYPE get_Name(BSTR* out) override {
    *out = ::SysAllocString(name.c_str());
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE put_Name(BSTR value) override {
    name = value ? value : L"";
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_ProcessImageFileName(BSTR* out) override {
    *out = ::SysAllocString(path.c_str());
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE put_ProcessImageFileName(BSTR value) override {
    path = value ? value : L"";
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_IpVersion(NET_FW_IP_VERSION*) override { return E_NOTIMPL; }
  // Setters for IP version, scope and remote addresses accept the value and drop it, so that the
  // caller's sequence of calls succeeds.
  HRESULT STDMETHODCALLTYPE put_IpVersion(NET_FW_IP_VERSION) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE get_Scope(NET_FW_SCOPE*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE put_Scope(NET_FW_SCOPE) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE get_RemoteAddresses(BSTR*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE put_RemoteAddresses(BSTR) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE get_Enabled(VARIANT_BOOL* out) override {
    *out = enabled ? VARIANT_TRUE : VARIANT_FALSE;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE put_Enabled(VARIANT_BOOL value) override {
    enabled = value != VARIANT_FALSE;
    return S_OK;
  }
};

class Applications : public ComObject<INetFwAuthorizedApplications> {
 public:
  HRESULT STDMETHODCALLTYPE get_Count(LONG* count) override {
    *count = static_cast<LONG>(ReadList().size());
    return S_OK;
  }
  // Reads path and name through the interface, so any implementation can be added. An empty path
  // or name returns E_INVALIDARG without touching the file. Adding "C:\A.exe" and then "c:\a.EXE"
  // leaves one line, "c:\a.EXE<tab>name", because the newest spelling replaces the old.
  HRESULT STDMETHODCALLTYPE Add(INetFwAuthorizedApplication* app) override {
    if (!app) return E_POINTER;
    BSTR path = nullptr;
    BSTR name = nullptr;
    app->get_ProcessImageFileName(&path);
    app->get_Name(&name);
    const std::wstring image = path ? path : L"";
    const std::wstring label = name ? name : L"";
    ::SysFreeString(path);
    ::SysFreeString(name);
    if (image.empty() || label.empty()) return E_INVALIDARG;
    ::WaitForSingleObject(ListMutex(), INFINITE);
    AppList apps = ReadList();
    apps[Lower(image)] = {image, label};
    WriteList(apps);
    ::ReleaseMutex(ListMutex());
    return S_OK;
  }
  // Rewrites the file even when nothing was erased. A null or unlisted path yields
  // HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND), and the lookup is case-blind through Lower.
  HRESULT STDMETHODCALLTYPE Remove(BSTR path) override {
    ::WaitForSingleObject(ListMutex(), INFINITE);
    AppList apps = ReadList();
    const bool found = path && apps.erase(Lower(path)) > 0;
    WriteList(apps);
    ::ReleaseMutex(ListMutex());
    return found ? S_OK : HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND);
  }
  // Returns a new Application that copies the entry. Changing its name or path later does not
  // alter the list unless it is passed to Add again.
  HRESULT STDMETHODCALLTYPE Item(BSTR path, INetFwAuthorizedApplication** out) override {
    *out = nullptr;
    const AppList apps = ReadList();
    const auto found = path ? apps.find(Lower(path)) : apps.end();
    if (found == apps.end()) return HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND);
    auto* app = new Application;
    app->path = found->second.first;
    app->name = found->second.second;
    *out = app;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get__NewEnum(IUnknown**) override { return E_NOTIMPL; }
};

// Reports the standard profile with the firewall on and exceptions allowed. Of the object getters,
// only get_AuthorizedApplications returns something.
class Profile : public ComObject<INetFwProfile> {
 public:
  HRESULT STDMETHODCALLTYPE get_Type(NET_FW_PROFILE_TYPE* type) override {
    *type = NET_FW_PROFILE_STANDARD;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_FirewallEnabled(VARIANT_BOOL* out) override {
    *out = VARIANT_TRUE;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE put_FirewallEnabled(VARIANT_BOOL) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE get_ExceptionsNotAllowed(VARIANT_BOOL* out) override {
    *out = VARIANT_FALSE;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE put_ExceptionsNotAllowed(VARIANT_BOOL) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE get_NotificationsDisabled(VARIANT_BOOL*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE put_NotificationsDisabled(VARIANT_BOOL) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE get_UnicastResponsesToMulticastBroadcastDisabled(
      VARIANT_BOOL*) override {
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE put_UnicastResponsesToMulticastBroadcastDisabled(
      VARIANT_BOOL) override {
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE get_RemoteAdminSettings(INetFwRemoteAdminSettings**) override {
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE get_IcmpSettings(INetFwIcmpSettings**) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE get_GloballyOpenPorts(INetFwOpenPorts**) override {
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE get_Services(INetFwServices**) override { return E_NOTIMPL; }
  // Each call creates a fresh Applications. They keep no state of their own, so every instance, in
  // any process, sees the same list through the file.
  HRESULT STDMETHODCALLTYPE get_AuthorizedApplications(
      INetFwAuthorizedApplications** out) override {
    *out = new Applications;
    return S_OK;
  }
};

// Both getters return a new Profile, and GetProfileByType ignores the type it is asked for.
class Policy : public ComObject<INetFwPolicy> {
 public:
  HRESULT STDMETHODCALLTYPE get_CurrentProfile(INetFwProfile** out) override {
    *out = new Profile;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetProfileByType(NET_FW_PROFILE_TYPE, INetFwProfile** out) override {
    *out = new Profile;
    return S_OK;
  }
};

class Manager : public ComObject<INetFwMgr> {
 public:
  HRESULT STDMETHODCALLTYPE get_LocalPolicy(INetFwPolicy** out) override {
    *out = new Policy;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_CurrentProfileType(NET_FW_PROFILE_TYPE* type) override {
    *type = NET_FW_PROFILE_STANDARD;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE RestoreDefaults() override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE IsPortAllowed(BSTR, NET_FW_IP_VERSION, LONG, BSTR,
                                          NET_FW_IP_PROTOCOL, VARIANT*, VARIANT*) override {
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE IsIcmpTypeAllowed(NET_FW_IP_VERSION, BSTR, BYTE, VARIANT*,
                                              VARIANT*) override {
    return E_NOTIMPL;
  }
};

// The manager_ flag decides what CreateInstance builds: Manager for the NetFwMgr class,
// Application for the NetFwAuthorizedApplication class.
class Factory final : public IClassFactory {
 public:
  explicit Factory(bool manager) : manager_(manager) {}
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
    if (iid == IID_IUnknown || iid == IID_IClassFactory) {
      *out = static_cast<IClassFactory*>(this);
      AddRef();
      return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return ::InterlockedIncrement(&refs_); }
  ULONG STDMETHODCALLTYPE Release() override {
    const ULONG left = ::InterlockedDecrement(&refs_);
    if (left == 0) delete this;
    return left;
  }
  // The new object starts at one reference, QueryInterface adds the caller's, and Release drops
  // the creator's. When QueryInterface fails, the count reaches zero and the object is deleted,
  // leaving *out null.
  HRESULT STDMETHODCALLTYPE CreateInstance(IUnknown* outer, REFIID iid, void** out) override {
    *out = nullptr;
    if (outer) return CLASS_E_NOAGGREGATION;
    IUnknown* object = manager_ ? static_cast<IUnknown*>(new Manager)
                                : static_cast<IUnknown*>(new Application);
    const HRESULT hr = object->QueryInterface(iid, out);
    object->Release();
    return hr;
  }
  // Ignores lock requests. Unloading depends only on the live-object count that DllCanUnloadNow
  // reads.
  HRESULT STDMETHODCALLTYPE LockServer(BOOL) override { return S_OK; }

 private:
  const bool manager_;
  LONG refs_ = 1;
};

}  // namespace

// Accepts only the two replaced class IDs. The factory follows the same create, QueryInterface,
// Release pattern, so a refused interface frees it at once.
extern "C" HRESULT WINAPI DllGetClassObject(REFCLSID clsid, REFIID iid, void** out) {
  *out = nullptr;
  if (clsid != kClsidNetFwMgr && clsid != kClsidNetFwAuthorizedApplication)
    return CLASS_E_CLASSNOTAVAILABLE;
  auto* factory = new Factory(clsid == kClsidNetFwMgr);
  const HRESULT hr = factory->QueryInterface(iid, out);
  factory->Release();
  return hr;
}

// Answers S_OK when no ComObject is alive. Outstanding factories and LockServer calls do not keep
// the DLL loaded.
extern "C" HRESULT WINAPI DllCanUnloadNow() { return g_objects == 0 ? S_OK : S_FALSE; }
