#include "gtest/gtest.h"
#include "util/file_security/file_security_helper.h"

namespace file_security {
namespace {

TEST(AccessMaskTest, GenericRightsAndTheirFileMappingsCountAlike) {
  const struct {
    uint32_t mask;
    bool full;
    bool writable;
    bool readable_and_executable;
  } kCases[] = {
      {0, false, false, false},
      {0x10000000, true, true, true},   // GENERIC_ALL
      {0x1F01FF, true, true, true},     // FILE_ALL_ACCESS
      {0xE0000000, true, true, true},   // GENERIC_READ | WRITE | EXECUTE
      {0x1201BF, true, true, true},     // the three file mappings together
      {0x80000000 | 0x120116 | 0x1200A0, true, true, true},
      {0x1F01FE, false, true, false},   // all but FILE_READ_DATA
      {0x1200A9, false, false, true},   // read and execute mappings
      {0xA0000000, false, false, true}, // GENERIC_READ | GENERIC_EXECUTE
      {0x40000000, false, true, false}, // GENERIC_WRITE
      {0x120116, false, true, false},   // FILE_GENERIC_WRITE
      {0x120088 | 0x1200A0, false, false, false},  // read lacks one bit
      {0x80000000, false, false, false},           // read without execute
      {0xD00E9, false, false, false},   // no SYNCHRONIZE: no mapping complete
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(testing::Message() << std::hex << "mask 0x" << c.mask);
    EXPECT_EQ(c.full, IsFullAccess(c.mask));
    EXPECT_EQ(c.writable, IsWritable(c.mask));
    EXPECT_EQ(c.readable_and_executable, IsReadableAndExecutable(c.mask));
  }
}

}  // namespace
}  // namespace file_security
