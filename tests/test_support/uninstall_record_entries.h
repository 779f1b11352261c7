#ifndef TESTS_TEST_SUPPORT_UNINSTALL_RECORD_ENTRIES_H_
#define TESTS_TEST_SUPPORT_UNINSTALL_RECORD_ENTRIES_H_

#include <string>
#include <vector>

namespace test {

// What an uninstall record file lists for removal, read back from the file
// as the uninstaller would read it: the "File" and "Dir" entries of its
// "Files" section in document order, each as its kind, a space and its
// path ("File C:\Vela\Bin\Vela.exe"). Empty when the file is missing or does
// not parse; the test compares with what it expects, so that shows there.
// Save the record (UninstallXMLBuilder::Save) before reading it.
std::vector<std::wstring> UninstallRecordEntries(const std::wstring& record_path);

}  // namespace test

#endif  // TESTS_TEST_SUPPORT_UNINSTALL_RECORD_ENTRIES_H_
