#include "base/sha256.h"

#include <string>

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

}  // namespace
}  // namespace base
