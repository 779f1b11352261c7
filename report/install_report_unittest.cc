#include "report/install_report.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "gtest/gtest.h"

namespace data_report {
namespace {

// The record's layout as the report's field table gives it: 's' a text
// (length byte and bytes), otherwise the width in bytes, big-endian. Fields
// 1-37, three zeros, 2, 5, the runtime group (five), 7, the extraction
// group (five).
constexpr char kLayout[] =
    "sss88"        // 1-5
    "\1\1\4\4\4"   // 6-10
    "\1\1\4\1\4"   // 11-15
    "\1\4\4\4\4"   // 16-20
    "\1\1\1\1\1"   // 21-25
    "\1\1\1\1\1"   // 26-30
    "\4\4\4\4\4"   // 31-35
    "\4\4"         // 36, 37
    "\4\4\4\4\4"   // zeros, 2, 5
    "\4\4\4\4\4"   // runtime group
    "\4"           // 7
    "\4\4\4\4\4";  // extraction group

using Decoded = std::variant<std::string, uint64_t>;

// Reads a local copy back by the table; fails the test on a short or long
// record.
std::vector<Decoded> Decode(const uint8_t* data, size_t size) {
  std::vector<Decoded> values;
  size_t at = 0;
  for (const char* kind = kLayout; *kind; ++kind) {
    if (*kind == 's') {
      if (at >= size) break;
      const size_t length = data[at++];
      if (at + length > size) break;
      values.emplace_back(std::string(data + at, data + at + length));
      at += length;
      continue;
    }
    const size_t width = *kind == '8' ? 8 : static_cast<size_t>(*kind);
    if (at + width > size) break;
    uint64_t value = 0;
    for (size_t i = 0; i < width; ++i) value = (value << 8) | data[at + i];
    values.emplace_back(value);
    at += width;
  }
  EXPECT_EQ(sizeof(kLayout) - 1, values.size()) << "record cut short";
  EXPECT_EQ(size, at) << "bytes left after the last value";
  return values;
}

std::string Comm(const std::vector<Decoded>& values) {
  std::string line;
  for (const Decoded& value : values) {
    if (!line.empty()) line += ',';
    if (const auto* text = std::get_if<std::string>(&value))
      line += *text;
    else
      line += std::to_string(std::get<uint64_t>(value));
  }
  return line;
}

// Every field different and as wide as it gets.
ReportFields FullFields() {
  ReportFields f;
  f.setup_version = "52.32.0.7246.0";
  f.os_text = "6.1.7601";
  f.third_text = "0.0.0";
  f.machine_id_low = 18446744073709551615ull;
  f.machine_id_high = 0x0102030405060708ull;
  f.install_mode = 2;
  f.os_text_made = 1;
  f.install_times = 4294967295u;
  f.previous_check_number = 9;
  f.previous_version_code = 102;
  f.result_category = 9;
  f.result_detail = 8;
  f.install_seconds = 13;
  f.uninstall_answer = 21;
  f.path_check_code = 22;
  f.folder_browsed = 23;
  f.auto_start_checked = 25;
  f.version_check_flag = 26;
  f.version_check_outcome = 27;
  f.os_code = 2;
  f.reboot_decision = 255;
  f.signature_flags = 0xF;
  f.protection_flags = 0x800;
  f.pending_replacements = 37;
  return f;
}

// A value for the |position|-th value (from 1) of the report that no other
// position holds and that fits its width: 1-byte values 100 + position,
// wider ones far beyond a byte. Positions the report always sends as 0 (or
// as a fixed marker) get no value of their own.
uint64_t DistinctValue(int position, char width) {
  switch (width) {
    case '\1':
      return 100u + static_cast<uint64_t>(position);
    case '\4':
      return 70000u + 1000u * static_cast<uint64_t>(position);
    default:
      return 0x0100000000000000ull * static_cast<uint64_t>(position) + 1;
  }
}

// The report's values are numbered from 1 as the field table numbers them:
// 1-37 the fields, 38-40 zeros, 41 the marker 2, 42 the marker 5, 43-47 the
// runtime group, 48 the marker 7, 49-53 the extraction group. These carry
// a value of the run; every other one is fixed.
constexpr int kVaryingPositions[] = {
    1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 21, 22, 23, 25, 26, 27,
    28, 29, 32, 33, 37, 43, 44, 45, 46, 49, 50, 51, 52, 53};
constexpr std::pair<int, uint64_t> kMarkers[] = {{41, 2}, {42, 5}, {48, 7}};

// What the table puts at |position| when every varying value is distinct.
Decoded ExpectedAt(int position) {
  if (position <= 3) return Decoded(std::string("text-") + std::to_string(position));
  for (const auto& [at, marker] : kMarkers)
    if (at == position) return Decoded(marker);
  for (int varying : kVaryingPositions)
    if (varying == position) return Decoded(DistinctValue(position, kLayout[position - 1]));
  return Decoded(uint64_t{0});
}

// The run's record with every varying value distinct, each member set from
// its number in the field table (report_fields.h), never from the writer.
struct DistinctRun {
  ReportFields fields;
  RuntimeGroup runtime;
  ExtractionGroup extraction;
};

DistinctRun MakeDistinctRun() {
  const auto u8 = [](int n) { return static_cast<uint8_t>(DistinctValue(n, '\1')); };
  const auto u32 = [](int n) { return static_cast<uint32_t>(DistinctValue(n, '\4')); };
  const auto u64 = [](int n) { return DistinctValue(n, '8'); };
  DistinctRun run;
  ReportFields& f = run.fields;
  f.setup_version = "text-1";
  f.os_text = "text-2";
  f.third_text = "text-3";
  f.machine_id_low = u64(4);
  f.machine_id_high = u64(5);
  f.install_mode = u8(6);
  f.os_text_made = u8(7);
  f.install_times = u32(8);
  f.previous_check_number = u32(9);
  f.previous_version_code = u32(10);
  f.result_category = u8(11);
  f.result_detail = u8(12);
  f.install_seconds = u32(13);
  f.uninstall_answer = u8(21);
  f.path_check_code = u8(22);
  f.folder_browsed = u8(23);
  f.auto_start_checked = u8(25);
  f.version_check_flag = u8(26);
  f.version_check_outcome = u8(27);
  f.os_code = u8(28);
  f.reboot_decision = u8(29);
  f.signature_flags = u32(32);
  f.protection_flags = u32(33);
  f.pending_replacements = u32(37);
  run.runtime = {u32(43), u32(44), u32(45), u32(46)};
  run.extraction = {u32(49), u32(50), u32(51), u32(52), u32(53)};
  return run;
}

// The COMM line read back by position: texts as they are, numbers in
// decimal.
std::vector<Decoded> DecodeComm(const std::string& line) {
  std::vector<Decoded> values;
  size_t at = 0;
  for (int position = 1;; ++position) {
    const size_t comma = line.find(',', at);
    const std::string item = line.substr(at, comma - at);
    if (position <= 3)
      values.emplace_back(item);
    else
      values.emplace_back(uint64_t{std::stoull(item)});
    if (comma == std::string::npos) break;
    at = comma + 1;
  }
  return values;
}

TEST(InstallReportTest, EveryValueSitsAtItsPlaceInTheLineAndTheCopy) {
  const DistinctRun run = MakeDistinctRun();
  const std::vector<Decoded> line =
      DecodeComm(BuildInstallCommLine(run.fields, run.runtime, run.extraction));
  util::MyPickle record;
  WriteInstallRecord(run.fields, run.runtime, run.extraction, &record);
  const std::vector<Decoded> copy = Decode(record.payload(), record.payload_size());
  ASSERT_EQ(sizeof(kLayout) - 1, line.size());
  ASSERT_EQ(sizeof(kLayout) - 1, copy.size());
  for (size_t i = 0; i < line.size(); ++i) {
    const int position = static_cast<int>(i) + 1;
    SCOPED_TRACE(testing::Message() << "value " << position);
    EXPECT_EQ(ExpectedAt(position), line[i]) << "in the COMM line";
    EXPECT_EQ(ExpectedAt(position), copy[i]) << "in the local copy";
  }
}

TEST(InstallReportTest, EmptyTextsKeepTheirPlaces) {
  const struct {
    const char* setup_version;
    const char* os_text;
    const char* third_text;
    const char* start;
  } kCases[] = {
      {"", "6.1.7601", "0.0.0", ",6.1.7601,0.0.0,0,0,"},
      {"", "", "0.0.0", ",,0.0.0,0,0,"},
      {"", "", "", ",,,0,0,"},
      {"52.32.0.7246.0", "", "", "52.32.0.7246.0,,,0,0,"},
  };
  for (const auto& c : kCases) {
    ReportFields fields;
    fields.setup_version = c.setup_version;
    fields.os_text = c.os_text;
    fields.third_text = c.third_text;
    const std::string line =
        BuildInstallCommLine(fields, RuntimeGroup(), ExtractionGroup());
    SCOPED_TRACE(line);
    EXPECT_EQ(0u, line.find(c.start));
    EXPECT_EQ(sizeof(kLayout) - 1,
              static_cast<size_t>(std::count(line.begin(), line.end(), ',')) + 1);
  }
}

TEST(InstallReportTest, AFreshInstallEndsWithTheDocumentedValues) {
  ReportFields fields;
  fields.setup_version = "52.32.0.7246.0";
  fields.os_text = "6.1.7601";
  fields.third_text = "0.0.0";
  fields.os_text_made = 1;
  fields.os_code = 2;
  fields.result_category = 1;
  ExtractionGroup extraction;
  extraction.outcome = 1;
  const std::string line =
      BuildInstallCommLine(fields, RuntimeGroup(), extraction);
  EXPECT_EQ(
      "52.32.0.7246.0,6.1.7601,0.0.0,0,0,0,1,0,0,0,1,0,0,0,0,0,0,0,0,0,"
      "0,0,0,0,0,0,0,2,0,0,0,0,0,0,0,0,0,"
      "0,0,0,2,5,0,0,0,0,0,7,1,0,0,0,0",
      line);
}

TEST(InstallReportTest, AFailedVersionQuerySendsAnEmptyTextAndZeros) {
  ReportFields fields;
  fields.setup_version = "52.32.0.7246.0";
  fields.third_text = "0.0.0";
  const std::string line =
      BuildInstallCommLine(fields, RuntimeGroup(), ExtractionGroup());
  EXPECT_EQ(0u, line.find("52.32.0.7246.0,,0.0.0,0,0,0,0,"));
  // Field 28 is the 28th value.
  size_t at = 0;
  for (int i = 1; i < 28; ++i) at = line.find(',', at) + 1;
  EXPECT_EQ('0', line[at]);
  EXPECT_EQ(',', line[at + 1]);
}

TEST(InstallReportTest, TheRuntimeGroupFollowsMarkerFive) {
  RuntimeGroup runtime;
  runtime.crt = 1;
  runtime.atl = 3010;
  const std::string line =
      BuildInstallCommLine(ReportFields(), runtime, ExtractionGroup());
  const std::string tail = ",0,0,0,2,5,1,0,0,3010,0,7,0,0,0,0,0";
  ASSERT_GT(line.size(), tail.size());
  EXPECT_EQ(tail, line.substr(line.size() - tail.size()));
}

TEST(InstallReportTest, TheLocalCopyReadsBackAsTheTextLine) {
  const ReportFields fields = FullFields();
  RuntimeGroup runtime{1, 2, 3, 4};
  ExtractionGroup extraction{2, 0x80004005u, 3, 0x61626364, 0x65666768};
  util::MyPickle record;
  WriteInstallRecord(fields, runtime, extraction, &record);
  const std::vector<Decoded> values =
      Decode(record.payload(), record.payload_size());
  ASSERT_EQ(sizeof(kLayout) - 1, values.size());
  EXPECT_EQ(BuildInstallCommLine(fields, runtime, extraction), Comm(values));
  // Spot checks against the table itself, not the line.
  EXPECT_EQ(Decoded(std::string("6.1.7601")), values[1]);
  EXPECT_EQ(Decoded(uint64_t{0x0102030405060708ull}), values[4]);
  EXPECT_EQ(Decoded(uint64_t{255}), values[28]);           // Field 29.
  EXPECT_EQ(Decoded(uint64_t{37}), values[36]);            // Field 37.
  EXPECT_EQ(Decoded(uint64_t{2}), values[40]);             // Marker 2.
  EXPECT_EQ(Decoded(uint64_t{4}), values[45]);             // Runtime ATL.
  EXPECT_EQ(Decoded(uint64_t{0x80004005u}), values[49]);   // Failing code.
  EXPECT_EQ(Decoded(uint64_t{0x65666768}), values[52]);    // Name tag 2.
}

TEST(InstallReportTest, OverlongTextsAreCutAtTheirFieldSizeOnly) {
  ReportFields fields = FullFields();
  fields.setup_version = std::string(300, 'v');
  fields.os_text = std::string(1000, 'o');
  fields.third_text = std::string(256, 't');
  util::MyPickle record;
  WriteInstallRecord(fields, RuntimeGroup(), ExtractionGroup(), &record);
  const std::vector<Decoded> values =
      Decode(record.payload(), record.payload_size());
  const std::string line =
      BuildInstallCommLine(fields, RuntimeGroup(), ExtractionGroup());
  EXPECT_EQ(Comm(values), line);
  EXPECT_EQ(0u, line.find(std::string(255, 'v') + "," + std::string(255, 'o') +
                          "," + std::string(255, 't') + ",18446744073709551615,"));
  // Every number still there, the last one included.
  EXPECT_EQ(",7,0,0,0,0,0", line.substr(line.size() - 12));
}

TEST(InstallReportTest, PreviousVersionCode) {
  const struct {
    const wchar_t* version;
    uint32_t code;
  } kCases[] = {
      {L"1.2.3.4", 102}, {L"", 0},       {L"2012", 201200}, {L"3.10", 310},
      {L"x.y", 0},       {L"1..2", 100}, {L".5", 5},
  };
  for (const auto& c : kCases)
    EXPECT_EQ(c.code, PreviousVersionCode(c.version)) << c.code;
}

TEST(InstallReportTest, OperatingSystemText) {
  EXPECT_EQ("Windows 3.1", OperatingSystemText(0, 3, 10, 0));
  EXPECT_EQ("Windows 98 or 95", OperatingSystemText(1, 4, 10, 2222));
  EXPECT_EQ("6.1.7601", OperatingSystemText(2, 6, 1, 7601));
  EXPECT_EQ("", OperatingSystemText(3, 10, 0, 0));
}

}  // namespace
}  // namespace data_report
