#include "base/sha256.h"

#include <cstdint>
#include <string>
#include <vector>

#include "base/sha256_blocks.h"

#include "gtest/gtest.h"

namespace base {
namespace {

// The standard's own examples (FIPS 180-4 and its test vectors).
TEST(Sha256Test, StandardTestVectors) {
  const struct {
    std::string message;
    const char* digest;
  } kCases[] = {
      {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
      {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
      {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
       "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
      {"abcdefghbcdefghicdefghijdefghijkefghijklfghijklmghijklmnhijklmno"
       "ijklmnopjklmnopqklmnopqrlmnopqrsmnopqrstnopqrstu",
       "cf5b16a778af8380036ce59e7b0492370b249b11e8f07a51afac45037afee9d1"},
      {std::string(1000000, 'a'),
       "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.message.substr(0, 20));
    EXPECT_EQ(c.digest, Sha256ToHex(Sha256Of(c.message)));
  }
}

// Lengths around the block and padding boundaries, fed whole and in pieces
// of every size from 1 to 130 bytes: the stream's cut never matters.
TEST(Sha256Test, PiecesOfAnySizeGiveTheSameDigest) {
  std::string message;
  for (int i = 0; i < 300; ++i) message += static_cast<char>(i * 7 + 3);
  for (size_t length : {0u, 1u, 55u, 56u, 63u, 64u, 65u, 119u, 120u, 128u, 300u}) {
    const std::string text = message.substr(0, length);
    const Sha256Digest whole = Sha256Of(text);
    for (size_t piece = 1; piece <= 130; ++piece) {
      Sha256 hash;
      for (size_t at = 0; at < text.size(); at += piece)
        hash.Update(text.data() + at, std::min(piece, text.size() - at));
      ASSERT_EQ(whole, hash.Finish()) << "length " << length << ", pieces of " << piece;
    }
  }
  EXPECT_NE(Sha256Of(message.substr(0, 55)), Sha256Of(message.substr(0, 56)));
}

// The digests above come from the processor's SHA instructions where it has
// them; both block functions must agree on runs of one to many blocks of
// arbitrary bytes, whatever the state they start from.
TEST(Sha256Test, TheProcessorsInstructionsAgreeWithThePortableCode) {
  if (!internal::HasSha256Extensions())
    GTEST_SKIP() << "this processor has no SHA instructions";
  std::vector<uint8_t> data(64 * 40);
  uint32_t x = 0x9e3779b9u;
  for (uint8_t& byte : data) {
    x = x * 1664525u + 1013904223u;
    byte = static_cast<uint8_t>(x >> 24);
  }
  for (size_t blocks : {1u, 2u, 3u, 17u, 40u}) {
    for (uint32_t seed : {0u, 0x6a09e667u, 0xffffffffu}) {
      uint32_t portable[8];
      for (int i = 0; i < 8; ++i) portable[i] = seed * (i + 1) + i;
      uint32_t fast[8];
      std::copy(portable, portable + 8, fast);
      internal::Sha256BlocksPortable(portable, data.data(), blocks);
      internal::Sha256BlocksWithShaExtensions(fast, data.data(), blocks);
      EXPECT_TRUE(std::equal(portable, portable + 8, fast))
          << blocks << " blocks from seed " << seed;
    }
  }
}

}  // namespace
}  // namespace base
