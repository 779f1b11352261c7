/*
 * Builds the removal report's COMM line from the previous version text and an operating-system
 * code, and derives that code from the platform id and version numbers. Both texts pass through
 * LineSafeText before being joined with the fixed tail.
 */
#include "report/uninstall_report.h"

#include "util/pickle/my_pickle.h"

namespace data_report {

namespace {

std::string LineSafeText(const std::string& text) {
  std::string safe;
  for (char c : text) {
    const unsigned char byte = static_cast<unsigned char>(c);
    // Control bytes, DEL and commas are dropped rather than replaced, while bytes from 0x80 up are
    // kept: "1,2" followed by a newline becomes "12".
    if (byte < 0x20 || byte == 0x7f || c == ',') continue;
    safe += c;
  }
  // The cut happens after filtering, so the limit counts only the bytes kept.
  if (safe.size() > util::MyPickle::kMaxStringSize)
    safe.resize(util::MyPickle::kMaxStringSize);
  return safe;
}

}  // namespace

std::string BuildUninstallCommLine(const std::string& previous_version,
                                   const std::string& os_code) {
  return LineSafeText(previous_version) + "," + LineSafeText(os_code) +
         ",0.0.0,0,5,1,2";
}

std::string UninstallOsCode(uint32_t platform_id, uint32_t major,
                            uint32_t minor) {
  switch (platform_id) {
    case 0:
      return "Windows 3.1";
    case 1:
      return "Windows 98 or 95";
    case 2:
      // Version 6.1 gives "601" and 10.0 gives "1000".
      return std::to_string(major * 100 + minor);
    default:
      return std::string();
  }
}

}  // namespace data_report
