#ifndef TESTS_TEST_SUPPORT_PENDING_RENAMES_WIN_H_
#define TESTS_TEST_SUPPORT_PENDING_RENAMES_WIN_H_

#include <string>
#include <vector>

namespace test {

// One operation the session manager carries out at the next restart, in
// the form the system keeps it ("\??\C:\..."): a move of |source| to
// |target|, or a delete of |source| when |target| is empty.
struct PendingRename {
  std::wstring source;
  std::wstring target;
};

// The machine's pending operations in order, read back from the registry
// value the system keeps them in (PendingFileRenameOperations); empty when
// there are none. Any thread.
std::vector<PendingRename> PendingRenames();

}  // namespace test

#endif  // TESTS_TEST_SUPPORT_PENDING_RENAMES_WIN_H_
