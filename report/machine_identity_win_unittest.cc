/*
 * Tests the identity code: MD5 against fixed expected digests, the case where nothing is readable,
 * and the live readers against the same texts gathered another way, with the brand taken from the
 * registry and the address from the adapter table. The last test also expects the disk model to be
 * empty where it runs, then checks that the identity equals the digest of brand plus address.
 */
#include "report/machine_identity_win.h"

#include <windows.h>
#include <iphlpapi.h>

#include <memory>
#include <string>

#include "base/scoped_handle_win.h"
#include "gtest/gtest.h"

namespace data_report {
namespace {

// Same byte order as the identity code, so the expected halves are computed here without calling
// it.
uint64_t LittleEndianAt(const uint8_t* bytes) {
  uint64_t value = 0;
  for (int i = 7; i >= 0; --i) value = (value << 8) | bytes[i];
  return value;
}

// Two hex digits per byte, byte 0 first.
std::array<uint8_t, 16> FromHex(const char* hex) {
  std::array<uint8_t, 16> bytes = {};
  for (size_t i = 0; i < 16; ++i)
    bytes[i] = static_cast<uint8_t>(std::stoul(std::string(hex + 2 * i, 2), nullptr, 16));
  return bytes;
}

TEST(MachineIdentityTest, Md5ThroughTheSystemProvider) {
  std::array<uint8_t, 16> digest = {};
  ASSERT_TRUE(Md5Digest("abc", &digest));
  EXPECT_EQ(FromHex("900150983cd24fb0d6963f7d28e17f72"), digest);
  ASSERT_TRUE(Md5Digest("", &digest));
  EXPECT_EQ(FromHex("d41d8cd98f00b204e9800998ecf8427e"), digest);
}

TEST(MachineIdentityTest, NothingReadableGivesTheDigestOfOneSpace) {
  const std::array<uint8_t, 16> space = FromHex("7215ee9c7d9dc229d2921a40e899ec5f");
  uint64_t low = 0, high = 0;
  // Empty disk and brand with a single-space address, so the only input hashed is one space.
  MachineIdentityFromTexts("", "", " ", &low, &high);
  EXPECT_EQ(LittleEndianAt(space.data()), low);
  EXPECT_EQ(LittleEndianAt(space.data() + 8), high);
}

// The three texts read here by other routes: the disk (Wine's names no
// product), the brand the system keeps in the registry, the first
// adapter with a real address from the adapter table.
std::string RegistryProcessorBrand() {
  HKEY raw = nullptr;
  if (::RegOpenKeyExW(HKEY_LOCAL_MACHINE,
                      L"HARDWARE\\DESCRIPTION\\System\\CentralProcessor\\0", 0,
                      KEY_READ, &raw) != ERROR_SUCCESS)
    return std::string();
  base::ScopedRegKey key(raw);
  char value[128] = {};
  // One byte is held back so the value stays zero-terminated even when the stored string fills the
  // buffer.
  DWORD size = sizeof(value) - 1;
  ::RegQueryValueExA(key.Get(), "ProcessorNameString", nullptr, nullptr,
                     reinterpret_cast<BYTE*>(value), &size);
  // If the query fails the buffer stays zeroed and the brand is empty.
  return value;
}

std::string FirstRealAdapterAddress() {
  ULONG size = 0;
  ::GetAdaptersInfo(nullptr, &size);
  std::unique_ptr<uint8_t[]> buffer(new uint8_t[size]());
  auto* info = reinterpret_cast<IP_ADAPTER_INFO*>(buffer.get());
  if (::GetAdaptersInfo(info, &size) != ERROR_SUCCESS) return " ";
  for (const IP_ADAPTER_INFO* a = info; a; a = a->Next) {
    bool zero = true;
    char text[17] = {};
    // Formats 8 bytes as 16 uppercase hex digits, padding past AddressLength with 00: a 6-byte
    // address 00 1A 2B 3C 4D 5E gives 001A2B3C4D5E0000.
    for (int i = 0; i < 8; ++i) {
      const uint8_t byte = i < static_cast<int>(a->AddressLength) ? a->Address[i] : 0;
      zero = zero && byte == 0;
      snprintf(text + 2 * i, 3, "%02X", byte);
    }
    // Adapters whose bytes are all zero are skipped; the first other one is used.
    if (!zero) return text;
  }
  return " ";
}

TEST(MachineIdentityTest, StableAndMadeOfTheThreeTexts) {
  // Wine's disk device, when it opens at all, names no product.
  EXPECT_EQ("", ReadDiskModel());
  EXPECT_EQ(RegistryProcessorBrand(), ReadProcessorBrand());

  uint64_t low1 = 0, high1 = 0, low2 = 0, high2 = 0;
  ASSERT_TRUE(GetMachineIdentity(&low1, &high1));
  // A second read must match, since nothing in the identity varies between calls.
  ASSERT_TRUE(GetMachineIdentity(&low2, &high2));
  EXPECT_EQ(low1, low2);
  EXPECT_EQ(high1, high2);

  std::array<uint8_t, 16> digest = {};
  // No disk text here, because the first check expected it to be empty.
  ASSERT_TRUE(Md5Digest(RegistryProcessorBrand() + FirstRealAdapterAddress(), &digest));
  EXPECT_EQ(LittleEndianAt(digest.data()), low1);
  EXPECT_EQ(LittleEndianAt(digest.data() + 8), high1);
}

}  // namespace
}  // namespace data_report
