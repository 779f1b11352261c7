#include "base/fnv1_hash.h"

#include "gtest/gtest.h"

namespace base {
namespace {

TEST(Fnv1HashTest, KnownValues) {
  EXPECT_EQ(0x811C9DC5u, Fnv1Hash32(""));
  EXPECT_EQ(0x050C5D7Eu, Fnv1Hash32("a"));
  EXPECT_EQ(0x31F0B262u, Fnv1Hash32("foobar"));
}

TEST(Fnv1HashTest, HighBytesAreWidenedAsSignedChars) {
  // 0xFF widens to 0xFFFFFFFF and flips every bit of the product; an
  // unsigned widening would give 0x050C5DE0.
  EXPECT_EQ(0xFAF3A2E0u, Fnv1Hash32("\xFF"));
}

TEST(Fnv1HashTest, IsCaseSensitive) {
  EXPECT_NE(Fnv1Hash32("InstallPath"), Fnv1Hash32("installpath"));
}

}  // namespace
}  // namespace base
