// The real firewall objects under Wine. Wine's are stubs that accept every
// call and keep nothing, so what the tasks ask of the firewall is tested
// against a recorder (after_install/open_firewall_win_unittest.cc); here
// the calls go through the real COM objects on threads in each apartment
// state, to show that they get through to the objects, return, log what
// fails, and leave the thread's apartment as they found it.

#include <windows.h>
#include <objbase.h>

#include <string>
#include <thread>

#include "gtest/gtest.h"
#include "tests/test_support/log_capture.h"
#include "util/firewall/firewall_helper.h"

namespace firewall {
namespace {

enum class Apartment { kNone, kSingleThreaded, kMultiThreaded };

// What a fresh single-threaded CoInitializeEx says on a thread after the
// calls: S_OK when they left no apartment behind, S_FALSE when the thread
// is still in its single-threaded one, RPC_E_CHANGED_MODE when it is still
// in the multithreaded one.
HRESULT CallBothOnThreadIn(Apartment apartment) {
  HRESULT probe = E_FAIL;
  std::thread thread([apartment, &probe] {
    HRESULT entered = S_FALSE;
    if (apartment == Apartment::kSingleThreaded)
      entered = ::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    if (apartment == Apartment::kMultiThreaded)
      entered = ::CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    const std::wstring program = L"C:\\Program Files\\Orvane\\Bin\\Vela.exe";
    AuthorizeApplication(program, L"OrvaneVela2013");
    RemoveApplication(program, L"OrvaneVela2013");
    probe = ::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    if (SUCCEEDED(probe))
      ::CoUninitialize();
    if (apartment != Apartment::kNone && SUCCEEDED(entered))
      ::CoUninitialize();
  });
  thread.join();
  return probe;
}

TEST(FirewallHelperTest, ReachesTheObjectsInEveryApartmentAndLeavesItAsItWas) {
  const struct {
    Apartment apartment;
    HRESULT probe_after;
    const char* name;
  } kCases[] = {
      {Apartment::kNone, S_OK, "no apartment"},
      {Apartment::kSingleThreaded, S_FALSE, "single-threaded"},
      {Apartment::kMultiThreaded, RPC_E_CHANGED_MODE, "multithreaded"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    test::ScopedLogCapture log;
    EXPECT_EQ(c.probe_after, CallBothOnThreadIn(c.apartment));
    // The manager, policy, profile and list were all reached: without an
    // apartment the first creation would have failed (CO_E_NOTINITIALIZED).
    EXPECT_EQ(0, log.CountLinesWith({"firewall authorised applications unavailable"}));
    // Whatever Wine's stubs refuse is logged with its number, nothing else.
    for (const std::string& line : log.lines()) {
      EXPECT_NE(std::string::npos, line.find("failed, ErrorID = ")) << line;
    }
  }
}

}  // namespace
}  // namespace firewall
