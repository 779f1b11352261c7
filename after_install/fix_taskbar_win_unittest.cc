// FixTaskbar against the current user's real MuiCache keys, read back with
// Wine's "reg export"; Windows XP's key through Wine's version switch in a
// second process (the version is read once per process).

#include <windows.h>
#include <shlwapi.h>

#include <string>
#include <vector>

#include "base/at_exit.h"
#include "base/path_util.h"
#include "base/registry_key_win.h"
#include "base/utf_string_conversions.h"
#include "gtest/gtest.h"
#include "setup/setup_context.h"
#include "tests/test_support/log_capture.h"
#include "tests/test_support/multiprocess.h"
#include "tests/test_support/registry_export_win.h"
#include "tests/test_support/run_task.h"
#include "tests/test_support/wine_version_win.h"

namespace after_install {
namespace {

constexpr char kChildEnv[] = "ORVANE_FIX_TASKBAR_CHILD";
constexpr wchar_t kVistaCache[] =
    L"Software\\Classes\\Local Settings\\Software\\Microsoft\\Windows\\Shell\\MuiCache";
constexpr wchar_t kXpCache[] = L"Software\\Microsoft\\Windows\\ShellNoRoam\\MuiCache";
constexpr wchar_t kInstall[] = L"C:\\Program Files\\Orvane 软件\\Vela";

struct CacheValue {
  std::wstring name;
  DWORD type;
  bool cleared;
};

// Values in both caches: programs inside the install folder (any case, a
// path that only becomes inside once made absolute), and ones that are not:
// a sibling folder whose name begins with the install folder's, the folder
// itself, a path leading out of it, non-string values, another program.
std::vector<CacheValue> CacheFixture() {
  const std::wstring install = kInstall;
  return {
      {install + L"\\Bin\\Vela.exe", REG_SZ, true},
      {L"c:\\program files\\orvane 软件\\VELA\\Bin\\VelaUpdate.exe", REG_SZ, true},
      {L"C:\\Program Files\\Orvane 软件\\Other\\..\\Vela\\VelaUninst.exe", REG_SZ, true},
      {install + L"2\\Bin\\Vela.exe", REG_SZ, false},
      {install + L" Old\\Bin\\Vela.exe", REG_SZ, false},
      {install, REG_SZ, false},
      {install + L"\\..\\Vela2\\Bin\\Vela.exe", REG_SZ, false},
      {install + L"\\Bin\\LumoProtect.exe", REG_BINARY, false},
      {install + L"\\Bin\\VelaPlatform.exe", REG_EXPAND_SZ, false},
      {L"LangID", REG_BINARY, false},
      {L"C:\\windows\\notepad.exe", REG_SZ, false},
  };
}

void FillCache(const wchar_t* subkey) {
  ::SHDeleteKeyW(HKEY_CURRENT_USER, subkey);
  base::RegKey key;
  ASSERT_EQ(ERROR_SUCCESS, key.Create(HKEY_CURRENT_USER, subkey, KEY_ALL_ACCESS));
  const std::wstring data = L"Vela";
  for (const CacheValue& value : CacheFixture()) {
    ASSERT_EQ(ERROR_SUCCESS,
              ::RegSetValueExW(key.Handle(), value.name.c_str(), 0, value.type,
                               reinterpret_cast<const BYTE*>(data.c_str()),
                               static_cast<DWORD>((data.size() + 1) * sizeof(wchar_t))));
  }
}

// Checks each fixture value of |subkey| is gone when |cleared| says so and
// only then.
void ExpectCache(const wchar_t* subkey, bool cleared) {
  const std::wstring path = std::wstring(L"HKEY_CURRENT_USER\\") + subkey;
  const test::RegistryExport exported = test::ExportRegistryKey(path);
  ASSERT_FALSE(exported.empty()) << "the key itself stays";
  for (const CacheValue& value : CacheFixture()) {
    EXPECT_EQ(cleared && value.cleared,
              test::ExportedValue(exported, path, value.name) == L"<absent>")
        << base::WideToUTF8(value.name);
  }
}

void RunFixTaskbar(const std::wstring& install) {
  setup::SetupContext::SetWString("InstallPath", install);
  test::RunTask("FixTaskbar");
}

TEST(FixTaskbarTest, ClearsTheCachedNamesOfProgramsInsideTheInstallFolder) {
  base::AtExitManager exit_manager;
  FillCache(kVistaCache);
  FillCache(kXpCache);
  // A trailing separator on the install path changes nothing.
  RunFixTaskbar(std::wstring(kInstall) + L"\\");
  ExpectCache(kVistaCache, true);
  ExpectCache(kXpCache, false);
}

// Run by the test below in a second process under Windows XP.
TEST(FixTaskbarInAnotherProcess, RunsTheTask) {
  if (test::GetEnv(kChildEnv).empty())
    GTEST_SKIP() << "only run as a child of the test below";
  base::AtExitManager exit_manager;
  RunFixTaskbar(kInstall);
}

TEST(FixTaskbarTest, WindowsXpClearsItsOwnCache) {
  FillCache(kVistaCache);
  FillCache(kXpCache);
  ASSERT_TRUE(test::SetWineVersion(L"winxp"));
  EXPECT_EQ(1, test::RunChildTests("FixTaskbarInAnotherProcess.*", 1, kChildEnv, "1"));
  ASSERT_TRUE(test::SetWineVersion(L"win7"));
  ExpectCache(kXpCache, true);
  ExpectCache(kVistaCache, false);
}

TEST(FixTaskbarTest, AMissingCacheIsLoggedWithItsError) {
  base::AtExitManager exit_manager;
  ::SHDeleteKeyW(HKEY_CURRENT_USER, kVistaCache);
  test::ScopedLogCapture log;
  RunFixTaskbar(kInstall);
  EXPECT_EQ(1, log.CountLinesWith({"open reg key: ", base::WideToUTF8(kVistaCache),
                                   " failed, ErrorID = 2"}));
}

}  // namespace
}  // namespace after_install
