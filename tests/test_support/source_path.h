#ifndef TESTS_TEST_SUPPORT_SOURCE_PATH_H_
#define TESTS_TEST_SUPPORT_SOURCE_PATH_H_

#include <string>

namespace test {

// A file of the source tree, e.g. SourcePath("resources/flows/x.xml"), as
// the test binary can open it (under Wine: through drive Z:).
std::wstring SourcePath(const std::string& relative);

}  // namespace test

#endif  // TESTS_TEST_SUPPORT_SOURCE_PATH_H_
