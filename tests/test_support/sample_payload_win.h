#ifndef TESTS_TEST_SUPPORT_SAMPLE_PAYLOAD_WIN_H_
#define TESTS_TEST_SUPPORT_SAMPLE_PAYLOAD_WIN_H_

#include <string>

namespace test {

// The sample product as the tests that install, start or register it meet
// it (library orvane_sample_payload, which has the payloads staged before
// a test binary that links it is built): its build folder and the staged
// payloads, reached from Wine through drive Z:, and the markers its
// programs leave. Paths take either slash. Any thread.

// A file of the sample product's build folder.
std::wstring SampleProductPath(const std::wstring& relative);

// A file of the staged payload archive |payload| (101 or 102).
std::wstring StagedPayloadPath(int payload, const std::wstring& relative);

// The file in which the sample program |file_name| ("Lumo.exe") records
// the command line of every start, one UTF-8 line each, and the messages
// it was sent.
std::wstring SampleMarkerPath(const std::wstring& file_name);

// What the sample program |file_name| recorded, waiting up to ten seconds
// for a whole line (a program just started may not have written yet, or
// only created the file); empty when it never did.
std::string SampleMarker(const std::wstring& file_name);

}  // namespace test

#endif  // TESTS_TEST_SUPPORT_SAMPLE_PAYLOAD_WIN_H_
