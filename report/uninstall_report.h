#ifndef REPORT_UNINSTALL_REPORT_H_
#define REPORT_UNINSTALL_REPORT_H_

#include <cstdint>
#include <string>

namespace data_report {

// The COMM value of the report sent when a previous version is removed:
// the previous version's text (ANSI code page), the operating-system code,
// "0.0.0", "0" and the numbers 5, 1 and 2, separated by commas. The
// version text is read from the registry, so what could break the line or
// shift the fields (control characters and commas) is left out, and it is
// cut at 255 bytes as the install report's texts are.
std::string BuildUninstallCommLine(const std::string& previous_version,
                                   const std::string& os_code);

// The operating-system code of that report: on the NT platform (2) major
// times 100 plus minor in decimal ("601"); platform 1 "Windows 98 or 95",
// platform 0 "Windows 3.1"; empty for any other platform.
std::string UninstallOsCode(uint32_t platform_id, uint32_t major,
                            uint32_t minor);

}  // namespace data_report

#endif  // REPORT_UNINSTALL_REPORT_H_
