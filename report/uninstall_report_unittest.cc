/*
 * Checks the uninstall report's COMM line: the version text, the operating-system code, then fixed
 * fields, all comma-separated. It also checks how platform and version numbers map to that code,
 * and that the version text is stripped of control and separator characters and cut to 255 bytes,
 * so it cannot change the request framed around the line.
 */
#include "report/uninstall_report.h"

#include <string>

#include "report/report_request.h"
#include "gtest/gtest.h"

namespace data_report {
namespace {

TEST(UninstallReportTest, CommLineCarriesTheFieldsInOrder) {
  // The version text comes first, then the code from UninstallOsCode, then the fixed tail
  // ",0.0.0,0,5,1,2".
  EXPECT_EQ("1.2.3.4,601,0.0.0,0,5,1,2",
            BuildUninstallCommLine("1.2.3.4", UninstallOsCode(2, 6, 1)));
  // Empty version text still keeps its field, so the line starts with a comma.
  EXPECT_EQ(",501,0.0.0,0,5,1,2",
            BuildUninstallCommLine("", UninstallOsCode(2, 5, 1)));
}

// For platform 2 the code is the major number followed by the minor as two digits: 6.1 gives "601"
// and 10.0 gives "1000". Platforms 1 and 0 give fixed names, and an unlisted platform such as 3
// gives "".
TEST(UninstallReportTest, OperatingSystemCodeByPlatform) {
  const struct {
    uint32_t platform, major, minor;
    const char* code;
  } kCases[] = {
      {2, 6, 1, "601"},      {2, 5, 1, "501"},
      {2, 10, 0, "1000"},    {2, 6, 2, "602"},
      {1, 4, 10, "Windows 98 or 95"},
      {0, 3, 10, "Windows 3.1"},
      {3, 6, 1, ""},
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(c.code, UninstallOsCode(c.platform, c.major, c.minor))
        << c.platform << " " << c.major << "." << c.minor;
  }
}

// The version text comes from the registry: nothing in it may end the
// COMM line, add a header line or shift the fields after it.
TEST(UninstallReportTest, VersionTextCannotBreakTheRequest) {
  const std::string line =
      BuildUninstallCommLine("1.2\r\nHost: evil:80,9\t", "601");
  // CR, LF, comma and tab are dropped, not escaped: "1.2\r\nHost: evil:80,9\t" becomes "1.2Host:
  // evil:809", and the fields after it keep their places.
  EXPECT_EQ("1.2Host: evil:809,601,0.0.0,0,5,1,2", line);
  const std::string request = FrameReportRequest(line, "127.0.0.1");
  EXPECT_NE(std::string::npos, request.find("COMM: " + line + "\r\n"));
  // find and rfind agree only when the text occurs once, so the version text added no second Host
  // line.
  EXPECT_EQ(request.find("\r\nHost: "), request.rfind("\r\nHost: "))
      << "one Host line only";
  EXPECT_NE(std::string::npos, request.find("\r\nHost: 127.0.0.1:443\r\n"));
}

TEST(UninstallReportTest, LongVersionTextIsCutAt255Bytes) {
  const std::string line =
      BuildUninstallCommLine(std::string(300, '7'), "601");
  // 300 bytes of version text keep their first 255; the fields after it are unchanged.
  EXPECT_EQ(std::string(255, '7') + ",601,0.0.0,0,5,1,2", line);
}

}  // namespace
}  // namespace data_report
