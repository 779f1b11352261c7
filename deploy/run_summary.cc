/*
 * Builds the /result= JSON text by hand: JsonString escapes each string member, Seconds formats
 * the duration, and RunSummaryJson joins the members in a fixed order.
 */
#include "deploy/run_summary.h"

#include <cstdio>

#include "base/utf_string_conversions.h"

namespace deploy {
namespace {

std::string JsonString(const std::wstring& text) {
  std::string out = "\"";
  // Escapes UTF-8 bytes; the unsigned cast keeps the bytes of non-ASCII characters, which are 0x80
  // and above, out of the control-character branch.
  for (const char c : base::WideToUTF8(text)) {
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        if (static_cast<unsigned char>(c) < 0x20) {
          char escaped[8];
          std::snprintf(escaped, sizeof(escaped), "\\u%04x",
                        static_cast<unsigned>(static_cast<unsigned char>(c)));
          out += escaped;
        } else {
          out += c;
        }
    }
  }
  return out + "\"";
}

// Pads the remainder to three digits: 12045 gives 12.045 and 7 gives 0.007.
std::string Seconds(uint64_t milliseconds) {
  std::string fraction = std::to_string(milliseconds % 1000);
  fraction.insert(0, 3 - fraction.size(), '0');
  return std::to_string(milliseconds / 1000) + "." + fraction;
}

}  // namespace

std::string RunSummaryJson(const RunSummary& summary) {
  std::string json = "{";
  json += "\"outcome\": \"" + std::string(RunOutcomeName(summary.outcome)) + "\", ";
  json += "\"exit_code\": " + std::to_string(summary.exit_code) + ", ";
  json += "\"version\": " + JsonString(summary.version) + ", ";
  // Only the folder becomes null when empty; an empty version or log file is written as an empty
  // string.
  json += "\"install_folder\": " +
          (summary.install_folder.empty() ? std::string("null")
                                          : JsonString(summary.install_folder)) +
          ", ";
  json += "\"restart_needed\": " + std::string(summary.restart_needed ? "true" : "false") +
          ", ";
  json += "\"duration_seconds\": " + Seconds(summary.duration_ms) + ", ";
  json += "\"log_file\": " + JsonString(summary.log_file) + ", ";
  json += "\"result\": {\"category\": " + std::to_string(summary.result_category) +
          ", \"detail\": " + std::to_string(summary.result_detail) + "}";
  return json + "}\n";
}

}  // namespace deploy
