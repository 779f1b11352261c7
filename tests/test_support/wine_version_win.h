#ifndef TESTS_TEST_SUPPORT_WINE_VERSION_WIN_H_
#define TESTS_TEST_SUPPORT_WINE_VERSION_WIN_H_

namespace test {

// Switches the prefix's Windows version with Wine's own "winecfg -v"
// ("winxp", "win7", ...). Processes started afterwards see it; this one
// keeps the version it read. True when winecfg ran to its end.
bool SetWineVersion(const wchar_t* version);

}  // namespace test

#endif  // TESTS_TEST_SUPPORT_WINE_VERSION_WIN_H_
