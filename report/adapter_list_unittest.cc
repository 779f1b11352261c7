/*
 * Checks the adapter filters and the ipconfig reader against tables of adapters and against
 * hand-written or captured ipconfig output. Each filter case runs both filters on a copy of its
 * list, virtual first and wireless second, and compares the descriptions that survive, in order.
 * The reader's cases check which adapters appear and in what order. They also check which address
 * each adapter keeps, read through AdapterAddressText so that the zero padding to eight bytes
 * shows.
 */
#include "report/adapter_list.h"

#include <string>
#include <vector>

#include "base/file_util.h"
#include "gtest/gtest.h"
#include "tests/test_support/source_path.h"

namespace data_report {
namespace {

// Builds an entry with only a description and an address. The address bytes fill the array from
// the front and the rest stay zero, so an empty vector gives an all-zero address.
AdapterEntry Adapter(std::string description,
                     std::vector<uint8_t> address) {
  AdapterEntry entry;
  entry.description = std::move(description);
  for (size_t i = 0; i < address.size(); ++i) entry.address[i] = address[i];
  return entry;
}

// Descriptions in list order with duplicates kept, so a comparison catches a dropped entry as well
// as a reordered one.
std::vector<std::string> Descriptions(const std::vector<AdapterEntry>& list) {
  std::vector<std::string> out;
  for (const AdapterEntry& e : list) out.push_back(e.description);
  return out;
}

// Two distinct six-byte addresses, so that in most cases only the description decides whether a
// filter drops an entry.
const std::vector<uint8_t> kMac1 = {0x00, 0x1C, 0x42, 0xAB, 0xCD, 0xEF};
const std::vector<uint8_t> kMac2 = {0x52, 0x54, 0x00, 0x12, 0x34, 0x56};

TEST(AdapterFiltersTest, TablesOfAdapters) {
  // Each case holds its name, the list given to the filters and the descriptions expected after
  // both filters have run.
  const struct {
    const char* name;
    std::vector<AdapterEntry> adapters;
    std::vector<std::string> kept;
  } kCases[] = {
      {"wired and wireless keep the wired one",
       {Adapter("Intel(R) Centrino(R) Wireless-N 1000", kMac2),
        Adapter("Realtek PCIe GBE Family Controller", kMac1)},
       {"Realtek PCIe GBE Family Controller"}},
      {"virtual machine and wireless keep the wireless one",
       {Adapter("VMWare Virtual Ethernet Adapter for VMnet8", kMac1),
        Adapter("Atheros AR9285 Wireless Network Adapter", kMac2)},
       {"Atheros AR9285 Wireless Network Adapter"}},
      {"an adapter with two addresses stays twice, in order",
       {Adapter("Realtek A", kMac1), Adapter("Realtek A", kMac1),
        Adapter("Broadcom B", kMac2)},
       {"Realtek A", "Realtek A", "Broadcom B"}},
      {"dial-up, DEST, \\0SE and all-zero addresses go",
       {Adapter("WAN (PPP/SLIP) Interface", kMac1),
        Adapter("x", {'D', 'E', 'S', 'T', 1, 2}),
        Adapter("y", {0, 'S', 'E', 1, 2, 3}), Adapter("lo", {}),
        Adapter("Marvell Yukon", kMac2)},
       {"Marvell Yukon"}},
      {"everything virtual: the list stays",
       {Adapter("vmware 1", kMac1), Adapter("VMware 2", kMac2)},
       {"vmware 1", "VMware 2"}},
      {"one entry is never filtered",
       {Adapter("VMware Virtual Ethernet Adapter", {})},
       {"VMware Virtual Ethernet Adapter"}},
      {"GBK wireless and bluetooth keywords",
       {Adapter("\xCE\xDE\xCF\xDF\xCD\xF8\xBF\xA8", kMac1),  // 无线网卡
        Adapter("\xC0\xB6\xD1\xC0 PAN", kMac2),               // 蓝牙 PAN
        Adapter("Realtek", kMac1)},
       {"Realtek"}},
      {"every mobile keyword",
       {Adapter("USB modem", kMac1), Adapter("WiFi", kMac1),
        Adapter("Wi-Fi Direct", kMac1), Adapter("Bluetooth PAN", kMac1),
        Adapter("CDMA card", kMac1), Adapter("EV-DO", kMac1),
        Adapter("Huawei 3G Modem", kMac1), Adapter("Modem 3G", kMac1),
        Adapter("GMCC", kMac1), Adapter("Wired", kMac2)},
       {"Modem 3G", "Wired"}},  // " 3g " needs its spaces.
  };
  for (const auto& c : kCases) {
    // A copy, because the filters change the list in place and kCases is const.
    std::vector<AdapterEntry> list = c.adapters;
    // Order matters. In the second case the virtual adapter goes first, which leaves the wireless
    // one as the only entry, and a filter leaves a single entry alone, so it stays.
    DropVirtualAdapters(&list);
    DropWirelessAdapters(&list);
    EXPECT_EQ(c.kept, Descriptions(list)) << c.name;
  }
}

TEST(AdapterListTest, AddressTextIsSixteenUpperCaseDigits) {
  // kMac1 fills six of the eight bytes, and the two zero bytes of padding give the trailing 0000.
  EXPECT_EQ("001C42ABCDEF0000", AdapterAddressText({Adapter("a", kMac1)}));
  EXPECT_EQ(" ", AdapterAddressText({}));
}

// "ipconfig /all" as Windows XP prints it (English), CRLF line ends.
constexpr char kEnglishXp[] =
    "\r\nWindows IP Configuration\r\n\r\n"
    "        Host Name . . . . . . . . . . . . : pc-01\r\n"
    "        Node Type . . . . . . . . . . . . : Unknown\r\n\r\n"
    "Ethernet adapter Local Area Connection:\r\n\r\n"
    "        Connection-specific DNS Suffix  . : \r\n"
    "        Description . . . . . . . . . . . : Realtek RTL8139 Family PCI Fast Ethernet NIC\r\n"
    "        Physical Address. . . . . . . . . : 00-1C-42-AB-CD-EF\r\n"
    "        IP Address. . . . . . . . . . . . : 192.168.1.5\r\n\r\n"
    "Ethernet adapter Wireless Network Connection:\r\n\r\n"
    "        Media State . . . . . . . . . . . : Media disconnected\r\n"
    "        Description . . . . . . . . . . . : Intel(R) PRO/Wireless 3945ABG\r\n"
    "        Physical Address. . . . . . . . . : 52-54-00-12-34-56\r\n";

// The same on a Chinese Windows 7 (code page 936): its keys are
// translated ("描述", "物理地址"), so no adapter is recognised.
constexpr char kChineseWin7[] =
    "\r\nWindows IP \xC5\xE4\xD6\xC3\r\n\r\n"
    "   \xD6\xF7\xBB\xFA\xC3\xFB  . . . . . . . . . . . . . : pc-01\r\n\r\n"
    "\xD2\xD4\xCC\xAB\xCD\xF8\xCA\xCA\xC5\xE4\xC6\xF7 \xB1\xBE\xB5\xD8\xC1\xAC\xBD\xD3:\r\n\r\n"
    "   \xC3\xE8\xCA\xF6. . . . . . . . . . . . . . . : Realtek PCIe GBE Family Controller\r\n"
    "   \xCE\xEF\xC0\xED\xB5\xD8\xD6\xB7. . . . . . . . . . . . . : 00-1C-42-AB-CD-EF\r\n";

TEST(IpconfigParserTest, EnglishOutputGivesEachAdapterInOrder) {
  // Lines without a Description key, such as Host Name or the adapter headers, start no entry, so
  // exactly two adapters come out.
  const std::vector<AdapterEntry> list = ParseIpconfigOutput(kEnglishXp);
  ASSERT_EQ(2u, list.size());
  EXPECT_EQ("Realtek RTL8139 Family PCI Fast Ethernet NIC", list[0].description);
  EXPECT_EQ("001C42ABCDEF0000", AdapterAddressText(list));
  EXPECT_EQ("Intel(R) PRO/Wireless 3945ABG", list[1].description);
  // The second adapter's last byte, 0x56, shows that its address line went to it and not to the
  // first adapter.
  EXPECT_EQ(0x56, list[1].address[5]);
}

TEST(IpconfigParserTest, TranslatedKeysAndBadAddressesGiveNoAddress) {
  // Translated keys match neither key, so no entry is even started.
  EXPECT_TRUE(ParseIpconfigOutput(kChineseWin7).empty());
  const std::vector<AdapterEntry> bad = ParseIpconfigOutput(
      "Description : a\nPhysical Address : 00-1C-42-AB-CD\n"
      "Description : b\nPhysical Address : 00:1C:42:AB:CD:EF\n"
      "Description : c\nPhysical Address : 0G-1C-42-AB-CD-EF\n");
  // Each bad line still leaves its adapter in the list. Five groups, colons and a non-hex digit
  // are each refused, and the address stays zero.
  ASSERT_EQ(3u, bad.size());
  for (const AdapterEntry& e : bad) EXPECT_EQ("0000000000000000", AdapterAddressText({e}));
}

TEST(IpconfigParserTest, AMalformedAddressIsRefusedWhole) {
  const struct {
    const char* output;
    const char* address;
  } kCases[] = {
      {"Description : a\nPhysical Address : 00-1C-42-AB-CD-EG\n", "0000000000000000"},
      {"Description : a\nPhysical Address : 0G-1C-42-AB-CD-EF\n", "0000000000000000"},
      {"Description : a\nPhysical Address : 00-1C-42-AB-CD-EF-\n", "0000000000000000"},
      // Two address lines for one adapter: a bad second line leaves the
      // first one's value, and never mixes the two.
      {"Description : a\nPhysical Address : 00-1C-42-AB-CD-EF\n"
       "Physical Address : 52-54-00-12-34-XY\n",
       "001C42ABCDEF0000"},
      {"Description : a\nPhysical Address : 52-54-00-12-3G-56\n"
       "Physical Address : 00-1C-42-AB-CD-EF\n",
       "001C42ABCDEF0000"},
  };
  for (const auto& c : kCases) {
    const std::vector<AdapterEntry> list = ParseIpconfigOutput(c.output);
    // Every output has exactly one Description line, so one entry comes back whether or not its
    // address is taken.
    ASSERT_EQ(1u, list.size()) << c.output;
    EXPECT_EQ(c.address, AdapterAddressText(list)) << c.output;
  }
}

TEST(IpconfigParserTest, EveryLineEndSplitsTheLines) {
  const std::string crlf = kEnglishXp;
  for (const char* end : {"\n", "\r"}) {
    std::string output;
    for (size_t at = 0; at < crlf.size(); ++at) {
      // Replaces each CR LF pair with the single line end under test; ++at skips the LF that has
      // just been replaced. Every other byte is copied as it is.
      if (crlf.compare(at, 2, "\r\n") == 0) {
        output += end;
        ++at;
      } else {
        output += crlf[at];
      }
    }
    SCOPED_TRACE(end[0] == '\r' ? "CR alone" : "LF alone");
    const std::vector<AdapterEntry> list = ParseIpconfigOutput(output);
    // Both adapters in order, plus the first address whole, show that a lone CR or a lone LF
    // splits lines just as CR LF does.
    EXPECT_EQ((std::vector<std::string>{"Realtek RTL8139 Family PCI Fast Ethernet NIC",
                                        "Intel(R) PRO/Wireless 3945ABG"}),
              Descriptions(list));
    EXPECT_EQ("001C42ABCDEF0000", AdapterAddressText(list));
  }
}

// "ipconfig /all" as Wine 8 prints it (captured here): its address key is
// "Physical address", which the reader's key does not match, so the
// adapters come with empty addresses.
TEST(IpconfigParserTest, CapturedWineOutput) {
  std::string output;
  // Reads the captured output from the source tree; a missing file fails here rather than showing
  // up as an empty list.
  ASSERT_TRUE(base::ReadFileToString(
      test::SourcePath("report/testdata/ipconfig_all_wine8.txt"), &output));
  const std::vector<AdapterEntry> list = ParseIpconfigOutput(output);
  // Description lines still start entries; only the address key fails to match, so every address
  // checked below is zero.
  EXPECT_EQ((std::vector<std::string>{"lo", "ifb0", "ifb1", "eth0"}),
            Descriptions(list));
  for (const AdapterEntry& e : list)
    EXPECT_EQ("0000000000000000", AdapterAddressText({e})) << e.description;
}

}  // namespace
}  // namespace data_report
