/*
 * Checks ReadFileVersion on fixture libraries with known versions, on a library without a version
 * resource, on a missing file and on a text file, then checks IsNewerThan and ToString on versions
 * packed by hand.
 */
#include "7z/file_version.h"

#include <string>

#include "base/path_util.h"
#include "gtest/gtest.h"
#include "tests/test_support/archives/sevenz_test_util.h"
#include "tests/test_support/file_fixture.h"
#include "tests/test_support/scoped_temp_dir.h"

namespace _7z {
namespace {

using testing_support::VersionedLibrary;

TEST(FileVersionTest, ReadsTheFixedVersionOrZero) {
  test::ScopedTempDir temp;
  const struct {
    VersionedLibrary library;
    const char* version;
  } cases[] = {
      {testing_support::kLibrary_1_9_9_9, "1.9.9.9"},
      {testing_support::kLibrary_2_0_0_10, "2.0.0.10"},
      {testing_support::kLibrary_2_1_0_0, "2.1.0.0"},
      {testing_support::kLibraryWithoutVersion, "0.0.0.0"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.version);
    // Each fixture gets its own file name from its enum value, so the cases do not collide in the
    // one temp directory.
    const std::wstring path = base::JoinPath(
        temp.path(), L"lib" + std::to_wstring(c.library) + L".dll");
    ASSERT_TRUE(testing_support::WriteFixture(c.library, path));
    EXPECT_EQ(c.version, ReadFileVersion(path).ToString());
  }
  EXPECT_EQ("0.0.0.0",
            ReadFileVersion(base::JoinPath(temp.path(), L"missing.dll"))
                .ToString());
  const std::wstring text = base::JoinPath(temp.path(), L"text.dll");
  ASSERT_TRUE(test::WriteFile(text, "not a library"));
  EXPECT_EQ("0.0.0.0", ReadFileVersion(text).ToString());
}

TEST(FileVersionTest, ComparesNumberByNumber) {
  // Packs the four 16-bit numbers into the two halves the same way VS_FIXEDFILEINFO does.
  const auto v = [](uint16_t a, uint16_t b, uint16_t c, uint16_t d) {
    return FileVersion{static_cast<uint32_t>(a) << 16 | b,
                       static_cast<uint32_t>(c) << 16 | d};
  };
  EXPECT_TRUE(v(2, 0, 0, 10).IsNewerThan(v(2, 0, 0, 9)));
  // The third and fourth numbers at their maximum still lose to a higher second number.
  EXPECT_TRUE(v(2, 1, 0, 0).IsNewerThan(v(2, 0, 65535, 65535)));
  EXPECT_TRUE(v(0, 0, 0, 1).IsNewerThan(v(0, 0, 0, 0)));
  EXPECT_FALSE(v(2, 0, 0, 10).IsNewerThan(v(2, 0, 0, 10)));
  EXPECT_FALSE(v(1, 9, 9, 9).IsNewerThan(v(2, 0, 0, 0)));
  // Zero, as read from an unversioned file, is never newer than a real version.
  EXPECT_FALSE(v(0, 0, 0, 0).IsNewerThan(v(1, 0, 0, 0)));
  EXPECT_EQ("2.0.0.10", v(2, 0, 0, 10).ToString());
}

}  // namespace
}  // namespace _7z
