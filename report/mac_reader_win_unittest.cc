/*
 * Tests the adapter reader against the real machine by reading the system adapter table directly
 * through `GetAdaptersInfo` and comparing. Descriptions are compared for the adapter-info and
 * ipconfig methods, and hardware addresses as text for NetBIOS. A subclass whose three methods
 * find nothing checks the single-space result. The machine tests stop at once when the table lists
 * no adapter.
 */
#include "report/mac_reader_win.h"

#include <windows.h>
#include <iphlpapi.h>

#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "gtest/gtest.h"

namespace data_report {
namespace {

// The adapters' descriptions straight from the system's adapter table.
std::set<std::string> SystemAdapterDescriptions() {
  // The first call only fills in the size; if the second call fails, the set stays empty and the
  // tests take that as a machine without an adapter.
  ULONG size = 0;
  ::GetAdaptersInfo(nullptr, &size);
  std::unique_ptr<uint8_t[]> buffer(new uint8_t[size]());
  auto* info = reinterpret_cast<IP_ADAPTER_INFO*>(buffer.get());
  std::set<std::string> descriptions;
  if (::GetAdaptersInfo(info, &size) != ERROR_SUCCESS) return descriptions;
  for (const IP_ADAPTER_INFO* a = info; a; a = a->Next)
    descriptions.insert(a->Description);
  return descriptions;
}

TEST(MacReaderTest, AdapterInfoListsTheSystemsAdapters) {
  const std::set<std::string> expected = SystemAdapterDescriptions();
  ASSERT_FALSE(expected.empty()) << "this test needs a network adapter";
  CMACReaderEx reader;
  ASSERT_TRUE(reader.ReadByAdapterInfo());
  ASSERT_FALSE(reader.adapters().empty());
  // Each entry must be a known adapter, but not the reverse, since the reader drops virtual and
  // wireless adapters.
  for (const AdapterEntry& entry : reader.adapters())
    EXPECT_EQ(1u, expected.count(entry.description)) << entry.description;
  std::string description;
  const std::string address = reader.ReadPreferredAdapterAddress(&description);
  // A found adapter gives 16 hexadecimal digits.
  EXPECT_EQ(16u, address.size());
  EXPECT_EQ(reader.adapters().front().description, description);
}

TEST(MacReaderTest, IpconfigNamesTheSameAdapters) {
  CMACReaderEx reader;
  ASSERT_TRUE(reader.ReadByIpconfig()) << "ipconfig gave no adapter";
  std::set<std::string> seen;
  for (const AdapterEntry& entry : reader.adapters()) seen.insert(entry.description);
  // Here the check runs the other way: every adapter in the system table must appear among those
  // ipconfig names.
  for (const std::string& description : SystemAdapterDescriptions())
    EXPECT_EQ(1u, seen.count(description)) << description;
}

// The hardware addresses straight from the system's adapter table.
std::set<std::string> SystemAdapterAddresses() {
  ULONG size = 0;
  ::GetAdaptersInfo(nullptr, &size);
  std::unique_ptr<uint8_t[]> buffer(new uint8_t[size]());
  auto* info = reinterpret_cast<IP_ADAPTER_INFO*>(buffer.get());
  std::set<std::string> addresses;
  if (::GetAdaptersInfo(info, &size) != ERROR_SUCCESS) return addresses;
  for (const IP_ADAPTER_INFO* a = info; a; a = a->Next) {
    // A one-entry list lets each address be turned into text the same way as the NetBIOS test's
    // entries, so the two sets compare as strings.
    std::vector<AdapterEntry> one(1);
    std::copy_n(a->Address, std::min<size_t>(a->AddressLength, 6),
                one.front().address.begin());
    addresses.insert(AdapterAddressText(one));
  }
  return addresses;
}

TEST(MacReaderTest, NetBiosNamesTheSystemsAdapters) {
  const std::set<std::string> expected = SystemAdapterAddresses();
  ASSERT_FALSE(expected.empty()) << "this test needs a network adapter";
  CMACReaderEx reader;
  ASSERT_TRUE(reader.ReadByNetBios()) << "NetBIOS enumerated no adapter";
  ASSERT_FALSE(reader.adapters().empty());
  for (const AdapterEntry& entry : reader.adapters())
    EXPECT_EQ(1u, expected.count(AdapterAddressText({entry})));
}

// A machine where no method finds anything, or the first method works but
// lists no adapter.
class NothingFoundReader : public CMACReaderEx {
 public:
  explicit NothingFoundReader(bool first_method_works)
      : first_method_works_(first_method_works) {}
  // Each override empties the list first, as the real methods do, so no earlier result can leak
  // through.
  bool ReadByAdapterInfo() override {
    adapters_.clear();
    return first_method_works_;
  }
  bool ReadByIpconfig() override {
    adapters_.clear();
    return false;
  }
  bool ReadByNetBios() override {
    adapters_.clear();
    return false;
  }

 private:
  const bool first_method_works_;
};

TEST(MacReaderTest, NoAdapterGivesASingleSpace) {
  // With false every method fails; with true the first works but lists nothing, so the others are
  // never tried. Both must give " " and clear the stale description.
  for (bool first_method_works : {false, true}) {
    NothingFoundReader reader(first_method_works);
    std::string description = "stale";
    EXPECT_EQ(" ", reader.ReadPreferredAdapterAddress(&description));
    EXPECT_EQ("", description);
  }
}

}  // namespace
}  // namespace data_report
