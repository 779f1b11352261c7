#ifndef REPORT_INSTALL_REPORT_H_
#define REPORT_INSTALL_REPORT_H_

#include <string>

#include "report/report_fields.h"
#include "util/pickle/my_pickle.h"

namespace data_report {

// The install report's values in the order they are sent: the 37 fields,
// three zeros, the marker 2, the marker 5 and the runtime group, the marker
// 7 and the extraction group.
//
// The COMM value of the text request: every value in decimal, separated by
// commas. Texts are cut at 255 bytes, as in the local copy; nothing else is
// ever cut (the line is at most about 1.2 KB).
std::string BuildInstallCommLine(const ReportFields& fields,
                                 const RuntimeGroup& runtime,
                                 const ExtractionGroup& extraction);

// The same values into |record| at their widths (big-endian), for the
// local copy.
void WriteInstallRecord(const ReportFields& fields, const RuntimeGroup& runtime,
                        const ExtractionGroup& extraction,
                        util::MyPickle* record);

// Field 10: the first number of |previous_version| times 100 plus its
// second number; 0 for an empty version. Text that is not a number counts
// as 0.
uint32_t PreviousVersionCode(const std::wstring& previous_version);

// Field 2 from the operating system's version: platform 0 is "Windows
// 3.1", 1 "Windows 98 or 95", 2 "major.minor.build".
std::string OperatingSystemText(uint32_t platform_id, uint32_t major,
                                uint32_t minor, uint32_t build);

}  // namespace data_report

#endif  // REPORT_INSTALL_REPORT_H_
