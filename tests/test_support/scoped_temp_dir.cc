/*
 * Makes a randomly named folder under the system temp directory when constructed, and deletes it
 * with its contents when destroyed.
 */
#include "tests/test_support/scoped_temp_dir.h"

#include <random>

#include "base/file_util.h"
#include "base/path_util.h"

namespace test {

ScopedTempDir::ScopedTempDir() {
  std::random_device random;
  // Two random numbers side by side make a clash with another test's folder unlikely.
  path_ = base::JoinPath(base::GetTempDirectory(),
                         L"orvane_test_" + std::to_wstring(random()) +
                             std::to_wstring(random()));
  base::CreateDirectoryAndParents(path_);
}

ScopedTempDir::~ScopedTempDir() { base::DeletePathRecursively(path_); }

}  // namespace test
