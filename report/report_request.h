#ifndef REPORT_REPORT_REQUEST_H_
#define REPORT_REPORT_REQUEST_H_

#include <cstdint>
#include <string>
#include <string_view>

namespace data_report {

// The framing every report shares (the install report and the removal
// report): a plain-text request whose COMM line carries the report's
// comma-separated values, sent to the statistics server's port 443 (plain
// text although the port is the TLS one, as the server expects).
inline constexpr uint16_t kReportPort = 443;

// The whole request for |comm_line|, naming |server_address| (dotted IPv4
// text) in its Host line.
std::string FrameReportRequest(std::string_view comm_line,
                               std::string_view server_address);

// Whether the server's answer reports success: "RESULT:", any spaces, "1".
bool IsSuccessAnswer(std::string_view answer);

// Dotted text of an IPv4 address held in network byte order, as the
// socket API keeps it (the first octet in the lowest byte).
std::string DottedAddress(uint32_t network_order_address);

}  // namespace data_report

#endif  // REPORT_REPORT_REQUEST_H_
