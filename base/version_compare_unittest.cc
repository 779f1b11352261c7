/*
 * Checks CompareVersion against a table of version pairs covering padding with zeros, leading
 * digits, empty components, leading zeros, numeric rather than textual order, and saturation at
 * the 64-bit maximum. Each pair is compared in both directions.
 */
#include "base/version_compare.h"

#include "gtest/gtest.h"

namespace base {
namespace {

// CompareVersion promises only a sign, so results are reduced to -1, 0 or 1 before comparing.
int Sign(int value) { return (value > 0) - (value < 0); }

TEST(VersionCompareTest, ComparesComponentByComponent) {
  const struct {
    const wchar_t* left;
    const wchar_t* right;
    int sign;
  } kCases[] = {
      {L"52.32.0.7246", L"52.32.0.7246.0", 0},
      {L"52.32.0.7246.0", L"52.32.0.7246", 0},
      {L"52.32.1", L"52.32.0.9999", 1},
      {L"52.32.0.9999", L"52.32.1", -1},
      {L"6.0.0.0", L"6.0.2900.5512", -1},
      {L"8.0.6001.18702", L"6.0.0.0", 1},
      {L"5.5", L"6.0.0.0", -1},
      {L"10", L"9.9.9", 1},
      {L"", L"", 0},
      {L"", L"0.0", 0},
      {L"", L"0.0.1", -1},
      {L"1.2a", L"1.2", 0},       // only the leading digits count
      {L"1.a", L"1.0", 0},        // no digits: 0
      {L"1..3", L"1.0.3", 0},     // an empty component is 0
      {L"1.02", L"1.2", 0},       // decimal, not text
      {L"2.10", L"2.9", 1},
      {L"1.2.", L"1.2", 0},
      {L"99999999999999999999999", L"18446744073709551615", 0},  // saturates
      {L"18446744073709551614", L"18446744073709551615", -1},
  };
  for (const auto& c : kCases) {
    // Names the failing pair in the output, since one test walks every case.
    SCOPED_TRACE(testing::Message() << "\"" << c.left << "\" vs \"" << c.right << "\"");
    EXPECT_EQ(c.sign, Sign(CompareVersion(c.left, c.right)));
    // The swapped comparison must give the opposite sign, and equal pairs must stay equal.
    EXPECT_EQ(-c.sign, Sign(CompareVersion(c.right, c.left)));
  }
}

}  // namespace
}  // namespace base
