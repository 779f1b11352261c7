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
// How long after its start the server's name look-up is waited for. It is
// started with the run's first step, so by the report it has had the whole
// run: a name server that never answers adds nothing to the 27 s above
// unless the run itself took less than this.
inline constexpr uint32_t kLookupTimeoutMs = 3000;

// Starts the look-up of the statistics server's host name beside the run,
// once per process (later calls do nothing).
void StartReportServerLookup();

// The statistics server's IPv4 address (network byte order) from that
// look-up (started here if it has not been), waited for at most until
// kLookupTimeoutMs after its start; 0 when it failed or had not answered by
// then. One look-up per process: a failure is not tried again.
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
