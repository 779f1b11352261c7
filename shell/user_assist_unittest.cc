/*
 * Tests the Start menu usage helpers. Rot13 must change only ASCII letters and undo itself.
 * PlanUserAssistCarryOver is checked against a table of decoded record sets: each row gives the
 * record form, the records and the service name expected, or null where nothing should be written.
 * A final case puts the install outside Program Files.
 */
#include "shell/user_assist.h"

#include "base/utf_string_conversions.h"
#include "gtest/gtest.h"

namespace install {
namespace {

TEST(UserAssistTest, Rot13RotatesLettersOnly) {
  // Backslashes, the colon, digits, the CJK folder name and the dot stay as they are; only the
  // Latin letters move by 13.
  EXPECT_EQ(L"HRZR_EHACNGU:P:\\Cebtenz Svyrf\\中文\\1.rkr",
            Rot13(L"UEME_RUNPATH:C:\\Program Files\\中文\\1.exe"));
  // Applying it twice gives back the input, so one function serves for encoding and decoding.
  EXPECT_EQ(L"abcXYZ", Rot13(Rot13(L"abcXYZ")));
  // The braces, dashes and digits of the known-folder id are kept; only its hex letters rotate.
  EXPECT_EQ(L"{7P5N40RS-N0SO-4OSP-874N-P0S2R0O9SN8R}", Rot13(kProgramFilesKnownFolder));
}

TEST(UserAssistTest, CarryOverTable) {
  using Form = UserAssistRecords::Form;
  // Lies below |pf|, so Windows 7 names for the service are expected in known-folder form.
  const std::wstring install = L"C:\\Program Files\\Orvane\\Vela";
  const std::wstring pf = L"C:\\Program Files";
  const std::wstring kf = kProgramFilesKnownFolder;
  const struct {
    const char* what;
    Form form;
    std::map<std::wstring, std::string> entries;
    const wchar_t* name;  // null: nothing written
  } kCases[] = {
      {"xp client record carried over", Form::kXp,
       {{L"UEME_RUNPATH:c:\\program files\\orvane\\VELA\\Bin\\Lumo.exe", "usage"},
        {L"UEME_RUNPATH:C:\\other.exe", "other"}},
       L"UEME_RUNPATH:C:\\Program Files\\Orvane\\Vela\\LumoProtect\\Bin\\LumoProtect.exe"},
      {"xp service has a record", Form::kXp,
       {{L"UEME_RUNPATH:" + install + L"\\Bin\\Lumo.exe", "usage"},
        {L"UEME_RUNPATH:" + install + L"\\LumoProtect\\Bin\\lumoprotect.exe", "x"}},
       nullptr},
      {"xp without the prefix is no path record", Form::kXp,
       {{install + L"\\Bin\\Lumo.exe", "usage"}}, nullptr},
      {"xp no client record", Form::kXp, {{L"UEME_RUNPATH:C:\\a.exe", "a"}}, nullptr},
      {"win7 known folder", Form::kWindows7,
       {{kf + L"\\Orvane\\Vela\\Bin\\Lumo.exe", "usage"}},
       L"{7C5A40EF-A0FB-4BFC-874A-C0F2E0B9FA8E}\\Orvane\\Vela\\LumoProtect\\Bin\\LumoProtect.exe"},
      {"win7 full path client", Form::kWindows7,
       {{install + L"\\Bin\\Lumo.exe", "usage"}},
       L"{7C5A40EF-A0FB-4BFC-874A-C0F2E0B9FA8E}\\Orvane\\Vela\\LumoProtect\\Bin\\LumoProtect.exe"},
      {"win7 service in known-folder form", Form::kWindows7,
       {{install + L"\\Bin\\Lumo.exe", "usage"},
        {kf + L"\\Orvane\\Vela\\LumoProtect\\Bin\\LumoProtect.exe", "x"}},
       nullptr},
  };
  // Each row gets fresh records, so one row's entries never reach another's plan.
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    UserAssistRecords records;
    records.form = c.form;
    records.entries = c.entries;
    const auto planned = PlanUserAssistCarryOver(records, install, pf);
    if (!c.name) {
      EXPECT_FALSE(planned);
      continue;
    }
    ASSERT_TRUE(planned);
    EXPECT_EQ(base::WideToUTF8(c.name), base::WideToUTF8(planned->first));
    // The carried data is always the client record's, never that of an unrelated entry such as
    // "other".
    EXPECT_EQ("usage", planned->second);
  }
  // D:\Vela is not below Program Files, so the expected name keeps the full drive path even in
  // Windows 7 form.
  UserAssistRecords outside;
  outside.form = Form::kWindows7;
  outside.entries = {{L"D:\\Vela\\Bin\\Lumo.exe", "u"}};
  const auto planned = PlanUserAssistCarryOver(outside, L"D:\\Vela", pf);
  ASSERT_TRUE(planned);
  EXPECT_EQ("D:\\Vela\\LumoProtect\\Bin\\LumoProtect.exe", base::WideToUTF8(planned->first));
}

}  // namespace
}  // namespace install
