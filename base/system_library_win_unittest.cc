#include "base/system_library_win.h"

#include <windows.h>

#include <string>
#include <utility>

#include "base/path_util.h"
#include "gtest/gtest.h"
#include "tests/test_support/log_capture.h"

namespace base {
namespace {

std::wstring SystemFolder() {
  wchar_t folder[MAX_PATH] = {};
  const UINT length = ::GetSystemDirectoryW(folder, MAX_PATH);
  return std::wstring(folder, length < MAX_PATH ? length : 0);
}

// The file of the module that holds |address|, as the loader reports it.
std::wstring ModuleFileOf(const void* address) {
  HMODULE module = nullptr;
  if (!::GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS |
                                GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                            static_cast<LPCWSTR>(address), &module))
    return std::wstring();
  wchar_t path[MAX_PATH] = {};
  const DWORD length = ::GetModuleFileNameW(module, path, MAX_PATH);
  return std::wstring(path, length < MAX_PATH ? length : 0);
}

// Each library the programs reach at run time comes from the system folder:
// the module that serves a function found in it is the system folder's file.
TEST(SystemLibraryTest, LoadsEachLibraryFromTheSystemFolder) {
  const struct {
    const wchar_t* library;
    const char* function;
  } kCases[] = {
      {L"version.dll", "GetFileVersionInfoSizeW"}, {L"wintrust.dll", "WinVerifyTrust"},
      {L"netapi32.dll", "Netbios"},                {L"psapi.dll", "EnumProcessModules"},
      {L"gdiplus.dll", "GdiplusStartup"},          {L"iphlpapi.dll", "GetAdaptersInfo"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.function);
    SystemLibrary library(c.library);
    ASSERT_TRUE(library.IsLoaded());
    auto* function = library.Find<void()>(c.function);
    ASSERT_NE(nullptr, function);
    EXPECT_TRUE(PathsEqual(SystemFolder() + L"\\" + c.library,
                           ModuleFileOf(reinterpret_cast<const void*>(function))));
  }
}

// What a caller gets when a library or a function is missing: nothing to
// call, and one log line naming what is missing with the error number.
TEST(SystemLibraryTest, MissingLibraryOrFunctionIsNullAndLogged) {
  test::ScopedLogCapture log;
  SystemLibrary missing(L"orvane_no_such_library.dll");
  EXPECT_FALSE(missing.IsLoaded());
  EXPECT_EQ(nullptr, missing.Find<void()>("Anything"));
  EXPECT_EQ(1, log.CountLinesWith({"load ", "orvane_no_such_library.dll failed, ErrorID = 126"}));

  SystemLibrary version(L"version.dll");
  ASSERT_TRUE(version.IsLoaded());
  EXPECT_EQ(nullptr, version.Find<void()>("NoSuchFunction"));
  EXPECT_EQ(1, log.CountLinesWith({"version.dll has no NoSuchFunction, ErrorID = 127"}));
  EXPECT_EQ(2u, log.lines().size());
}

// The library goes with the object (seen from the loader's list of
// modules), so a use that ends leaves nothing loaded behind.
TEST(SystemLibraryTest, FreesTheLibraryWithTheObject) {
  ASSERT_EQ(nullptr, ::GetModuleHandleW(L"netapi32.dll"));
  {
    SystemLibrary library(L"netapi32.dll");
    ASSERT_TRUE(library.IsLoaded());
    SystemLibrary moved = std::move(library);
    EXPECT_FALSE(library.IsLoaded());
    EXPECT_NE(nullptr, ::GetModuleHandleW(L"netapi32.dll"));
  }
  EXPECT_EQ(nullptr, ::GetModuleHandleW(L"netapi32.dll"));
}

}  // namespace
}  // namespace base
