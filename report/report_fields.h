#ifndef REPORT_REPORT_FIELDS_H_
#define REPORT_REPORT_FIELDS_H_

#include <cstdint>
#include <string>

namespace data_report {

// The install report's 37 fields, numbered as they are sent. Fields the
// report always sends as 0 have no member. Texts are ANSI code page bytes;
// the report carries at most 255 bytes of each.
struct ReportFields {
  std::string setup_version;           // 1
  std::string os_text;                 // 2
  std::string third_text;              // 3: "0.0.0" once initialised.
  uint64_t machine_id_low = 0;         // 4
  uint64_t machine_id_high = 0;        // 5
  uint8_t install_mode = 0;            // 6: 1 normal, 2 silent, 4 "NI".
  uint8_t os_text_made = 0;            // 7: 1 once field 2 was made.
  uint32_t install_times = 0;          // 8
  uint32_t previous_check_number = 0;  // 9
  uint32_t previous_version_code = 0;  // 10: major * 100 + minor.
  uint8_t result_category = 0;         // 11
  uint8_t result_detail = 0;           // 12
  uint32_t install_seconds = 0;        // 13
  uint8_t uninstall_answer = 0;        // 21
  uint8_t path_check_code = 0;         // 22
  uint8_t folder_browsed = 0;          // 23
  uint8_t auto_start_checked = 0;      // 25
  uint8_t version_check_flag = 0;      // 26
  uint8_t version_check_outcome = 0;   // 27
  uint8_t os_code = 0;                 // 28: 2 once field 2 was made.
  uint8_t reboot_decision = 0;         // 29
  uint32_t signature_flags = 0;        // 32
  uint32_t protection_flags = 0;       // 33
  uint32_t pending_replacements = 0;   // 37
};

// What the extraction of the product's files recorded for the report.
struct ExtractionGroup {
  uint32_t outcome = 0;  // 1 success, 2 failure, 0 not run.
  uint32_t failing_code = 0;  // The HRESULT of a failed extraction.
  uint32_t error_type = 0;    // Of the last extraction error.
  uint32_t name_tag1 = 0;     // Characters 1-4 of the failing file's tag.
  uint32_t name_tag2 = 0;     // Characters 5-8.
};

// The runtime installers' results, as the skin's window recorded them.
struct RuntimeGroup {
  uint32_t crt = 0;
  uint32_t mfc = 0;
  uint32_t mfc_local = 0;
  uint32_t atl = 0;
};

}  // namespace data_report

#endif  // REPORT_REPORT_FIELDS_H_
