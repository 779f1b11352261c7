/*
 * Checks the reader against hand-written records, broken records, what UninstallXMLBuilder writes,
 * and the module path expansion. Most tests compare the whole record as the line list Describe
 * builds, so any row gained, lost or reordered shows at once. ScopedLogCapture counts the log
 * lines that explain each skipped row or failed read.
 */
#include "uninstall_record/uninstall_record_reader.h"

#include <string>
#include <vector>

#include "base/at_exit.h"
#include "base/file_util.h"
#include "base/path_util.h"
#include "base/utf_string_conversions.h"
#include "gtest/gtest.h"
#include "uninstall_record/uninstall_xml_builder.h"
#include "setup/setup_context.h"
#include "tests/test_support/log_capture.h"
#include "tests/test_support/scoped_temp_dir.h"
#include "tinyxml2.h"

namespace install {
namespace {

// Mixes usable rows with two the reader must leave out: the lower-case "dll" module and the "hklm"
// key. The first module's "$installpath$" is not the record's placeholder spelling and so stays as
// written. Two Regsvr sections show that modules from separate sections join one list in document
// order, and the interleaved File and Dir rows show the two lists kept apart.
constexpr char kGoodRecord[] =
    "<Uninstall><Version versionnum=\"1.0\"/>"
    "<Files>"
    "<File path=\"C:\\Vela\\Bin\\Vela.exe\"/>"
    "<Dir path=\"C:\\Vela\\Bin\"/>"
    "<File path=\"C:\\Vela\\Docs\\使用说明.txt\"/>"
    "</Files>"
    "<Regsvr>"
    "<Moudle type=\"EXE\" path=\"$installpath$\\LumoProtect\\Bin\\LumoProtect.exe\""
    " install_arg=\"/fp enable\" uninstall_arg=\"/fp disable\"/>"
    "<Moudle type=\"DLL\" path=\"$intallpath$\\Bin\\VelaChat.dll\"/>"
    "<Moudle type=\"dll\" path=\"$intallpath$\\Bin\\Lower.dll\"/>"
    "</Regsvr>"
    "<Registry>"
    "<Key rootkey=\"HKLM\" subkey=\"SOFTWARE\\Orvane\\Vela2012\">"
    "<Value name=\"Install\" type=\"Str\" data=\"$intallpath$\"/>"
    "<Value name=\"@\" type=\"Str\" data=\"x\"/>"
    "</Key>"
    "<Key rootkey=\"HKEY_CURRENT_USER\" subkey=\"SOFTWARE\\Orvane\\Vela2012\"/>"
    "<Key rootkey=\"hklm\" subkey=\"SOFTWARE\\Elsewhere\"/>"
    "</Registry>"
    "<Regsvr><Moudle type=\"EXE\" path=\"$common$\\Orvane\\Tool.exe\""
    " uninstall_arg=\"/UnregServer\"/></Regsvr>"
    "</Uninstall>";

// The record as read, one line per row, to compare whole.
std::vector<std::string> Describe(const UninstallRecord& record) {
  // Prints modules with their uninstall argument only, and keys with their root as the enum's
  // number and each value name in brackets (an empty pair for the default value). Files come
  // before dirs, then the created rows, so the expected lists group by kind rather than by
  // document order.
  std::vector<std::string> lines{"version " + record.version};
  for (const RecordModule& m : record.modules) {
    lines.push_back(std::string(m.type == RecordModule::Type::kExe ? "EXE " : "DLL ") +
                    base::WideToUTF8(m.path) + " [" +
                    base::WideToUTF8(m.uninstall_arg) + "]");
  }
  for (const RecordKey& k : record.keys) {
    std::string line = "key " + std::to_string(static_cast<int>(k.root)) + " " +
                       base::WideToUTF8(k.subkey);
    for (const std::wstring& v : k.value_names) line += " [" + base::WideToUTF8(v) + "]";
    lines.push_back(line);
  }
  for (const std::wstring& f : record.files) lines.push_back("file " + base::WideToUTF8(f));
  for (const std::wstring& d : record.dirs) lines.push_back("dir " + base::WideToUTF8(d));
  for (const std::wstring& d : record.created_dirs)
    lines.push_back("created dir " + base::WideToUTF8(d));
  for (const RecordKey& k : record.created_keys) {
    lines.push_back("created key " + std::to_string(static_cast<int>(k.root)) + " " +
                    base::WideToUTF8(k.subkey));
  }
  return lines;
}

// The good record reads as kOk with its unusable rows gone and one log line for the unknown root.
TEST(UninstallRecordReaderTest, GoodRecordReadInOrderWithUnusableRowsLeftOut) {
  test::ScopedLogCapture log;
  UninstallRecord record;
  ASSERT_EQ(RecordReadResult::kOk, ParseUninstallRecord(kGoodRecord, &record));
  // The second Regsvr section's module follows the first's, "@" shows as "[]", HKLM and
  // HKEY_CURRENT_USER read as roots 1 and 2, and both File rows precede the Dir row despite the
  // interleaving.
  const std::vector<std::string> expected = {
      "version 1.0",
      "EXE $installpath$\\LumoProtect\\Bin\\LumoProtect.exe [/fp disable]",
      "DLL $intallpath$\\Bin\\VelaChat.dll []",
      "EXE $common$\\Orvane\\Tool.exe [/UnregServer]",
      "key 1 SOFTWARE\\Orvane\\Vela2012 [Install] []",
      "key 2 SOFTWARE\\Orvane\\Vela2012",
      "file C:\\Vela\\Bin\\Vela.exe",
      "file C:\\Vela\\Docs\\使用说明.txt",
      "dir C:\\Vela\\Bin",
  };
  EXPECT_EQ(expected, Describe(record));
  // One line for the rejected "hklm" root, and no "version num" line, since "1.0" is the silent
  // case.
  EXPECT_EQ(1, log.CountLinesWith({"root key hklm is in neither name list"}));
  EXPECT_EQ(0, log.CountLinesWith({"version num"}));
}

// Each broken or unusual record: what the reader answers and the line it
// logs.
TEST(UninstallRecordReaderTest, BrokenRecordsAnswerAndLogWhy) {
  // files is checked only for the kOk cases; the failing ones instead check that the caller's
  // record kept its marker version.
  const struct {
    const char* name;
    std::string xml;
    RecordReadResult result;
    const char* log_line;
    size_t files;  // read when kOk
  } kCases[] = {
      {"parse error", "<Uninstall><Version versionnum=\"1.0\"></Uninstall>",
       RecordReadResult::kParseError, "ErrorID = ", 0},
      {"empty file", "", RecordReadResult::kParseError, "ErrorID = ", 0},
      {"no root", "<Install><Version versionnum=\"1.0\"/></Install>",
       RecordReadResult::kNoRoot, "uninstall_root == NULL", 0},
      {"no version element", "<Uninstall><Files/></Uninstall>",
       RecordReadResult::kNoVersion, "version_num_value == NULL", 0},
      {"no versionnum", "<Uninstall><Version/><Files/></Uninstall>",
       RecordReadResult::kNoVersion, "version_num_value == NULL", 0},
      {"version 2.0",
       "<Uninstall><Version versionnum=\"2.0\"/><Files><File path=\"C:\\a\"/></Files></Uninstall>",
       RecordReadResult::kOk, "version num = 2.0", 1},
      {"version 1.0.3",
       "<Uninstall><Version versionnum=\"1.0.3\"/><Files><File path=\"C:\\a\"/></Files></Uninstall>",
       RecordReadResult::kOk, "version num invalid", 1},
      {"version without dot",
       "<Uninstall><Version versionnum=\"1\"/><Files><File path=\"C:\\a\"/></Files></Uninstall>",
       RecordReadResult::kOk, "version num invalid", 1},
      {"file without path",
       "<Uninstall><Version versionnum=\"1.0\"/><Files><File/><File path=\"C:\\a\"/></Files></Uninstall>",
       RecordReadResult::kOk, "path_name == NULL", 1},
      {"module without type",
       "<Uninstall><Version versionnum=\"1.0\"/><Regsvr><Moudle path=\"C:\\m.dll\"/></Regsvr></Uninstall>",
       RecordReadResult::kOk, "type == NULL", 0},
      {"EXE without uninstall_arg",
       "<Uninstall><Version versionnum=\"1.0\"/><Regsvr><Moudle type=\"EXE\" path=\"C:\\m.exe\"/></Regsvr></Uninstall>",
       RecordReadResult::kOk, "arg == NULL", 0},
      {"key without rootkey",
       "<Uninstall><Version versionnum=\"1.0\"/><Registry><Key subkey=\"S\"/></Registry></Uninstall>",
       RecordReadResult::kOk, "root_key == NULL", 0},
      {"key without subkey",
       "<Uninstall><Version versionnum=\"1.0\"/><Registry><Key rootkey=\"HKLM\"/></Registry></Uninstall>",
       RecordReadResult::kOk, "sub_key == NULL", 0},
      {"value without name",
       "<Uninstall><Version versionnum=\"1.0\"/><Registry><Key rootkey=\"HKLM\" subkey=\"S\"><Value/></Key></Registry></Uninstall>",
       RecordReadResult::kOk, "name == NULL", 0},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    test::ScopedLogCapture log;
    UninstallRecord record;
    // Marker value: a read that fails must leave the caller's record untouched.
    record.version = "untouched";
    EXPECT_EQ(c.result, ParseUninstallRecord(c.xml, &record));
    // Each case must log exactly one line containing its text, whether the read fails or only
    // skips a row.
    EXPECT_EQ(1, log.CountLinesWith({c.log_line}));
    if (c.result == RecordReadResult::kOk) {
      EXPECT_EQ(c.files, record.files.size());
      EXPECT_TRUE(record.modules.empty());
      // No kOk case here leaves a usable module, and the value case leaves its key with no value
      // names.
      EXPECT_TRUE(record.keys.empty() || record.keys[0].value_names.empty());
    } else {
      EXPECT_EQ("untouched", record.version);
    }
  }
}

// What the builder writes, the reader reads: one format, both sides.
TEST(UninstallRecordReaderTest, ReadsWhatTheBuilderWrote) {
  // base::Singleton registers the builder with the AtExitManager, which must exist before
  // GetInstance is called.
  base::AtExitManager exit_manager;
  test::ScopedTempDir temp;
  const std::wstring record_path = base::JoinPath(temp.path(), L"Uninstall.xml");
  // Gives the builder a setup temp folder inside the test's own folder, so the backup copy Save
  // writes lands there.
  setup::SetupContext::SetWString("SetupTempPath", base::JoinPath(temp.path(), L"STemp"));
  UninstallXMLBuilder* builder = UninstallXMLBuilder::GetInstance();
  ASSERT_TRUE(builder->OpenRecord(record_path));
  // The quotes and the tab read back unchanged because RecordPrinter escapes them; a raw tab in an
  // attribute would be normalised to a space on reading.
  builder->AddFile(L"C:\\Vela\\a \"quoted\"\tname.txt");
  builder->AddDirectory(L"C:\\Vela");
  tinyxml2::XMLDocument documents;
  // Source sections in the shape AddRegistrySection and AddRegsvrSection copy from: one key with a
  // default value, one DLL module.
  ASSERT_EQ(tinyxml2::XML_SUCCESS,
            documents.Parse("<R><Registry><Key rootkey=\"HKCR\" subkey=\"Vela.Skin\">"
                            "<Value name=\"@\" type=\"Str\" data=\"d\"/></Key></Registry>"
                            "<Regsvr><Moudle type=\"DLL\" path=\"$common$\\x.dll\"/></Regsvr></R>"));
  builder->AddRegistrySection(documents.RootElement()->FirstChildElement("Registry"));
  builder->AddRegsvrSection(documents.RootElement()->FirstChildElement("Regsvr"));
  // Adds a value under the product key. No key copied from the source matches it, so the builder
  // appends a new HKLM key for it.
  builder->AddProductDwordValue(L"ShowNews", L"00000001");
  builder->AddCreatedDirectory(L"C:\\Program Files\\Orvane");
  builder->AddCreatedKey(RegistryRoot::kCurrentUser, L"SOFTWARE\\Orvane");
  // Writes the record, and its backup copy into the temp folder set above.
  builder->Save();

  UninstallRecord record;
  ASSERT_EQ(RecordReadResult::kOk, ReadUninstallRecord(record_path, &record));
  // The expected order follows Describe: the HKCR key reads as root 0, the product key as 1 and
  // the created HKCU key as 2, and the quoted tab path comes back exactly as written.
  const std::vector<std::string> expected = {
      "version 1.0",
      "DLL $common$\\x.dll []",
      "key 0 Vela.Skin []",
      "key 1 Software\\Orvane\\Vela2012 [ShowNews]",
      "file C:\\Vela\\a \"quoted\"\tname.txt",
      "dir C:\\Vela",
      "created dir C:\\Program Files\\Orvane",
      "created key 2 SOFTWARE\\Orvane",
  };
  EXPECT_EQ(expected, Describe(record));
}

// The "Created" section came after the format was fixed: a record of an
// earlier build has none and lists nothing created; unusable rows of it are
// left out like any other section's; a section this reader does not know
// is skipped by its name.
TEST(UninstallRecordReaderTest, CreatedSectionIsOptionalAndCheckedRowByRow) {
  // A record without a Created section reads with both created lists empty.
  test::ScopedLogCapture log;
  UninstallRecord earlier;
  ASSERT_EQ(RecordReadResult::kOk, ParseUninstallRecord(kGoodRecord, &earlier));
  EXPECT_TRUE(earlier.created_dirs.empty());
  EXPECT_TRUE(earlier.created_keys.empty());

  UninstallRecord record;
  ASSERT_EQ(RecordReadResult::kOk,
            ParseUninstallRecord(
                "<Uninstall><Version versionnum=\"1.0\"/>"
                "<Files><File path=\"C:\\Vela\\a.txt\"/></Files>"
                "<Created><Dir path=\"C:\\Orvane\"/><Dir/>"
                "<Key rootkey=\"HKLM\" subkey=\"SOFTWARE\\Orvane\"/>"
                "<Key rootkey=\"hklm\" subkey=\"SOFTWARE\\Other\"/>"
                "<Key rootkey=\"HKCU\"/><File path=\"C:\\x.txt\"/></Created>"
                "<Later><File path=\"C:\\y.txt\"/></Later>"
                "</Uninstall>",
                &record));
  // Kept are the first Dir and the HKLM key. Left out are the Dir without a path, the "hklm" key,
  // the HKCU key without a subkey, the File row inside Created and everything in the unknown Later
  // section.
  const std::vector<std::string> expected = {
      "version 1.0",
      "file C:\\Vela\\a.txt",
      "created dir C:\\Orvane",
      "created key 1 SOFTWARE\\Orvane",
  };
  EXPECT_EQ(expected, Describe(record));
  EXPECT_EQ(1, log.CountLinesWith({"created folder without a path"}));
  // Two key lines: one for the unknown "hklm" root and one for the missing subkey.
  EXPECT_EQ(2, log.CountLinesWith({"created key without a known root or a subkey"}));
}

// A record file that does not exist fails as kParseError with one "ErrorID" line, the same as
// malformed text.
TEST(UninstallRecordReaderTest, MissingFileIsAParseError) {
  test::ScopedTempDir temp;
  test::ScopedLogCapture log;
  UninstallRecord record;
  EXPECT_EQ(RecordReadResult::kParseError,
            ReadUninstallRecord(base::JoinPath(temp.path(), L"none.xml"), &record));
  EXPECT_EQ(1, log.CountLinesWith({"ErrorID = "}));
}

// Every case uses the same install path and common folder, so each row shows one effect of
// expanding the install path first.
TEST(UninstallRecordReaderTest, ModulePathsExpandInstallPathThenCommon) {
  const struct {
    const wchar_t* path;
    const wchar_t* expanded;
  } kCases[] = {
      {L"$intallpath$\\Bin\\VelaChat.dll", L"D:\\Prog\\Vela\\Bin\\VelaChat.dll"},
      {L"$common$\\Orvane\\VelaShared\\VelaTransfer.dll",
       L"C:\\Program Files\\Common Files\\Orvane\\VelaShared\\VelaTransfer.dll"},
      {L"$intallpath$\\$common$", L"D:\\Prog\\Vela\\C:\\Program Files\\Common Files"},
      // The protection row's spelling is not a placeholder of the record.
      {L"$installpath$\\LumoProtect.exe", L"$installpath$\\LumoProtect.exe"},
      // The order shows where the placeholders share a dollar sign: the
      // install path goes first and takes it, so no "$common$" is left.
      {L"$intallpath$common$\\x.dll", L"D:\\Prog\\Velacommon$\\x.dll"},
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(base::WideToUTF8(c.expanded),
              base::WideToUTF8(ExpandRecordModulePath(
                  c.path, L"D:\\Prog\\Vela", L"C:\\Program Files\\Common Files")));
  }
  // And where the install path itself spells "$common$": expanded after
  // it, that is replaced too.
  EXPECT_EQ("D:\\C:\\Program Files\\Common Files\\Bin\\x.dll",
            base::WideToUTF8(ExpandRecordModulePath(L"$intallpath$\\Bin\\x.dll", L"D:\\$common$",
                                                    L"C:\\Program Files\\Common Files")));
}


// Records of earlier builds have no digests and read as before; a digest
// that is not well formed counts as none ("cannot tell"), never as a
// difference.
TEST(UninstallRecordReaderTest, FileDigestsAreReadOnlyWhenWellFormed) {
  // The all-'f' digest is well formed. Each later row breaks it in one way: no digest, no hash, a
  // negative size, an upper-case hash, a short hash, or junk after the size. All seven paths still
  // land in files, but only C:\a yields a digest.
  const std::string sha(64, 'f');
  const std::string xml =
      "<Uninstall><Version versionnum=\"1.0\"/><Files>"
      "<File path=\"C:\\a\" size=\"10\" sha256=\"" + sha + "\"/>"
      "<File path=\"C:\\old\"/>"
      "<File path=\"C:\\b\" size=\"10\"/>"
      "<File path=\"C:\\c\" size=\"-1\" sha256=\"" + sha + "\"/>"
      "<File path=\"C:\\d\" size=\"10\" sha256=\"" + std::string(64, 'F') + "\"/>"
      "<File path=\"C:\\e\" size=\"10\" sha256=\"abc\"/>"
      "<File path=\"C:\\f\" size=\"1x\" sha256=\"" + sha + "\"/>"
      "</Files><Regsvr><Moudle type=\"EXE\" path=\"C:\\p.exe\" install_arg=\"/RegServer\""
      " uninstall_arg=\"/UnregServer\"/><Moudle type=\"EXE\" path=\"C:\\q.exe\""
      " uninstall_arg=\"/u\"/></Regsvr></Uninstall>";
  UninstallRecord record;
  ASSERT_EQ(RecordReadResult::kOk, ParseUninstallRecord(xml, &record));
  EXPECT_EQ(7u, record.files.size());
  ASSERT_EQ(1u, record.digests.size());
  EXPECT_EQ(L"C:\\a", record.digests[0].path);
  EXPECT_EQ(10u, record.digests[0].size);
  // The install argument is kept when the row has one and is empty otherwise.
  ASSERT_EQ(2u, record.modules.size());
  EXPECT_EQ(L"/RegServer", record.modules[0].install_arg);
  EXPECT_EQ(L"", record.modules[1].install_arg);
}

}  // namespace
}  // namespace install
