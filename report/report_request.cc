/*
 * Builds the plain-text request that carries a report's COMM line, recognises a success answer,
 * and formats a network-order IPv4 address as dotted text. FrameReportRequest places fixed header
 * lines around the comm line and names the server and kReportPort in the Host line.
 */
#include "report/report_request.h"

namespace data_report {

namespace {

constexpr char kRequestStart[] =
    "GET Upload_Data\r\nVERSION: 1 \r\nMODULE_ID: 617 \r\nCOMM: ";
constexpr char kUserAgentLine[] =
    "\r\nUser-Agent: Mozilla/4.0 (compatible; MSIE 5.00; Windows Xp)\r\n";
constexpr char kHostStart[] = "Host: ";
constexpr char kRequestEnd[] = "\r\nCache-Control: no-cache\r\n\r\n";
// A string_view, so size() counts the 7 tag characters without the terminator.
constexpr std::string_view kResultTag = "RESULT:";

}  // namespace

std::string FrameReportRequest(std::string_view comm_line,
                               std::string_view server_address) {
  std::string request = kRequestStart;
  request += comm_line;
  request += kUserAgentLine;
  request += kHostStart;
  request += server_address;
  request += ':';
  request += std::to_string(kReportPort);
  request += kRequestEnd;
  return request;
}

bool IsSuccessAnswer(std::string_view answer) {
  size_t at = answer.find(kResultTag);
  if (at == std::string_view::npos) return false;
  at += kResultTag.size();
  while (at < answer.size() && answer[at] == ' ') ++at;
  return at < answer.size() && answer[at] == '1';
}

std::string DottedAddress(uint32_t network_order_address) {
  std::string text;
  for (int i = 0; i < 4; ++i) {
    if (i) text += '.';
    // Byte i, counted from the low end, is octet i: 0x0100007F gives 127.0.0.1.
    text += std::to_string((network_order_address >> (8 * i)) & 0xFF);
  }
  return text;
}

}  // namespace data_report
