/*
 * Sends a framed report to the statistics server over TCP, with a bounded wait at every stage. The
 * server's name is looked up once per process on a BoundedLookup started early by
 * StartReportServerLookup; ResolveReportServer waits for it, and ReportServerAddress falls back to
 * a fixed address when the result is 0. Each SendReport attempt starts the socket library,
 * connects with a select-based time-out, sets send and receive time-outs, sends the whole request,
 * reads one answer and checks it with IsSuccessAnswer. SendReportWithRetries repeats this up to
 * kReportAttempts times.
 */
#include "report/report_transport_win.h"

#include <winsock2.h>

#include <mutex>
#include <string_view>

#include "base/logging.h"
#include "report/bounded_lookup.h"
#include "report/report_request.h"

namespace data_report {

namespace {

// Set by the build (ORVANE_REPORT_SERVER_HOST, ORVANE_REPORT_FALLBACK_ADDRESS).
constexpr char kReportServerHost[] = ORVANE_REPORT_SERVER_HOST;
constexpr char kReportFallbackAddress[] = ORVANE_REPORT_FALLBACK_ADDRESS;

// One recv of at most this many bytes; a success tag beyond them, or in a later segment, is not
// seen.
constexpr int kAnswerSize = 260;
constexpr size_t kLoggedAnswerSize = 40;

// The server's bytes as one safe log line.
std::string Printable(std::string_view bytes) {
  std::string text(bytes);
  for (char& c : text)
    if (c < 0x20 || c > 0x7E) c = '?';
  return text;
}

// The socket library, started for one use.
class ScopedWinsock {
 public:
  // Version 2.2; each successful start is paired with exactly one WSACleanup in the destructor.
  ScopedWinsock() {
    WSADATA data;
    const int error = ::WSAStartup(MAKEWORD(2, 2), &data);
    started_ = error == 0;
    if (!started_) LOG(ERROR) << "WSAStartup failed, ErrorID = " << error;
  }
  ~ScopedWinsock() {
    if (started_) ::WSACleanup();
  }
  ScopedWinsock(const ScopedWinsock&) = delete;
  ScopedWinsock& operator=(const ScopedWinsock&) = delete;
  bool started() const { return started_; }

 private:
  bool started_ = false;
};

class ScopedSocket {
 public:
  // Takes the socket as given, INVALID_SOCKET included, and closes it only if it is valid.
  explicit ScopedSocket(SOCKET s) : socket_(s) {}
  ~ScopedSocket() {
    if (socket_ != INVALID_SOCKET) ::closesocket(socket_);
  }
  ScopedSocket(const ScopedSocket&) = delete;
  ScopedSocket& operator=(const ScopedSocket&) = delete;
  SOCKET get() const { return socket_; }

 private:
  SOCKET socket_;
};

bool SetBlocking(SOCKET s, bool blocking) {
  // FIONBIO takes the inverse flag: 1 makes the socket non-blocking.
  u_long non_blocking = blocking ? 0 : 1;
  return ::ioctlsocket(s, FIONBIO, &non_blocking) == 0;
}

// connect() bounded by kConnectTimeoutMs.
bool ConnectWithTimeout(SOCKET s, const sockaddr_in& target) {
  if (!SetBlocking(s, false)) return false;
  // A non-blocking connect that is still in progress fails with WSAEWOULDBLOCK; any other error
  // ends the attempt at once.
  if (::connect(s, reinterpret_cast<const sockaddr*>(&target),
                sizeof(target)) != 0 &&
      ::WSAGetLastError() != WSAEWOULDBLOCK) {
    return false;
  }
  fd_set writable, failed;
  FD_ZERO(&writable);
  FD_ZERO(&failed);
  FD_SET(s, &writable);
  FD_SET(s, &failed);
  // 3000 ms becomes 3 s and 0 µs; 2500 would become 2 s and 500000 µs.
  timeval timeout = {static_cast<long>(kConnectTimeoutMs / 1000),
                     static_cast<long>(kConnectTimeoutMs % 1000 * 1000)};
  // Windows ignores the first argument; the socket becomes writable once connected and lands in
  // the except set when the connect fails.
  const int ready = ::select(0, nullptr, &writable, &failed, &timeout);
  if (ready == 0) {
    ::WSASetLastError(WSAETIMEDOUT);
    return false;
  }
  if (ready < 0) return false;
  if (FD_ISSET(s, &failed)) {
    int error = 0;
    int size = sizeof(error);
    ::getsockopt(s, SOL_SOCKET, SO_ERROR, reinterpret_cast<char*>(&error),
                 &size);
    ::WSASetLastError(error ? error : WSAECONNREFUSED);
    return false;
  }
  // Back to blocking, so send and recv are limited by SO_SNDTIMEO and SO_RCVTIMEO.
  return SetBlocking(s, true);
}

bool SetTimeout(SOCKET s, int option, DWORD milliseconds) {
  return ::setsockopt(s, SOL_SOCKET, option,
                      reinterpret_cast<const char*>(&milliseconds),
                      sizeof(milliseconds)) == 0;
}

// Runs on the look-up's own thread, which may outlive the process's
// teardown: it touches only its own socket library use.
BoundedLookup::Answer LookUpReportServer() {
  // A separate WSAStartup and WSACleanup pair keeps the library started while this thread uses it,
  // independent of other users.
  WSADATA data;
  const int started = ::WSAStartup(MAKEWORD(2, 2), &data);
  // Address 0 signals failure, and the start error is kept.
  if (started != 0) return {0, started};
  BoundedLookup::Answer answer;
  const hostent* host = ::gethostbyname(kReportServerHost);
  // Only an IPv4 answer with at least one address is accepted; the first address is used.
  if (!host || host->h_addrtype != AF_INET || !host->h_addr_list[0]) {
    answer.error = ::WSAGetLastError();
  } else {
    in_addr first;
    memcpy(&first, host->h_addr_list[0], sizeof(first));
    answer.address = first.s_addr;
  }
  ::WSACleanup();
  return answer;
}

BoundedLookup& ServerLookup() {
  // A function-local static built on first use, so StartReportServerLookup and ResolveReportServer
  // share the same look-up.
  static BoundedLookup lookup(&LookUpReportServer,
                              std::chrono::milliseconds(kLookupTimeoutMs));
  return lookup;
}

}  // namespace

void StartReportServerLookup() { ServerLookup().Start(); }

uint32_t ResolveReportServer() {
  const BoundedLookup::Result result = ServerLookup().Wait();
  static std::once_flag logged;
  // Logged once per process, since every attempt sees the same look-up.
  std::call_once(logged, [&result] {
    if (result.outcome == BoundedLookup::Outcome::kFailed) {
      LOG(ERROR) << "look up report server " << kReportServerHost
                 << " failed, ErrorID = " << result.answer.error;
    } else if (result.outcome == BoundedLookup::Outcome::kNoAnswerInTime) {
      LOG(ERROR) << "look up report server " << kReportServerHost
                 << ": no answer within " << kLookupTimeoutMs << " ms";
    }
  });
  return result.answer.address;
}

uint32_t ReportServerAddress() {
  const uint32_t resolved = ResolveReportServer();
  // inet_addr also returns network byte order, matching the resolved address.
  return resolved ? resolved : ::inet_addr(kReportFallbackAddress);
}

bool SendReport(const std::string& request) {
  ScopedWinsock winsock;
  if (!winsock.started()) return false;
  // Declared after winsock, so the socket is closed before WSACleanup runs.
  ScopedSocket s(::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP));
  if (s.get() == INVALID_SOCKET) {
    LOG(ERROR) << "report socket failed, ErrorID = " << ::WSAGetLastError();
    return false;
  }
  sockaddr_in target = {};
  target.sin_family = AF_INET;
  target.sin_port = ::htons(kReportPort);
  target.sin_addr.s_addr = ReportServerAddress();
  const std::string where =
      DottedAddress(target.sin_addr.s_addr) + ":" + std::to_string(kReportPort);
  if (!ConnectWithTimeout(s.get(), target)) {
    LOG(ERROR) << "connect to report server " << where
               << " failed, ErrorID = " << ::WSAGetLastError();
    return false;
  }
  if (!SetTimeout(s.get(), SO_SNDTIMEO, kSendTimeoutMs) ||
      !SetTimeout(s.get(), SO_RCVTIMEO, kReceiveTimeoutMs)) {
    LOG(ERROR) << "report socket time-outs failed, ErrorID = "
               << ::WSAGetLastError();
    return false;
  }
  for (size_t sent = 0; sent < request.size();) {
    // send may accept only part of the buffer; the loop resumes at the first unsent byte, and 0 or
    // an error, a send time-out included, ends the attempt.
    const int n = ::send(s.get(), request.data() + sent,
                         static_cast<int>(request.size() - sent), 0);
    if (n <= 0) {
      LOG(ERROR) << "send report to " << where
                 << " failed, ErrorID = " << ::WSAGetLastError();
      return false;
    }
    sent += static_cast<size_t>(n);
  }
  char answer[kAnswerSize];
  // A single recv: an answer split across segments is judged on its first part only.
  const int received = ::recv(s.get(), answer, kAnswerSize, 0);
  if (received <= 0) {
    LOG(ERROR) << "report server " << where << " gave no answer, ErrorID = "
               << (received == 0 ? 0 : ::WSAGetLastError());
    return false;
  }
  const std::string_view text(answer, static_cast<size_t>(received));
  if (!IsSuccessAnswer(text)) {
    LOG(ERROR) << "report server " << where << " refused the report: "
               << Printable(text.substr(0, kLoggedAnswerSize));
    return false;
  }
  return true;
}

bool SendReportWithRetries(const std::string& request) {
  // There is no pause between attempts; each one opens a new socket and connection.
  for (int attempt = 1; attempt <= kReportAttempts; ++attempt) {
    if (SendReport(request)) {
      LOG(INFO) << "report sent, attempt " << attempt;
      return true;
    }
  }
  LOG(ERROR) << "report not sent after " << kReportAttempts << " attempts";
  return false;
}

}  // namespace data_report
