/*
 * Checks `MakeNameTags` against a table of names and expected words, then checks the shared
 * record. The record tests cover its all-zero start, the last writer winning a pair, base-name
 * tagging of an extraction error, counting from several threads, and flags accumulating while
 * plain values are replaced.
 */
#include "report/install_result.h"

#include <cstdio>
#include <cwchar>
#include <string>
#include <thread>
#include <vector>

#include "base/at_exit.h"
#include "gtest/gtest.h"

namespace data_report {
namespace {

// Prints in "0x%08X" form so a mismatch shows both words as eight hex digits; the text needs 11
// bytes of the 16.
std::string Hex(uint32_t value) {
  char text[16];
  snprintf(text, sizeof(text), "0x%08X", value);
  return text;
}

TEST(MakeNameTagsTest, PacksTheLastEightLowBytesSignExtended) {
  const struct {
    const wchar_t* name;
    uint32_t tag1;
    uint32_t tag2;
  } kCases[] = {
      {L"", 0, 0},
      {L"a", 0x61000000, 0},
      {L"abcd", 0x61626364, 0},
      {L"abcde", 0x61626364, 0x65000000},
      {L"abcdefgh", 0x61626364, 0x65666768},
      // Longer names keep their last eight characters.
      {L"123456789.dll", 0x36373839, 0x2E646C6C},
      // A byte of 0x80 or more adds 0xFF..xx: in the top byte the extension
      // falls off, below it it takes one from the byte above.
      {L"\u00E9", 0xE9000000, 0},
      {L"a\u00E9", 0x60E90000, 0},         // Not 0x61E90000.
      {L"abc\u00E9", 0x616262E9, 0},       // Not 0x616263E9.
      {L"\u00FF\u00FF\u00FF\u00FF", 0xFEFEFEFF, 0},  // Not 0xFFFFFFFF.
      // Only the low byte of a character counts: U+4E2D -> 0x2D,
      // U+6587 -> 0x87.
      {L"\u4E2D\u6587.exe", 0x2C872E65, 0x78650000},
  };
  // For the last case, bytes 2D, 87, 2E, 65 give 0x2D000000 plus 0xFF870000 (0x87 sign-extended)
  // plus 0x2E65, which is 0x2C872E65.
  for (const auto& c : kCases) {
    // Outputs start at 1, so a case expecting 0 proves the function writes the zero rather than
    // leaving the word alone.
    uint32_t tag1 = 1;
    uint32_t tag2 = 1;
    MakeNameTags(c.name, &tag1, &tag2);
    // Wide names are not streamed, so a failing case is identified by its name length.
    EXPECT_EQ(Hex(c.tag1), Hex(tag1)) << "name of " << wcslen(c.name);
    EXPECT_EQ(Hex(c.tag2), Hex(tag2)) << "name of " << wcslen(c.name);
  }
}

class InstallResultTest : public testing::Test {
 protected:
  base::AtExitManager exit_manager_;  // A fresh record for every test.
};

TEST_F(InstallResultTest, StartsAtZeroAndTheLastPairWins) {
  InstallResult* result = InstallResult::GetInstance();
  EXPECT_EQ(0, result->result_category());
  EXPECT_EQ(0, result->result_detail());
  EXPECT_EQ(0u, result->pending_replacements());
  const ExtractionGroup empty = result->extraction();
  EXPECT_EQ(0u, empty.outcome | empty.failing_code | empty.error_type |
                    empty.name_tag1 | empty.name_tag2);

  result->SetResultPair(2, 6);
  // The second pair replaces both values of the first.
  result->SetResultPair(9, 8);
  EXPECT_EQ(9, result->result_category());
  EXPECT_EQ(8, result->result_detail());
}

TEST_F(InstallResultTest, ExtractionErrorTagsTheFailingFilesBaseName) {
  InstallResult* result = InstallResult::GetInstance();
  result->SetExtractionOutcome(2, 0x80004005);
  // The folders are ignored; only the eight-character base name feeds the tags.
  result->SetExtractionError(3, L"C:\\Program Files\\Orvane\\Bin\\abcdefgh");
  const ExtractionGroup group = result->extraction();
  EXPECT_EQ(2u, group.outcome);
  EXPECT_EQ(0x80004005u, group.failing_code);
  EXPECT_EQ(3u, group.error_type);
  EXPECT_EQ(Hex(0x61626364), Hex(group.name_tag1));
  EXPECT_EQ(Hex(0x65666768), Hex(group.name_tag2));
}

TEST_F(InstallResultTest, PendingReplacementsCountFromEveryThread) {
  InstallResult* result = InstallResult::GetInstance();
  std::vector<std::thread> threads;
  // Four threads times 250 calls gives 1000; any lost increment under contention would show as a
  // smaller total.
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([result] {
      for (int i = 0; i < 250; ++i) result->AddPendingReplacement();
    });
  }
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(1000u, result->pending_replacements());
}

TEST_F(InstallResultTest, CheckFlagsAccumulateAndValuesAreReplaced) {
  InstallResult* result = InstallResult::GetInstance();
  // Flags are ORed (0x1|0x4 = 0x5, 0x40|0x200 = 0x240), while the second install count replaces
  // the first. Fields never set stay 0.
  result->AddTrustFlags(0x1);
  result->AddTrustFlags(0x4);
  result->AddRuntimeFlags(0x40);
  result->AddRuntimeFlags(0x200);
  result->SetNewerVersionCheck(1, 2);
  result->SetInstallTimes(7);
  result->SetInstallTimes(8);
  const CheckFields checks = result->checks();
  EXPECT_EQ(0x5u, checks.trust_flags);
  EXPECT_EQ(0x240u, checks.runtime_flags);
  EXPECT_EQ(1, checks.newer_version_found);
  EXPECT_EQ(2, checks.newer_version_outcome);
  EXPECT_EQ(8u, checks.install_times);
  EXPECT_EQ(0, checks.path_drive_code);
  EXPECT_EQ(0, checks.uninstall_old_answer);
}

}  // namespace
}  // namespace data_report
