#ifndef TESTS_TEST_SUPPORT_MULTIPROCESS_H_
#define TESTS_TEST_SUPPORT_MULTIPROCESS_H_

#include <string>

namespace test {

// Runs |count| copies of the current test binary at the same time, each
// running only the test |gtest_filter|, with the environment variable
// |env_name| set to |env_value|. Returns how many exited with code 0.
int RunChildTests(const std::string& gtest_filter, int count,
                  const std::string& env_name, const std::string& env_value);

// The value of |env_name| in this process, empty if unset.
std::string GetEnv(const std::string& env_name);

}  // namespace test

#endif  // TESTS_TEST_SUPPORT_MULTIPROCESS_H_
