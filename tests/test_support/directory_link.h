#ifndef TESTS_TEST_SUPPORT_DIRECTORY_LINK_H_
#define TESTS_TEST_SUPPORT_DIRECTORY_LINK_H_

#include <string>

namespace test {

// Makes |link| a symbolic link to the existing folder |target|, for tests of
// code that must not follow links out of a folder. On Windows a directory
// symbolic link; where the system refuses or ignores that (Wine stubs it),
// a host symbolic link, which Wine shows as a directory reparse point. True
// when |link| exists afterwards and is a link.
bool MakeDirectoryLink(const std::wstring& link, const std::wstring& target);

}  // namespace test

#endif  // TESTS_TEST_SUPPORT_DIRECTORY_LINK_H_
