#ifndef TESTS_TEST_SUPPORT_SAMPLE_PAYLOAD_WIN_H_
#define TESTS_TEST_SUPPORT_SAMPLE_PAYLOAD_WIN_H_

#include <string>

namespace install {
namespace testing_support {

// A file of the sample product's build folder, through drive Z:.
std::wstring SampleProductPath(const std::wstring& relative);

// A file of the staged payload archive |payload| (101 or 102), through
// drive Z:; |relative| with either slash.
std::wstring StagedPayloadPath(int payload, const std::wstring& relative);

// The command lines the sample program |file_name| recorded, waiting up to
// ten seconds for a first line to appear; empty when none did.
std::string SampleMarker(const std::wstring& file_name);

}  // namespace testing_support
}  // namespace install

#endif  // TESTS_TEST_SUPPORT_SAMPLE_PAYLOAD_WIN_H_
