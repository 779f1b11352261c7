#ifndef REPORT_ADAPTER_LIST_H_
#define REPORT_ADAPTER_LIST_H_

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace data_report {

// One network adapter address as the machine identity sees it: one entry
// per IP address of an adapter.
struct AdapterEntry {
  std::array<uint8_t, 8> address = {};  // Hardware address, zero-padded.
  std::string name;
  std::string description;  // ANSI code page bytes, as the system gives it.
  std::string ip_address;
  std::string ip_mask;
  uint32_t type = 0;
};

// Filter A: with two or more entries, drops virtual-machine and dial-up
// adapters and addresses that are all zero or start "DEST" or "\0SE"; keeps
// the list as it was when that would drop everything.
void DropVirtualAdapters(std::vector<AdapterEntry>* adapters);

// Filter B: with two or more entries, drops wireless, mobile and USB
// adapters (by description, English and GBK keywords); keeps the list as it
// was when that would drop everything.
void DropWirelessAdapters(std::vector<AdapterEntry>* adapters);

// The adapters of "ipconfig /all" output (ANSI code page; lines end in
// CR LF, LF or CR): a key containing "Description" starts an adapter, a key
// containing "Physical Address" gives its six-byte address
// ("00-1C-42-AB-CD-EF"). An address of any other form is refused whole: the
// adapter keeps what it had.
std::vector<AdapterEntry> ParseIpconfigOutput(std::string_view output);

// The first entry's address as 16 upper-case hexadecimal digits; a single
// space when the list is empty.
std::string AdapterAddressText(const std::vector<AdapterEntry>& adapters);

}  // namespace data_report

#endif  // REPORT_ADAPTER_LIST_H_
