// The statistics server's answer: success only where "RESULT:", spaces and
// "1" stand in it, whatever else the peer sends.
#include <string>

#include "report/report_request.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view answer = fuzz::AsText(data, size);
  if (!data_report::IsSuccessAnswer(answer)) return 0;
  const size_t tag = answer.find("RESULT:");
  FUZZ_CHECK(tag != std::string_view::npos);
  const size_t value = answer.find_first_not_of(' ', tag + 7);
  FUZZ_CHECK(value != std::string_view::npos && answer[value] == '1');
  return 0;
}
