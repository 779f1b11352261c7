#ifndef TESTS_TEST_SUPPORT_FILE_FIXTURE_H_
#define TESTS_TEST_SUPPORT_FILE_FIXTURE_H_

#include <string>
#include <string_view>

namespace test {

// Files a test lays out before the code under test runs, and reads back
// afterwards. Paths are wide on every platform, as in base/file_util.h.
// Nothing here deletes anything in the way: a fixture that cannot be laid
// out returns false, for the test to assert. Any thread.

// Writes |contents| to |path|, creating its missing folders; an existing
// file is replaced. True when written.
bool WriteFile(const std::wstring& path, std::string_view contents = "data");

// Copies the bytes of |from| to |to| as WriteFile writes them.
bool CopyInto(const std::wstring& from, const std::wstring& to);

// The bytes of |path|; empty when it cannot be read.
std::string ReadFileOrEmpty(const std::wstring& path);

}  // namespace test

#endif  // TESTS_TEST_SUPPORT_FILE_FIXTURE_H_
