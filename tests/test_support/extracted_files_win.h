#ifndef TESTS_TEST_SUPPORT_EXTRACTED_FILES_WIN_H_
#define TESTS_TEST_SUPPORT_EXTRACTED_FILES_WIN_H_

#include <string>

namespace test {

// Records the digest of the file at |path| as it is now in the run's store
// of extracted programs (util/extracted_files), as the extraction does for
// a program it places: for tests that lay out a program themselves and then
// run a task that starts, registers, loads or copies it. False when the
// file cannot be read.
bool RecordAsExtracted(const std::wstring& path);

}  // namespace test

#endif  // TESTS_TEST_SUPPORT_EXTRACTED_FILES_WIN_H_
