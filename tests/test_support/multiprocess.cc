/*
 * Reads an environment variable, mapping an unset one to the empty string.
 */
#include "tests/test_support/multiprocess.h"

#include <cstdlib>

namespace test {

std::string GetEnv(const std::string& env_name) {
  const char* value = std::getenv(env_name.c_str());
  return value ? value : "";
}

}  // namespace test
