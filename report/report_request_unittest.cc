/*
 * Tests byte-for-byte request framing, which server answers count as success, and the octet order
 * of dotted addresses.
 */
#include "report/report_request.h"

#include "gtest/gtest.h"

namespace data_report {
namespace {

TEST(ReportRequestTest, FramesTheCommLineByteForByte) {
  EXPECT_EQ(
      "GET Upload_Data\r\n"
      "VERSION: 1 \r\n"
      "MODULE_ID: 617 \r\n"
      "COMM: a,1,2\r\n"
      "User-Agent: Mozilla/4.0 (compatible; MSIE 5.00; Windows Xp)\r\n"
      "Host: 127.0.0.1:443\r\n"
      "Cache-Control: no-cache\r\n"
      "\r\n",
      FrameReportRequest("a,1,2", "127.0.0.1"));
}

// The tag is case-sensitive and may follow other lines; only spaces may separate it from the 1,
// and text after the 1 is ignored.
TEST(ReportRequestTest, OnlyResultOneIsSuccess) {
  const struct {
    const char* answer;
    bool success;
  } kCases[] = {
      {"RESULT: 1", true},       {"RESULT:1", true},
      {"RESULT:    1\r\n", true}, {"HTTP/1.0 200\r\nRESULT: 1", true},
      {"RESULT: 0", false},      {"RESULT: ", false},
      {"RESULT:", false},        {"", false},
      {"result: 1", false},      {"RESULT:\t1", false},
      {"garbage 1", false},      {"RESULT: 10", true},
  };
  for (const auto& c : kCases)
    EXPECT_EQ(c.success, IsSuccessAnswer(c.answer)) << c.answer;
}

TEST(ReportRequestTest, DottedAddressReadsNetworkOrder) {
  EXPECT_EQ("127.0.0.1", DottedAddress(0x0100007F));
  // 0x076433C6 holds bytes C6, 33, 64, 07 from low to high, which gives 198.51.100.7.
  EXPECT_EQ("198.51.100.7", DottedAddress(0x076433C6));
  EXPECT_EQ("0.0.0.0", DottedAddress(0));
}

}  // namespace
}  // namespace data_report
