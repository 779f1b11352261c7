/*
 * Checks RegKey against the system rather than against itself. Values are planted with the
 * registry's own calls (SetRaw) and then read through RegKey, or written through RegKey and then
 * read back with the system's "reg export". The export helpers take the key by the full name that
 * reg export prints. Each test builds its keys under HKEY_CURRENT_USER, and the fixture removes
 * the whole parent tree afterwards, so every test starts from nothing.
 */
#include "base/registry_key_win.h"

#include <windows.h>

#include <set>
#include <string>

#include "gtest/gtest.h"
#include "tests/test_support/registry_export_win.h"

namespace base {
namespace {

// The scratch key, relative to HKEY_CURRENT_USER, as RegKey and SetRaw take it.
constexpr wchar_t kScratch[] = L"Software\\OrvaneTest\\RegKey";
// The same key spelled with its root, as reg export names it and as ExportedValue looks it up.
constexpr wchar_t kExported[] = L"HKEY_CURRENT_USER\\Software\\OrvaneTest\\RegKey";

// Wraps raw memory in a std::string so that byte-exact data, embedded zeros included, can go to
// WriteValue or be compared with what a read returns.
std::string Bytes(const void* data, size_t size) {
  return std::string(static_cast<const char*>(data), size);
}

// Writes |name| with the registry's own call, not through RegKey.
void SetRaw(const std::wstring& subkey, const wchar_t* name, DWORD type,
            const void* data, size_t size) {
  // RegCreateKeyExW also creates any missing parents, so SetRaw can plant values and subkeys in a
  // key that does not exist yet.
  HKEY key = nullptr;
  ASSERT_EQ(ERROR_SUCCESS, ::RegCreateKeyExW(HKEY_CURRENT_USER, subkey.c_str(), 0, nullptr,
                                             0, KEY_WRITE, nullptr, &key, nullptr));
  ASSERT_EQ(ERROR_SUCCESS, ::RegSetValueExW(key, name, 0, type,
                                            static_cast<const BYTE*>(data),
                                            static_cast<DWORD>(size)));
  ::RegCloseKey(key);
}

// TearDown deletes Software\OrvaneTest rather than kScratch, so the parent that Create or SetRaw
// made goes too.
class RegKeyTest : public testing::Test {
 protected:
  void TearDown() override { RegKey::DeleteKeyTree(HKEY_CURRENT_USER, L"Software\\OrvaneTest"); }
};

// Each kind of write, read back by the system's "reg export". The key and
// its missing parents are created, with a view flag in the mask.
TEST_F(RegKeyTest, WritesReadBackByRegExport) {
  RegKey key;
  ASSERT_EQ(ERROR_SUCCESS,
            key.Create(HKEY_CURRENT_USER, kScratch, KEY_WRITE | KEY_WOW64_32KEY));
  EXPECT_EQ(ERROR_SUCCESS, key.WriteString(L"Install", L"C:\\Program Files\\Orvane\\Vela"));
  EXPECT_EQ(ERROR_SUCCESS, key.WriteString(L"", L"默认"));
  EXPECT_EQ(ERROR_SUCCESS, key.WriteDword(L"nInstallTimes", 42));
  // The explicit length keeps the middle zero byte, which a plain literal conversion would cut at.
  EXPECT_EQ(ERROR_SUCCESS, key.WriteBinary(L"Record", std::string("\x01\x00\xff", 3)));
  // The array holds five wchar_t (a, 0, b, 0 and the literal's own terminator), so sizeof gives 10
  // bytes: the ten bytes that hex(7) shows.
  const wchar_t multi[] = L"a\0b\0";
  EXPECT_EQ(ERROR_SUCCESS,
            key.WriteValue(L"Pending", REG_MULTI_SZ, Bytes(multi, sizeof(multi))));
  // Closed before the export reads the key.
  key.Close();

  const test::RegistryExport exported = test::ExportRegistryKey(kExported);
  EXPECT_EQ(L"C:\\Program Files\\Orvane\\Vela",
            test::ExportedValue(exported, kExported, L"Install"));
  // "@" is reg export's name for the default value, which was written with the empty name.
  EXPECT_EQ(L"默认", test::ExportedValue(exported, kExported, L"@"));
  // 42 appears as 0x2a in the dword line.
  EXPECT_EQ(L"dword:0000002a", test::ExportedValue(exported, kExported, L"nInstallTimes"));
  EXPECT_EQ(L"hex:01,00,ff", test::ExportedValue(exported, kExported, L"Record"));
  EXPECT_EQ(L"hex(7):61,00,00,00,62,00,00,00,00,00",
            test::ExportedValue(exported, kExported, L"Pending"));
}

// Values written by the registry's own call come back as stored; a missing
// value or another type says so with the registry's error numbers.
TEST_F(RegKeyTest, ReadsWhatTheRegistryHolds) {
  // No terminator: the 8 stored bytes are the four characters only, yet ReadString must still
  // return "52.3".
  const wchar_t unterminated[] = {L'5', L'2', L'.', L'3'};
  SetRaw(kScratch, L"version", REG_SZ, unterminated, sizeof(unterminated));
  // Stored with both terminators; ReadString stops at the first, giving "first".
  const wchar_t two_texts[] = L"first\0second";
  SetRaw(kScratch, L"two", REG_SZ, two_texts, sizeof(two_texts));
  const wchar_t expand[] = L"%APPDATA%\\Orvane";
  SetRaw(kScratch, L"expand", REG_EXPAND_SZ, expand, sizeof(expand));
  const DWORD number = 7;
  SetRaw(kScratch, L"number", REG_DWORD, &number, sizeof(number));
  // A 100 KiB value, read back whole by ReadValue.
  const std::string big(100 * 1024, '\x5a');
  SetRaw(kScratch, L"big", REG_BINARY, big.data(), big.size());

  RegKey key;
  ASSERT_EQ(ERROR_SUCCESS, key.Open(HKEY_CURRENT_USER, kScratch, KEY_READ));
  std::wstring text;
  DWORD type = REG_NONE;
  EXPECT_EQ(ERROR_SUCCESS, key.ReadString(L"version", &text, &type));
  EXPECT_EQ(L"52.3", text);
  EXPECT_EQ(static_cast<DWORD>(REG_SZ), type);
  EXPECT_EQ(ERROR_SUCCESS, key.ReadString(L"two", &text));
  EXPECT_EQ(L"first", text);
  EXPECT_EQ(ERROR_SUCCESS, key.ReadString(L"expand", &text, &type));
  EXPECT_EQ(L"%APPDATA%\\Orvane", text) << "not expanded";
  EXPECT_EQ(static_cast<DWORD>(REG_EXPAND_SZ), type);

  DWORD read = 0;
  EXPECT_EQ(ERROR_SUCCESS, key.ReadDword(L"number", &read));
  EXPECT_EQ(7u, read);
  std::string data;
  EXPECT_EQ(ERROR_SUCCESS, key.ReadValue(L"big", &type, &data));
  EXPECT_EQ(static_cast<DWORD>(REG_BINARY), type);
  EXPECT_EQ(big, data);

  // A sentinel, so the test can show that failed reads leave the output untouched.
  text = L"unchanged";
  EXPECT_EQ(ERROR_FILE_NOT_FOUND, key.ReadString(L"missing", &text));
  EXPECT_EQ(ERROR_UNSUPPORTED_TYPE, key.ReadString(L"number", &text));
  EXPECT_EQ(L"unchanged", text);
  // read still holds 7 from the successful ReadDword above, so an unchanged 7 shows that the type
  // mismatch wrote nothing.
  EXPECT_EQ(ERROR_UNSUPPORTED_TYPE, key.ReadDword(L"version", &read));
  EXPECT_EQ(7u, read);
  EXPECT_TRUE(key.HasValue(L"number"));
  EXPECT_FALSE(key.HasValue(L"missing"));

  // Open fails on a key that does not exist, and every later call on the unopened object gives
  // ERROR_INVALID_HANDLE instead of touching the registry.
  RegKey missing;
  EXPECT_EQ(ERROR_FILE_NOT_FOUND,
            missing.Open(HKEY_CURRENT_USER, L"Software\\OrvaneTest\\Missing", KEY_READ));
  EXPECT_FALSE(missing.Valid());
  EXPECT_EQ(ERROR_INVALID_HANDLE, missing.ReadString(L"version", &text));
  EXPECT_EQ(ERROR_INVALID_HANDLE, missing.WriteDword(L"x", 1));
  EXPECT_EQ(ERROR_INVALID_HANDLE, missing.DeleteValue(L"x"));
}

// Enumeration sees every value with its data (a large one included) and
// every subkey, and the counts agree.
TEST_F(RegKeyTest, EnumeratesValuesAndSubkeys) {
  // A 70 KiB value and a 300-character name, so that enumeration has to return large data and a
  // long name.
  const std::string big(70 * 1024, '\x11');
  SetRaw(kScratch, L"big", REG_BINARY, big.data(), big.size());
  const std::wstring long_name(300, L'n');
  const DWORD one = 1;
  SetRaw(kScratch, long_name.c_str(), REG_DWORD, &one, sizeof(one));
  // These calls create the two subkeys. Their default values belong to the children, so kScratch
  // itself still holds only two values.
  SetRaw(std::wstring(kScratch) + L"\\Child A", L"", REG_DWORD, &one, sizeof(one));
  SetRaw(std::wstring(kScratch) + L"\\Child B", L"", REG_DWORD, &one, sizeof(one));

  RegKey key;
  ASSERT_EQ(ERROR_SUCCESS, key.Open(HKEY_CURRENT_USER, kScratch, KEY_READ));
  std::set<std::wstring> names;
  // Walks the indices until ERROR_NO_MORE_ITEMS; any other error stops the test.
  for (DWORD index = 0;; ++index) {
    std::wstring name;
    DWORD type = REG_NONE;
    std::string data;
    const LONG result = key.EnumValue(index, &name, &type, &data);
    if (result == ERROR_NO_MORE_ITEMS) break;
    ASSERT_EQ(ERROR_SUCCESS, result);
    names.insert(name);
    if (name == L"big") {
      EXPECT_EQ(big, data);
    }
    if (name == long_name) {
      EXPECT_EQ(Bytes(&one, sizeof(one)), data);
    }
  }
  // Compared as sets because the enumeration follows the registry's order.
  EXPECT_EQ((std::set<std::wstring>{L"big", long_name}), names);

  std::set<std::wstring> subkeys;
  std::wstring subkey;
  // The loop stops at the first result that is not ERROR_SUCCESS, ERROR_NO_MORE_ITEMS included.
  for (DWORD index = 0; key.EnumSubkey(index, &subkey) == ERROR_SUCCESS; ++index)
    subkeys.insert(subkey);
  EXPECT_EQ((std::set<std::wstring>{L"Child A", L"Child B"}), subkeys);

  DWORD subkey_count = 0, value_count = 0;
  EXPECT_EQ(ERROR_SUCCESS, key.CountChildren(&subkey_count, &value_count));
  EXPECT_EQ(2u, subkey_count);
  EXPECT_EQ(2u, value_count);
}

// Deletes, read back by "reg export": a value, an empty key, a key with
// subkeys only as a tree.
TEST_F(RegKeyTest, DeletesValuesKeysAndTrees) {
  const DWORD one = 1;
  SetRaw(kScratch, L"keep", REG_DWORD, &one, sizeof(one));
  SetRaw(kScratch, L"drop", REG_DWORD, &one, sizeof(one));
  const std::wstring child = std::wstring(kScratch) + L"\\Child";
  SetRaw(child, L"value", REG_DWORD, &one, sizeof(one));

  RegKey key;
  ASSERT_EQ(ERROR_SUCCESS, key.Open(HKEY_CURRENT_USER, kScratch, KEY_READ | KEY_WRITE));
  EXPECT_EQ(ERROR_SUCCESS, key.DeleteValue(L"drop"));
  // A second delete of the same value reports ERROR_FILE_NOT_FOUND.
  EXPECT_EQ(ERROR_FILE_NOT_FOUND, key.DeleteValue(L"drop"));
  key.Close();
  test::RegistryExport exported = test::ExportRegistryKey(kExported);
  EXPECT_EQ(L"dword:00000001", test::ExportedValue(exported, kExported, L"keep"));
  EXPECT_EQ(L"<absent>", test::ExportedValue(exported, kExported, L"drop"));

  // kScratch still has Child, so RegDeleteKeyW refuses it.
  EXPECT_EQ(ERROR_ACCESS_DENIED, RegKey::DeleteKey(HKEY_CURRENT_USER, kScratch))
      << "a key with subkeys stays";
  EXPECT_EQ(ERROR_SUCCESS, RegKey::DeleteKey(HKEY_CURRENT_USER, child))
      << "values do not keep a key";
  exported = test::ExportRegistryKey(kExported);
  EXPECT_EQ(1u, exported.size());
  EXPECT_EQ(L"dword:00000001", test::ExportedValue(exported, kExported, L"keep"));

  // SetRaw makes Child again, with a Grandchild below it, so the tree delete has two levels to
  // remove.
  SetRaw(child + L"\\Grandchild", L"value", REG_DWORD, &one, sizeof(one));
  EXPECT_EQ(ERROR_SUCCESS, RegKey::DeleteKeyTree(HKEY_CURRENT_USER, kScratch));
  EXPECT_TRUE(test::ExportRegistryKey(kExported).empty());
  // Once the tree is gone, deleting it again reports ERROR_FILE_NOT_FOUND.
  EXPECT_EQ(ERROR_FILE_NOT_FOUND, RegKey::DeleteKeyTree(HKEY_CURRENT_USER, kScratch));
}

}  // namespace
}  // namespace base
