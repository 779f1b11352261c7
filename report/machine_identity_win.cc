/*
 * Derives a 128-bit machine identity from three hardware texts: the first physical disk's product
 * id from a storage property query, the processor brand from the extended cpuid leaves, and the
 * preferred adapter address from CMACReaderEx. The texts are joined in that order and hashed with
 * MD5 through the CryptoAPI provider, and the digest's two halves are read as little-endian 64-bit
 * numbers. Each reader returns empty on failure and a failed digest gives zeros, so
 * GetMachineIdentity returns true in every case.
 */
#include "report/machine_identity_win.h"

#include <windows.h>
#include <winioctl.h>
#include <wincrypt.h>
#include <cpuid.h>

#include <cctype>
#include <cstring>

#include "base/logging.h"
#include "base/scoped_handle_win.h"
#include "report/mac_reader_win.h"

namespace data_report {

namespace {

// The descriptor and the strings its offsets point at must fit in these bytes; offsets at or past
// the returned count are rejected below.
constexpr size_t kDescriptorBufferSize = 1024;

// Traits that let GenericScopedHandle release the provider context, or destroy the hash, when it
// leaves scope; 0 is the empty handle.
struct CryptProviderTraits {
  using Handle = HCRYPTPROV;
  static Handle NullHandle() { return 0; }
  static bool IsValid(Handle h) { return h != 0; }
  static void Close(Handle h) { ::CryptReleaseContext(h, 0); }
};
struct CryptHashTraits {
  using Handle = HCRYPTHASH;
  static Handle NullHandle() { return 0; }
  static bool IsValid(Handle h) { return h != 0; }
  static void Close(Handle h) { ::CryptDestroyHash(h); }
};

// Reads eight bytes as a little-endian number: the loop starts at the last byte, so it ends up
// most significant; bytes 01 02 … 08 give 0x0807060504030201.
uint64_t LittleEndian(const uint8_t* bytes) {
  uint64_t value = 0;
  for (int i = 7; i >= 0; --i) value = (value << 8) | bytes[i];
  return value;
}

}  // namespace

std::string ReadDiskModel() {
  // Access 0 opens the device for attribute queries only, without read rights on the disk; the
  // share flags let it open while others use the disk.
  base::ScopedHandle disk(::CreateFileW(
      L"\\\\.\\PhysicalDrive0", 0, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
      OPEN_EXISTING, 0, nullptr));
  if (!disk.IsValid()) {
    LOG(WARNING) << "open PhysicalDrive0 failed, ErrorID = " << ::GetLastError();
    return std::string();
  }
  STORAGE_PROPERTY_QUERY query = {};
  query.PropertyId = StorageDeviceProperty;
  query.QueryType = PropertyStandardQuery;
  // Zero-filled so the bytes past what the query writes read as string ends.
  uint8_t buffer[kDescriptorBufferSize] = {};
  DWORD returned = 0;
  if (!::DeviceIoControl(disk.Get(), IOCTL_STORAGE_QUERY_PROPERTY, &query,
                         sizeof(query), buffer, sizeof(buffer), &returned,
                         nullptr)) {
    LOG(WARNING) << "query disk property failed, ErrorID = " << ::GetLastError();
    return std::string();
  }
  const auto* descriptor =
      reinterpret_cast<const STORAGE_DEVICE_DESCRIPTOR*>(buffer);
  const DWORD offset = descriptor->ProductIdOffset;
  // An offset of 0 means the device names no product; one at or past the returned count would
  // point outside the written data.
  if (offset == 0 || offset >= returned) return std::string();
  const char* model = reinterpret_cast<const char*>(buffer + offset);
  // A model whose first byte is not a letter or digit, such as a leading space, counts as no
  // model.
  if (!std::isalnum(static_cast<unsigned char>(model[0]))) return std::string();
  // strnlen keeps the copy inside the returned bytes even when the id has no terminator there.
  return std::string(model, strnlen(model, returned - offset));
}

std::string ReadProcessorBrand() {
  // Leaf 0x80000000 reports the highest extended leaf; the brand needs leaves 0x80000002 to
  // 0x80000004.
  unsigned int highest = __get_cpuid_max(0x80000000, nullptr);
  if (highest < 0x80000004) return std::string();
  // 48 brand bytes plus one zero byte, so the text ends even when the processor fills all 48.
  char brand[49] = {};
  for (unsigned int leaf = 0; leaf < 3; ++leaf) {
    unsigned int regs[4] = {};
    __cpuid(0x80000002 + leaf, regs[0], regs[1], regs[2], regs[3]);
    // Each leaf gives 16 bytes in EAX, EBX, ECX, EDX order, placed at offsets 0, 16 and 32.
    std::memcpy(brand + 16 * leaf, regs, sizeof(regs));
  }
  return std::string(brand);
}

bool Md5Digest(std::string_view text, std::array<uint8_t, 16>* digest) {
  HCRYPTPROV raw_provider = 0;
  // CRYPT_VERIFYCONTEXT needs no key container, which is enough for hashing.
  if (!::CryptAcquireContextW(&raw_provider, nullptr, nullptr, PROV_RSA_FULL,
                              CRYPT_VERIFYCONTEXT)) {
    LOG(ERROR) << "CryptAcquireContext failed, ErrorID = " << ::GetLastError();
    return false;
  }
  // Wrapped only after success; from here each return releases the provider, and the hash,
  // declared later, is destroyed before it.
  base::GenericScopedHandle<CryptProviderTraits> provider(raw_provider);
  HCRYPTHASH raw_hash = 0;
  if (!::CryptCreateHash(provider.Get(), CALG_MD5, 0, 0, &raw_hash)) {
    LOG(ERROR) << "CryptCreateHash failed, ErrorID = " << ::GetLastError();
    return false;
  }
  base::GenericScopedHandle<CryptHashTraits> hash(raw_hash);
  // In: the buffer's room, 16; out: the digest's length, which must also be 16.
  DWORD size = static_cast<DWORD>(digest->size());
  if (!::CryptHashData(hash.Get(), reinterpret_cast<const BYTE*>(text.data()),
                       static_cast<DWORD>(text.size()), 0) ||
      !::CryptGetHashParam(hash.Get(), HP_HASHVAL, digest->data(), &size, 0) ||
      size != digest->size()) {
    LOG(ERROR) << "MD5 failed, ErrorID = " << ::GetLastError();
    return false;
  }
  return true;
}

void MachineIdentityFromTexts(const std::string& disk_model,
                              const std::string& processor_brand,
                              const std::string& adapter_address,
                              uint64_t* low, uint64_t* high) {
  std::array<uint8_t, 16> digest = {};
  // No separator is added, so ("ab", "c", x) and ("a", "bc", x) give the same identity; a failed
  // digest may be partly written, hence the fill.
  if (!Md5Digest(disk_model + processor_brand + adapter_address, &digest))
    digest.fill(0);
  *low = LittleEndian(digest.data());
  *high = LittleEndian(digest.data() + 8);
}

bool GetMachineIdentity(uint64_t* low, uint64_t* high) {
  std::string description;
  const std::string address =
      CMACReaderEx().ReadPreferredAdapterAddress(&description);
  MachineIdentityFromTexts(ReadDiskModel(), ReadProcessorBrand(), address, low,
                           high);
  return true;
}

}  // namespace data_report
