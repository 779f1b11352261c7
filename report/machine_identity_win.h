#ifndef REPORT_MACHINE_IDENTITY_WIN_H_
#define REPORT_MACHINE_IDENTITY_WIN_H_

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace data_report {

// The model text of the first physical disk; empty when it cannot be read
// or does not start with a letter or digit.
std::string ReadDiskModel();

// The processor's brand text from the processor identification
// instruction; empty when it has none.
std::string ReadProcessorBrand();

// MD5 of |text| through the system's cryptography provider (advapi32).
// False (and logged) when the provider cannot be used.
bool Md5Digest(std::string_view text, std::array<uint8_t, 16>* digest);

// The identity of three hardware texts: MD5 over them one after the other,
// bytes 0-7 and 8-15 of the digest read as little-endian numbers. Both are
// 0 when the digest cannot be made.
void MachineIdentityFromTexts(const std::string& disk_model,
                              const std::string& processor_brand,
                              const std::string& adapter_address,
                              uint64_t* low, uint64_t* high);

// The machine identity the report carries, from this machine's disk model,
// processor brand and preferred adapter address. Always succeeds: a text
// that cannot be read adds nothing (the address becomes a single space).
bool GetMachineIdentity(uint64_t* low, uint64_t* high);

}  // namespace data_report

#endif  // REPORT_MACHINE_IDENTITY_WIN_H_
