#ifndef TESTS_TEST_SUPPORT_WINE_VERSION_WIN_H_
#define TESTS_TEST_SUPPORT_WINE_VERSION_WIN_H_

#include "gtest/gtest.h"

namespace test {

// Switches the prefix's Windows version with Wine's own "winecfg -v"
// ("winxp", "win7", ...). Processes started afterwards see it; this one
// keeps the version it read.
//
// Success when winecfg ran to its end with exit code 0. Failure names what
// went wrong: winecfg not started, ended with another code, or still
// running at a deadline far above its normal time (it is then ended and
// waited for, so a late winecfg never switches the version under a later
// step).
testing::AssertionResult SetWineVersion(const wchar_t* version);

}  // namespace test

#endif  // TESTS_TEST_SUPPORT_WINE_VERSION_WIN_H_
