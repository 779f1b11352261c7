// "ipconfig /all" output read for the machine identity: whatever the text,
// both filters keep a list they were given, and the address that goes into
// the identity is 16 upper-case hexadecimal digits, or one space for none.
#include <cctype>
#include <vector>

#include "report/adapter_list.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::SilenceLogging();
  std::vector<data_report::AdapterEntry> adapters =
      data_report::ParseIpconfigOutput(fuzz::AsText(data, size));
  const size_t parsed = adapters.size();
  data_report::DropVirtualAdapters(&adapters);
  data_report::DropWirelessAdapters(&adapters);
  FUZZ_CHECK(adapters.size() <= parsed);
  FUZZ_CHECK(parsed == 0 || !adapters.empty());
  const std::string text = data_report::AdapterAddressText(adapters);
  if (adapters.empty()) {
    FUZZ_CHECK(text == " ");
  } else {
    FUZZ_CHECK(text.size() == 16);
    for (char c : text)
      FUZZ_CHECK(std::isdigit(static_cast<unsigned char>(c)) || (c >= 'A' && c <= 'F'));
  }
  return 0;
}
