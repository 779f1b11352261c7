/*
 * Reads adapter descriptions and physical addresses out of text made of "key : value" lines and
 * filters the list for a report. Parsing starts a new entry at each "Description" line and gives a
 * later "Physical Address" line's bytes to the newest entry. The two Drop functions then remove
 * virtual or wireless adapters without ever emptying the list, and AdapterAddressText formats the
 * first remaining adapter's address.
 */
#include "report/adapter_list.h"

#include <algorithm>
#include <cctype>
#include <iterator>

namespace data_report {

namespace {

// Matched as substrings of the ASCII-lowered description, so keywords must be written in lower
// case.
constexpr const char* kVirtualKeywords[] = {"vmware", "ppp/slip"};
// "无线" (wireless) and "蓝牙" (bluetooth) in code page 936.
constexpr const char* kWirelessKeywords[] = {
    "usb",       "wifi",          "wi-fi", "wireless", "\xCE\xDE\xCF\xDF",
    "bluetooth", "\xC0\xB6\xD1\xC0", "cdma", "ev-do",   " 3g ",
    "gmcc"};

std::string LowerAscii(std::string_view text) {
  std::string lower(text);
  for (char& c : lower)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return lower;
}

template <size_t N>
bool ContainsAny(const std::string& description,
                 const char* const (&keywords)[N]) {
  // " 3g " matches only with a blank on each side, so a description ending in "3G" does not match
  // it.
  const std::string lower = LowerAscii(description);
  return std::any_of(std::begin(keywords), std::end(keywords),
                     [&](const char* k) {
                       return lower.find(k) != std::string::npos;
                     });
}

bool IsVirtual(const AdapterEntry& entry) {
  const auto& a = entry.address;
  // Besides the keyword list, two fixed leading byte patterns of the address and an all-zero
  // address mark an adapter as virtual.
  if (ContainsAny(entry.description, kVirtualKeywords)) return true;
  if (a[0] == 'D' && a[1] == 'E' && a[2] == 'S' && a[3] == 'T') return true;
  if (a[0] == 0 && a[1] == 'S' && a[2] == 'E') return true;
  return std::all_of(a.begin(), a.end(), [](uint8_t b) { return b == 0; });
}

template <class Drop>
void KeepUnlessAllDropped(std::vector<AdapterEntry>* adapters, Drop drop) {
  // A list of none or one entry is left alone, and when every entry would be dropped the original
  // list is kept: [virtual A, real B] becomes [B], while [virtual A, virtual C] stays as it is.
  if (adapters->size() < 2) return;
  std::vector<AdapterEntry> kept;
  for (const AdapterEntry& entry : *adapters)
    if (!drop(entry)) kept.push_back(entry);
  if (!kept.empty()) *adapters = std::move(kept);
}

std::string_view Trim(std::string_view text) {
  const char* kSpace = " \t\r\n";
  const size_t first = text.find_first_not_of(kSpace);
  if (first == std::string_view::npos) return std::string_view();
  // A value holding only blanks becomes empty.
  return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// "00-1C-42-AB-CD-EF" into six bytes; false, and |entry| untouched, for
// anything else.
bool ParsePhysicalAddress(std::string_view text, AdapterEntry* entry) {
  // Six two-digit pairs and five dashes make 17 characters; for "00-1C-42-AB-CD-EF", pass 1 reads
  // '1' and 'C' at offsets 3 and 4, gives 1*16+12 = 28, and checks the dash at offset 5.
  if (text.size() != 17) return false;
  std::array<uint8_t, 6> bytes = {};
  for (size_t i = 0; i < bytes.size(); ++i) {
    const int high = HexDigit(text[i * 3]);
    const int low = HexDigit(text[i * 3 + 1]);
    // The last pair has no dash after it, so offset 17 is never read.
    if (high < 0 || low < 0 || (i < 5 && text[i * 3 + 2] != '-')) return false;
    bytes[i] = static_cast<uint8_t>(high * 16 + low);
  }
  std::copy(bytes.begin(), bytes.end(), entry->address.begin());
  return true;
}

}  // namespace

void DropVirtualAdapters(std::vector<AdapterEntry>* adapters) {
  KeepUnlessAllDropped(adapters, IsVirtual);
}

void DropWirelessAdapters(std::vector<AdapterEntry>* adapters) {
  KeepUnlessAllDropped(adapters, [](const AdapterEntry& entry) {
    return ContainsAny(entry.description, kWirelessKeywords);
  });
}

std::vector<AdapterEntry> ParseIpconfigOutput(std::string_view output) {
  std::vector<AdapterEntry> adapters;
  while (!output.empty()) {
    // A line ends at CR LF, LF or CR alone; the empty lines this makes of
    // CR LF have no key.
    const size_t end = output.find_first_of("\r\n");
    const std::string_view line = output.substr(0, end);
    output = end == std::string_view::npos ? std::string_view()
                                           : output.substr(end + 1);
    // Only the first colon splits key from value, so a value may itself hold colons.
    const size_t colon = line.find(':');
    if (colon == std::string_view::npos) continue;
    const std::string_view key = line.substr(0, colon);
    const std::string_view value = Trim(line.substr(colon + 1));
    if (key.find("Description") != std::string_view::npos) {
      AdapterEntry entry;
      entry.description = std::string(value);
      adapters.push_back(std::move(entry));
    } else if (key.find("Physical Address") != std::string_view::npos &&
               !adapters.empty()) {
      // An address before any "Description" line has no entry and is skipped; a later one for the
      // same entry overwrites it, and one that does not parse leaves the address as it was.
      ParsePhysicalAddress(value, &adapters.back());
    }
  }
  return adapters;
}

std::string AdapterAddressText(const std::vector<AdapterEntry>& adapters) {
  // An empty list gives a single blank rather than an empty string.
  if (adapters.empty()) return " ";
  constexpr char kDigits[] = "0123456789ABCDEF";
  std::string text;
  // Only the first adapter is used: its six bytes become twelve upper-case hex digits without
  // separators, so 00 1C 42 AB CD EF gives "001C42ABCDEF".
  for (uint8_t byte : adapters.front().address) {
    text += kDigits[byte >> 4];
    text += kDigits[byte & 0xF];
  }
  return text;
}

}  // namespace data_report
