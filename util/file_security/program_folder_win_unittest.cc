// The folder of programs the setup makes outside Program Files, its access
// list read back through the system's own calls. Wine keeps no access
// list: it answers with one made from the Unix mode, in which a folder
// made with this list has no entry for Everyone, where one made plainly
// lets Everyone read and run.

#include "util/file_security/program_folder_win.h"

#include <windows.h>
#include <aclapi.h>
#include <sddl.h>

#include <string>
#include <vector>

#include "base/file_util.h"
#include "base/path_util.h"
#include "gtest/gtest.h"
#include "tests/test_support/scoped_temp_dir.h"

namespace file_security {
namespace {

constexpr ACCESS_MASK kAnyWrite = FILE_WRITE_DATA | FILE_APPEND_DATA | FILE_WRITE_EA |
                                  FILE_WRITE_ATTRIBUTES | FILE_DELETE_CHILD | DELETE |
                                  WRITE_DAC | WRITE_OWNER | GENERIC_WRITE | GENERIC_ALL;

struct AccessEntry {
  std::wstring sid;
  ACCESS_MASK mask;
};

// The allowing entries of |path|'s list, and its owner.
std::vector<AccessEntry> AllowedEntries(const std::wstring& path, std::wstring* owner) {
  std::vector<AccessEntry> entries;
  PSID owner_sid = nullptr;
  PACL dacl = nullptr;
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  if (::GetNamedSecurityInfoW(path.c_str(), SE_FILE_OBJECT,
                              OWNER_SECURITY_INFORMATION | DACL_SECURITY_INFORMATION,
                              &owner_sid, nullptr, &dacl, nullptr, &descriptor) != ERROR_SUCCESS) {
    ADD_FAILURE() << "no access list for " << path;
    return entries;
  }
  wchar_t* text = nullptr;
  if (owner_sid && ::ConvertSidToStringSidW(owner_sid, &text)) {
    *owner = text;
    ::LocalFree(text);
  }
  for (DWORD i = 0; dacl && i < dacl->AceCount; ++i) {
    void* ace = nullptr;
    if (!::GetAce(dacl, i, &ace)) continue;
    auto* allowed = static_cast<ACCESS_ALLOWED_ACE*>(ace);
    if (allowed->Header.AceType != ACCESS_ALLOWED_ACE_TYPE) continue;
    if (::ConvertSidToStringSidW(&allowed->SidStart, &text)) {
      entries.push_back({text, allowed->Mask});
      ::LocalFree(text);
    }
  }
  ::LocalFree(descriptor);
  return entries;
}

TEST(ProgramFolderTest, OrdinaryUsersGetNoWayToChangeIt) {
  test::ScopedTempDir temp;
  const std::wstring top = base::JoinPath(temp.path(), L"Vela");
  const std::wstring inner = base::JoinPath(top, L"2013\\Bin");
  ASSERT_TRUE(CreateProgramFolder(inner + L"\\"));
  EXPECT_TRUE(base::DirectoryExists(inner));

  std::wstring owner;
  const std::vector<AccessEntry> entries = AllowedEntries(top, &owner);
  ASSERT_FALSE(entries.empty());
  for (const AccessEntry& entry : entries) {
    SCOPED_TRACE(testing::Message() << entry.sid << " 0x" << std::hex << entry.mask);
    EXPECT_NE(L"S-1-1-0", entry.sid) << "Everyone";
    EXPECT_NE(L"S-1-5-11", entry.sid) << "Authenticated Users";
    if (entry.mask & kAnyWrite) {
      EXPECT_TRUE(entry.sid == L"S-1-5-18" || entry.sid == L"S-1-5-32-544" || entry.sid == owner)
          << "writes: not SYSTEM, Administrators or the owner";
    }
  }
}

TEST(ProgramFolderTest, AnExistingFolderKeepsItsList) {
  test::ScopedTempDir temp;
  const std::wstring existing = base::JoinPath(temp.path(), L"Existing");
  ASSERT_TRUE(::CreateDirectoryW(existing.c_str(), nullptr));
  std::wstring owner;
  const size_t before = AllowedEntries(existing, &owner).size();
  ASSERT_TRUE(CreateProgramFolder(base::JoinPath(existing, L"Bin")));
  EXPECT_EQ(before, AllowedEntries(existing, &owner).size());
  EXPECT_TRUE(CreateProgramFolder(existing)) << "nothing to make";
}

}  // namespace
}  // namespace file_security
