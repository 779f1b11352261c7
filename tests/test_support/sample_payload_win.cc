/*
 * Builds drive Z: paths into the sample product's build folder and its staged payloads, and reads
 * the marker logs that its programs write under the common application data folder.
 */
#include "tests/test_support/sample_payload_win.h"

#include <windows.h>
#include <shlobj.h>

#include "base/file_util.h"
#include "base/path_util.h"
#include "base/utf_string_conversions.h"
#include "tests/test_support/shell_folder_win.h"
#include "tests/test_support/wait_until.h"

namespace test {

std::wstring SampleProductPath(const std::wstring& relative) {
  // The build folder is a Unix path; Z: in front and a backslash for every slash make it a Windows
  // path, whichever slash |relative| used.
  std::wstring path =
      L"Z:" + base::UTF8ToWide(ORVANE_SAMPLE_PRODUCT_DIR) + L"\\" + relative;
  for (wchar_t& c : path) {
    if (c == L'/') c = L'\\';
  }
  return path;
}

std::wstring StagedPayloadPath(int payload, const std::wstring& relative) {
  return SampleProductPath(L"payload" + std::to_wstring(payload) + L"/" + relative);
}

std::wstring SampleMarkerPath(const std::wstring& file_name) {
  return base::JoinPath(ShellFolder(CSIDL_COMMON_APPDATA),
                        L"OrvaneMarkers\\" + file_name + L".log");
}

std::string SampleMarker(const std::wstring& file_name) {
  const std::wstring marker = SampleMarkerPath(file_name);
  std::string content;
  // A program writes its marker line after creating the file: a file read
  // between the two is empty, not the answer.
  WaitUntil([&] {
    return base::ReadFileToString(marker, &content) && !content.empty() &&
           content.back() == '\n';
  }, 10000, 50);
  return content;
}

}  // namespace test
