#ifndef REPORT_REPORT_TRANSPORT_WIN_H_
#define REPORT_REPORT_TRANSPORT_WIN_H_

#include <cstdint>
#include <string>

namespace data_report {

// How long one attempt may wait at each stage. A statistics server that is
// unreachable or accepts and never answers costs at most about
// 3 x (3 + 3 + 3) s = 27 s over all attempts, never a wait for ever.
inline constexpr uint32_t kConnectTimeoutMs = 3000;
inline constexpr uint32_t kSendTimeoutMs = 3000;
inline constexpr uint32_t kReceiveTimeoutMs = 3000;
inline constexpr int kReportAttempts = 3;

// The statistics server's IPv4 address (network byte order) from a lookup
// of its host name, made once per process (a failed lookup included, so an
// offline run does not wait for it again); 0 when the lookup failed.
uint32_t ResolveReportServer();

// The address a report goes to: the resolved one, else the fixed fallback
// address. Network byte order.
uint32_t ReportServerAddress();

// One attempt: connects to the server's port 443, sends |request| whole,
// reads one answer of up to 260 bytes. True only when the server answered
// success; every failure is logged with its socket error.
bool SendReport(const std::string& request);

// Up to kReportAttempts attempts, stopping at the first success.
bool SendReportWithRetries(const std::string& request);

}  // namespace data_report

#endif  // REPORT_REPORT_TRANSPORT_WIN_H_
