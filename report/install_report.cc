/*
 * Lays out the install report's values once, in ListValues, and writes them in two forms. One is a
 * comma-separated decimal line; the other is a binary record with each number at its own width.
 * Because both writers walk the same list, a value added or moved there moves in both forms at
 * once. Two helpers derive field values: a version code from a version string, and an
 * operating-system text from version numbers.
 */
#include "report/install_report.h"

#include <cstdint>
#include <cwchar>
#include <string_view>
#include <variant>
#include <vector>

namespace data_report {

namespace {

// The markers that frame the two groups after the fields.
constexpr uint32_t kTrailingZeros = 3;
// Fixed values written before the runtime group and the extraction group; they never vary with the
// run.
constexpr uint32_t kRuntimeMarkerBefore = 2;
constexpr uint32_t kRuntimeMarker = 5;
constexpr uint32_t kExtractionMarker = 7;

// Texts are cut to the record's largest string, so the line and the local copy carry the same
// bytes.
constexpr size_t kMaxTextSize = util::MyPickle::kMaxStringSize;

// One value to send: either a text, or a number with the width it takes in the record. The line
// ignores the width.
struct Value {
  std::variant<std::string_view, uint64_t> content;
  size_t width;  // Bytes in the record; 0 for a text.
};

Value Text(const std::string& text) {
  // The view points into the caller's string, so the values must be used before the ReportFields
  // they came from goes away.
  return {std::string_view(text).substr(0, kMaxTextSize), 0};
}
Value U8(uint8_t value) { return {uint64_t{value}, 1}; }
Value U32(uint32_t value) { return {uint64_t{value}, 4}; }
Value U64(uint64_t value) { return {value, 8}; }

std::vector<Value> ListValues(const ReportFields& f, const RuntimeGroup& r,
                              const ExtractionGroup& e) {
  // The trailing comments give each value's position in the field table. Positions written as a
  // constant 0 carry nothing from the run.
  std::vector<Value> values = {
      Text(f.setup_version),            // 1
      Text(f.os_text),                  // 2
      Text(f.third_text),               // 3
      U64(f.machine_id_low),            // 4
      U64(f.machine_id_high),           // 5
      U8(f.install_mode),               // 6
      U8(f.os_text_made),               // 7
      U32(f.install_times),             // 8
      U32(f.previous_check_number),     // 9
      U32(f.previous_version_code),     // 10
      U8(f.result_category),            // 11
      U8(f.result_detail),              // 12
      U32(f.install_seconds),           // 13
      U8(0),                            // 14
      U32(0),                           // 15
      U8(0),                            // 16
      U32(0), U32(0), U32(0), U32(0),   // 17-20
      U8(f.uninstall_answer),           // 21
      U8(f.path_check_code),            // 22
      U8(f.folder_browsed),             // 23
      U8(0),                            // 24
      U8(f.auto_start_checked),         // 25
      U8(f.version_check_flag),         // 26
      U8(f.version_check_outcome),      // 27
      U8(f.os_code),                    // 28
      U8(f.reboot_decision),            // 29
      U8(0),                            // 30
      U32(0),                           // 31
      U32(f.signature_flags),           // 32
      U32(f.protection_flags),          // 33
      U32(0), U32(0),                   // 34, 35
      U32(0),                           // 36
      U32(f.pending_replacements),      // 37
  };
  for (uint32_t i = 0; i < kTrailingZeros; ++i) values.push_back(U32(0));
  values.push_back(U32(kRuntimeMarkerBefore));
  values.push_back(U32(kRuntimeMarker));
  // The four runtime values plus a trailing zero make the group's five values.
  for (uint32_t value : {r.crt, r.mfc, r.mfc_local, r.atl, 0u})
    values.push_back(U32(value));
  values.push_back(U32(kExtractionMarker));
  for (uint32_t value : {e.outcome, e.failing_code, e.error_type, e.name_tag1,
                         e.name_tag2})
    values.push_back(U32(value));
  return values;
}

// Reads digits from the start up to the first non-digit, so "10a" gives 10, and both "" and "x"
// give 0. A very long run of digits wraps modulo 2^32.
uint32_t LeadingNumber(std::wstring_view text) {
  uint32_t number = 0;
  for (wchar_t c : text) {
    if (c < L'0' || c > L'9') break;
    number = number * 10 + static_cast<uint32_t>(c - L'0');
  }
  return number;
}

}  // namespace

std::string BuildInstallCommLine(const ReportFields& fields,
                                 const RuntimeGroup& runtime,
                                 const ExtractionGroup& extraction) {
  std::string line;
  bool first = true;
  for (const Value& value : ListValues(fields, runtime, extraction)) {
    // Every value is followed by its comma, an empty text included: the
    // server finds each field by its position.
    if (!first) line += ',';
    first = false;
    if (const auto* text = std::get_if<std::string_view>(&value.content))
      line += *text;
    else
      line += std::to_string(std::get<uint64_t>(value.content));
  }
  return line;
}

void WriteInstallRecord(const ReportFields& fields, const RuntimeGroup& runtime,
                        const ExtractionGroup& extraction,
                        util::MyPickle* record) {
  for (const Value& value : ListValues(fields, runtime, extraction)) {
    if (const auto* text = std::get_if<std::string_view>(&value.content)) {
      record->WriteString(*text);
      continue;
    }
    const uint64_t number = std::get<uint64_t>(value.content);
    // Widths 1 and 4 narrow the number. Any other width, which ListValues only gives as 8, writes
    // all 64 bits.
    switch (value.width) {
      case 1:
        record->WriteUInt8(static_cast<uint8_t>(number));
        break;
      case 4:
        record->WriteUInt32(static_cast<uint32_t>(number));
        break;
      default:
        record->WriteUInt64(number);
        break;
    }
  }
}

uint32_t PreviousVersionCode(const std::wstring& previous_version) {
  const std::wstring_view text(previous_version);
  const size_t first_dot = text.find(L'.');
  // The major part is the text before the first dot, or the whole text when there is no dot.
  // "3.10" gives 3 * 100 + 10 = 310, and "2012" gives 201200. "1..2" gives 100, because the text
  // after the first dot starts with another dot; ".5" gives 5.
  const uint32_t major = LeadingNumber(text.substr(0, first_dot));
  if (first_dot == std::wstring_view::npos) return major * 100;
  return major * 100 + LeadingNumber(text.substr(first_dot + 1));
}

std::string OperatingSystemText(uint32_t platform_id, uint32_t major,
                                uint32_t minor, uint32_t build) {
  // Any platform id other than 0, 1 and 2 gives an empty text.
  switch (platform_id) {
    case 0:
      return "Windows 3.1";
    case 1:
      return "Windows 98 or 95";
    case 2:
      return std::to_string(major) + "." + std::to_string(minor) + "." +
             std::to_string(build);
    default:
      return std::string();
  }
}

}  // namespace data_report
