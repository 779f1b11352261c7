// Each setup thread holds its COM apartment for its whole life.

#include <objbase.h>

#include "base/at_exit.h"
#include "base/command_line.h"
#include "base/message_loop.h"
#include "gtest/gtest.h"
#include "setup/setup_main_loop.h"
#include "setup/setup_thread.h"

namespace setup {
namespace {

TEST(SetupThreadComTest, FileAndDispatchThreadsAreInsideAnApartment) {
  base::AtExitManager exit_manager;
  base::CommandLine command_line({L"setup.exe"});
  MainFunctionParams parameters;
  parameters.command_line = &command_line;
  SetupMainLoop main_loop(parameters);
  main_loop.MainMessageLoopStart();
  main_loop.CreateThreads();

  for (SetupThread::ID id : {SetupThread::FILE, SetupThread::DISPATCH}) {
    SCOPED_TRACE(SetupThread::GetThreadName(id));
    HRESULT hr = E_FAIL;
    ASSERT_TRUE(SetupThread::PostTaskAndReply(
        id, FROM_HERE,
        [&hr] {
          // S_FALSE: this thread already is in a single-threaded apartment.
          hr = ::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
          if (SUCCEEDED(hr)) ::CoUninitialize();
        },
        [] { base::MessageLoop::current()->Quit(); }));
    base::MessageLoop::current()->Run();
    EXPECT_EQ(S_FALSE, hr);
  }
  main_loop.ShutdownThreadsAndCleanUp();
}

}  // namespace
}  // namespace setup
