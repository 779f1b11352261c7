/*
 * Tests the process-wide uninstall record builder only through its public calls. Each test opens a
 * record in a fresh temp folder, feeds it files, folders, registry and Regsvr documents, saves it,
 * and then compares the written file byte for byte or parses it back. The fixture's AtExitManager
 * gives each test a fresh builder and setup context. Its destruction, or an early
 * ProcessCallbacksNow, runs the exit-time save. Refused calls are counted through their "Check
 * failed: false. " log lines, which appear only because the fixture turns debug assertions on.
 */
#include "uninstall_record/uninstall_xml_builder.h"

#include <string>
#include <thread>
#include <vector>

#include "base/at_exit.h"
#include "base/file_util.h"
#include "base/logging.h"
#include "base/path_util.h"
#include "base/utf_string_conversions.h"
#include "gtest/gtest.h"
#include "setup/setup_context.h"
#include "tests/test_support/log_capture.h"
#include "tests/test_support/scoped_temp_dir.h"
#include "tinyxml2.h"
#include "uninstall_record/uninstall_record_reader.h"

namespace install {
namespace {

// Each refused call logs one line holding this text, so counting lines counts refusals.
constexpr char kCheckFailedFalse[] = "Check failed: false. ";

// The first key matches the product key only when the case of its subkey is ignored, so product
// DWORD values land inside it instead of in a key of their own.
constexpr char kRegistryDocument[] =
    "<Registry>"
    "<Key rootkey=\"HKLM\" subkey=\"SOFTWARE\\orvane\\VELA2012\">"
    "<Value name=\"InstallPath\" type=\"String\" data=\"$intallpath$\"/>"
    "<Value name=\"Version\" type=\"String\" data=\"$setupversion$\"/>"
    "</Key>"
    "<Key rootkey=\"HKCR\" subkey=\"vela\">"
    "<Value name=\"URL Protocol\" type=\"String\" data=\"\"/>"
    "</Key>"
    "</Registry>";

// The modules are copied as they stand; the expected records show the "$...$" placeholders
// unexpanded.
constexpr char kRegsvrDocument[] =
    "<Regsvr>"
    "<Moudle type=\"EXE\" path=\"$installpath$\\LumoProtect\\Bin\\LumoProtect.exe\""
    " install_arg=\"/fp enable\" uninstall_arg=\"/fp disable\"/>"
    "<Moudle type=\"DLL\" path=\"$intallpath$\\Bin\\Core.dll\""
    " install_arg=\"/s\" uninstall_arg=\"/s /u\"/>"
    "</Regsvr>";

// The product is "installed" into a fresh folder; the setup temp folder is
// a subfolder of it. Debug assertions are on so refusals can be seen.
class UninstallXMLBuilderTest : public testing::Test {
 protected:
  // Members initialise in declaration order, so temp_dir_ already exists when install_dir_ reads
  // its path.
  UninstallXMLBuilderTest()
      : install_dir_(temp_dir_.path()),
        record_path_(base::JoinPath(install_dir_, L"Uninstall.xml")),
        setup_temp_(base::JoinPath(install_dir_, L"STemp")) {
    // Without this, refusals would log no "Check failed" line and CheckFailures would stay at
    // zero.
    logging::SetDcheckState(logging::ENABLE_DCHECK);
    // The backup location is taken from this context value when the record is saved; the folder is
    // not created here, so tests can see whether a save created it.
    setup::SetupContext::SetWString("SetupTempPath", setup_temp_);
  }
  ~UninstallXMLBuilderTest() override {
    // Turned off again so the setting does not carry into the fixture-less backup test.
    logging::SetDcheckState(logging::DISABLE_DCHECK);
  }

  // Fetched on every call, because each test's exit manager tears down the previous instance.
  static UninstallXMLBuilder* builder() {
    return UninstallXMLBuilder::GetInstance();
  }
  std::wstring BackupPath() const {
    // Mirrors the builder's backup layout; with setup_temp_ ending in "\STemp" the copy is
    // "...\STemp\Uninstall\52.32.0.7246.0\Uninstall.xml".
    return setup_temp_ + L"\\Uninstall\\52.32.0.7246.0\\Uninstall.xml";
  }
  static std::string Contents(const std::wstring& path) {
    std::string contents;
    // A missing file fails the test here and yields an empty string, so the comparison that
    // follows fails cleanly instead of crashing.
    EXPECT_TRUE(base::ReadFileToString(path, &contents));
    return contents;
  }
  // One refusal gives exactly one matching line, so this count equals the number of refused calls.
  int CheckFailures() const { return log_.CountLinesWith({kCheckFailedFalse}); }

  test::ScopedTempDir temp_dir_;  // Outlives the builder's save at exit.
  base::AtExitManager exit_manager_;  // A fresh builder and context per test.
  test::ScopedLogCapture log_;
  // The three paths are fixed in the constructor and rely on temp_dir_ being declared before them.
  const std::wstring install_dir_;
  const std::wstring record_path_;
  const std::wstring setup_temp_;
};

// Sections appear in the order of their first addition. Files and Version come with the record,
// then Regsvr, then Registry, and a second Regsvr call adds another section at the end.
TEST_F(UninstallXMLBuilderTest, RecordListsEverythingInTheOrderItCameIn) {
  tinyxml2::XMLDocument registry;
  ASSERT_EQ(tinyxml2::XML_SUCCESS, registry.Parse(kRegistryDocument));
  tinyxml2::XMLDocument regsvr;
  ASSERT_EQ(tinyxml2::XML_SUCCESS, regsvr.Parse(kRegsvrDocument));

  ASSERT_TRUE(builder()->OpenRecord(record_path_));
  builder()->AddDirectory(L"C:\\Program Files\\Orvane\\Vela");
  // Non-ASCII characters are stored as UTF-8 bytes, as the expected text spells out.
  builder()->AddFile(L"C:\\Program Files\\Orvane\\Vela\\\u4E2D\u6587.txt");
  // The ampersand must come back escaped as "&amp;".
  builder()->AddFile(L"C:\\Program Files\\Orvane\\Vela\\A&B.dll");
  // Registration finishing first puts its section before "Registry".
  builder()->AddRegsvrSection(regsvr.RootElement());
  builder()->AddRegistrySection(registry.RootElement());
  // The product key of the registry document is found ignoring the case of
  // its subkey; both values go under it.
  builder()->AddProductDwordValue(L"AutoStart", L"00000001");
  // The same name twice gives two Value elements; nothing is deduplicated or replaced.
  builder()->AddProductDwordValue(L"AutoStart", L"00000000");
  // A folder added after files goes to the end of Files; entries are not grouped by kind.
  builder()->AddDirectory(L"C:\\Program Files\\Orvane\\Vela\\Bin");
  // The second call appends a new Regsvr section instead of merging into the first.
  builder()->AddRegsvrSection(regsvr.RootElement());
  builder()->Save();

  // The expected text includes tinyxml2's printed layout: four spaces per depth and a final
  // newline.
  EXPECT_EQ(
      "<Uninstall>\n"
      "    <Version versionnum=\"1.0\"/>\n"
      "    <Files>\n"
      "        <Dir path=\"C:\\Program Files\\Orvane\\Vela\"/>\n"
      "        <File path=\"C:\\Program Files\\Orvane\\Vela\\\xE4\xB8\xAD\xE6\x96\x87.txt\"/>\n"
      "        <File path=\"C:\\Program Files\\Orvane\\Vela\\A&amp;B.dll\"/>\n"
      "        <Dir path=\"C:\\Program Files\\Orvane\\Vela\\Bin\"/>\n"
      "    </Files>\n"
      "    <Regsvr>\n"
      "        <Moudle type=\"EXE\" path=\"$installpath$\\LumoProtect\\Bin\\LumoProtect.exe\" install_arg=\"/fp enable\" uninstall_arg=\"/fp disable\"/>\n"
      "        <Moudle type=\"DLL\" path=\"$intallpath$\\Bin\\Core.dll\" install_arg=\"/s\" uninstall_arg=\"/s /u\"/>\n"
      "    </Regsvr>\n"
      "    <Registry>\n"
      "        <Key rootkey=\"HKLM\" subkey=\"SOFTWARE\\orvane\\VELA2012\">\n"
      "            <Value name=\"InstallPath\" type=\"String\" data=\"$intallpath$\"/>\n"
      "            <Value name=\"Version\" type=\"String\" data=\"$setupversion$\"/>\n"
      "            <Value name=\"AutoStart\" type=\"DWord\" data=\"00000001\"/>\n"
      "            <Value name=\"AutoStart\" type=\"DWord\" data=\"00000000\"/>\n"
      "        </Key>\n"
      "        <Key rootkey=\"HKCR\" subkey=\"vela\">\n"
      "            <Value name=\"URL Protocol\" type=\"String\" data=\"\"/>\n"
      "        </Key>\n"
      "    </Registry>\n"
      "    <Regsvr>\n"
      "        <Moudle type=\"EXE\" path=\"$installpath$\\LumoProtect\\Bin\\LumoProtect.exe\" install_arg=\"/fp enable\" uninstall_arg=\"/fp disable\"/>\n"
      "        <Moudle type=\"DLL\" path=\"$intallpath$\\Bin\\Core.dll\" install_arg=\"/s\" uninstall_arg=\"/s /u\"/>\n"
      "    </Regsvr>\n"
      "</Uninstall>\n",
      Contents(record_path_));
  EXPECT_EQ(0, CheckFailures());
}

// Values with what an XML reader would normalise (CR, LF, CR LF, TAB) or
// must unescape read back exactly as recorded, through a reader of their
// own; none of those characters is written raw into an attribute.
TEST_F(UninstallXMLBuilderTest, EveryRecordedValueReadsBackUnchanged) {
  // The last value checks that literal text resembling a character reference stays text and does
  // not turn into a CR when read back.
  const std::string kValues[] = {
      "line\rreturn", "line\nfeed", "both\r\nends", "tab\there",
      " spaced  twice ", "quote\" apos' amp& lt< gt>", "\xE4\xB8\xAD\r\n\t",
      "&#xD; written as text",
  };
  std::string registry_document = "<Registry><Key rootkey=\"HKCU\" subkey=\"X\">";
  for (size_t i = 0; i < std::size(kValues); ++i)
    registry_document += "<Value name=\"v" + std::to_string(i) + "\" type=\"String\"/>";
  registry_document += "</Key></Registry>";
  tinyxml2::XMLDocument registry;
  ASSERT_EQ(tinyxml2::XML_SUCCESS, registry.Parse(registry_document.c_str()));
  // Walks Registry, then the single Key, then its first Value.
  tinyxml2::XMLElement* value = registry.RootElement()->FirstChildElement()->FirstChildElement();
  for (const std::string& text : kValues) {
    // kValues[i] goes to the Value named "v<i>", in order.
    value->SetAttribute("data", text.c_str());
    value = value->NextSiblingElement();
  }

  ASSERT_TRUE(builder()->OpenRecord(record_path_));
  for (const std::string& text : kValues)
    builder()->AddFile(base::UTF8ToWide("C:\\Vela\\" + text));
  builder()->AddRegistrySection(registry.RootElement());
  builder()->Save();

  const std::string contents = Contents(record_path_);
  // LF is not checked because the printer puts newlines between elements.
  for (const std::string& line : {std::string("\r"), std::string("\t")})
    EXPECT_EQ(std::string::npos, contents.find(line)) << "a raw CR or TAB was written";
  tinyxml2::XMLDocument record;
  // A plain tinyxml2 parse; the values match only if the builder escaped every character the
  // parser would otherwise change.
  ASSERT_EQ(tinyxml2::XML_SUCCESS, record.Parse(contents.c_str()));
  const tinyxml2::XMLElement* file =
      record.RootElement()->FirstChildElement("Files")->FirstChildElement("File");
  const tinyxml2::XMLElement* data = record.RootElement()
                                         ->FirstChildElement("Registry")
                                         ->FirstChildElement("Key")
                                         ->FirstChildElement("Value");
  // Files and Values are walked in step with kValues; a missing element stops the loop through the
  // ASSERTs.
  for (const std::string& text : kValues) {
    SCOPED_TRACE(testing::PrintToString(text));
    ASSERT_NE(nullptr, file);
    ASSERT_NE(nullptr, data);
    EXPECT_EQ("C:\\Vela\\" + text, std::string(file->Attribute("path")));
    EXPECT_EQ(text, std::string(data->Attribute("data")));
    file = file->NextSiblingElement("File");
    data = data->NextSiblingElement("Value");
  }
}

// Registry and Regsvr sections exist only once something was added to them, while Version and
// Files are always written.
TEST_F(UninstallXMLBuilderTest, FilesOnlyRecordHasNoRegistryOrRegsvrSection) {
  ASSERT_TRUE(builder()->OpenRecord(record_path_));
  builder()->AddFile(L"C:\\Vela\\Bin\\Vela.exe");
  builder()->Save();
  EXPECT_EQ(
      "<Uninstall>\n"
      "    <Version versionnum=\"1.0\"/>\n"
      "    <Files>\n"
      "        <File path=\"C:\\Vela\\Bin\\Vela.exe\"/>\n"
      "    </Files>\n"
      "</Uninstall>\n",
      Contents(record_path_));
}

// The fuzzer's reproducer: written, the NUL would cut the value short and
// the removal would read the folder above the installation.
TEST_F(UninstallXMLBuilderTest, APathWithANulIsNotRecordedAtAll) {
  // The characters after the NUL must never reach the record, whichever addition receives them.
  const std::wstring escaping = std::wstring(L"C:\\Vela\\..") + L'\0' + L"\\x.txt";
  ASSERT_TRUE(builder()->OpenRecord(record_path_));
  builder()->AddFile(L"C:\\Vela\\Bin\\Vela.exe");
  builder()->AddFile(escaping);
  builder()->AddDirectory(escaping);
  // A NUL at the very end is refused too, even though cutting there would change nothing visible.
  builder()->AddDirectory(std::wstring(L"C:\\Vela") + L'\0');
  builder()->AddCreatedDirectory(escaping);
  builder()->Save();
  EXPECT_EQ(
      "<Uninstall>\n"
      "    <Version versionnum=\"1.0\"/>\n"
      "    <Files>\n"
      "        <File path=\"C:\\Vela\\Bin\\Vela.exe\"/>\n"
      "    </Files>\n"
      "</Uninstall>\n",
      Contents(record_path_));
  // Four refusals: AddFile, two AddDirectory calls and AddCreatedDirectory. The valid file added
  // before them is still recorded.
  EXPECT_EQ(4, log_.CountLinesWith({"followed by a NUL is not recorded"}));
}

TEST_F(UninstallXMLBuilderTest, ARecordPathWithANulOpensNothing) {
  const std::wstring path = record_path_ + L'\0' + L"x";
  // The builder is left opened without a record, so the addition and the save below have nowhere
  // to write.
  EXPECT_FALSE(builder()->OpenRecord(path));
  builder()->AddFile(L"C:\\Vela\\Bin\\Vela.exe");
  builder()->Save();
  EXPECT_FALSE(base::PathExists(record_path_));
}

// A product value added before any registry document makes the builder create its own HKLM product
// key. That key comes first in Registry, and the later value joins it.
TEST_F(UninstallXMLBuilderTest, ProductValuesNeedTheExactRootKeyName) {
  tinyxml2::XMLDocument registry;
  // "hklm" is not the product key's root as the record spells it.
  ASSERT_EQ(tinyxml2::XML_SUCCESS,
            registry.Parse("<Registry><Key rootkey=\"hklm\" "
                           "subkey=\"Software\\Orvane\\Vela2012\"/></Registry>"));
  ASSERT_TRUE(builder()->OpenRecord(record_path_));
  builder()->AddProductDwordValue(L"ShowNewFeature", L"00000001");
  // The document's "hklm" key does not match the product key and is copied as a separate, empty
  // Key.
  builder()->AddRegistrySection(registry.RootElement());
  builder()->AddProductDwordValue(L"AutoStart", L"00000000");
  builder()->Save();
  EXPECT_EQ(
      "<Uninstall>\n"
      "    <Version versionnum=\"1.0\"/>\n"
      "    <Files/>\n"
      "    <Registry>\n"
      "        <Key rootkey=\"HKLM\" subkey=\"Software\\Orvane\\Vela2012\">\n"
      "            <Value name=\"ShowNewFeature\" type=\"DWord\" data=\"00000001\"/>\n"
      "            <Value name=\"AutoStart\" type=\"DWord\" data=\"00000000\"/>\n"
      "        </Key>\n"
      "        <Key rootkey=\"hklm\" subkey=\"Software\\Orvane\\Vela2012\"/>\n"
      "    </Registry>\n"
      "</Uninstall>\n",
      Contents(record_path_));
}

TEST_F(UninstallXMLBuilderTest, SaveWritesOnceThenRefusesEverything) {
  ASSERT_TRUE(builder()->OpenRecord(record_path_));
  builder()->AddFile(L"C:\\Vela\\a.dll");
  builder()->Save();
  const std::string saved = Contents(record_path_);
  // The file is deleted so that any later write would show up.
  ASSERT_TRUE(base::DeleteFileNonRecursive(record_path_));

  builder()->Save();
  EXPECT_FALSE(base::PathExists(record_path_)) << "saved a second time";
  // A repeated Save is ignored without a refusal line, unlike the two calls below.
  EXPECT_EQ(0, CheckFailures()) << "a second save is quiet";

  EXPECT_FALSE(builder()->OpenRecord(record_path_));
  builder()->AddFile(L"C:\\Vela\\b.dll");
  // One refusal each for the second OpenRecord and the late AddFile.
  EXPECT_EQ(2, CheckFailures());
  // Nor does the save at exit write it again.
  base::AtExitManager::ProcessCallbacksNow();
  EXPECT_FALSE(base::PathExists(record_path_));
  // The backup still holds exactly what the single save wrote.
  EXPECT_EQ(saved, Contents(BackupPath()));
}

// The folders and keys the run created besides what it installs go into
// their own section, appended after those already there, in the order they
// came; the product key's root is written as the short name readers know.
TEST_F(UninstallXMLBuilderTest, CreatedFoldersAndKeysGoIntoTheirOwnSection) {
  EXPECT_FALSE(builder()->IsRecording()) << "before opening";
  ASSERT_TRUE(builder()->OpenRecord(record_path_));
  EXPECT_TRUE(builder()->IsRecording());
  builder()->AddFile(L"C:\\Program Files\\Orvane\\Vela\\a.dll");
  // The Created section comes after Files and before Registry because it was first used before any
  // registry addition.
  builder()->AddCreatedDirectory(L"C:\\Program Files\\Orvane");
  builder()->AddProductDwordValue(L"AutoStart", L"00000001");
  // RegistryRoot values are written as the short names "HKLM" and "HKCU".
  builder()->AddCreatedKey(RegistryRoot::kLocalMachine,
                           L"SOFTWARE\\Microsoft\\Internet Explorer\\ProtocolExecute");
  builder()->AddCreatedKey(RegistryRoot::kCurrentUser, L"SOFTWARE\\Orvane");
  builder()->Save();
  EXPECT_FALSE(builder()->IsRecording()) << "after saving";
  EXPECT_EQ(
      "<Uninstall>\n"
      "    <Version versionnum=\"1.0\"/>\n"
      "    <Files>\n"
      "        <File path=\"C:\\Program Files\\Orvane\\Vela\\a.dll\"/>\n"
      "    </Files>\n"
      "    <Created>\n"
      "        <Dir path=\"C:\\Program Files\\Orvane\"/>\n"
      "        <Key rootkey=\"HKLM\" subkey=\"SOFTWARE\\Microsoft\\Internet Explorer\\ProtocolExecute\"/>\n"
      "        <Key rootkey=\"HKCU\" subkey=\"SOFTWARE\\Orvane\"/>\n"
      "    </Created>\n"
      "    <Registry>\n"
      "        <Key rootkey=\"HKLM\" subkey=\"Software\\Orvane\\Vela2012\">\n"
      "            <Value name=\"AutoStart\" type=\"DWord\" data=\"00000001\"/>\n"
      "        </Key>\n"
      "    </Registry>\n"
      "</Uninstall>\n",
      Contents(record_path_));
  EXPECT_EQ(0, CheckFailures());
}

TEST_F(UninstallXMLBuilderTest, AdditionsBeforeOpeningAreRefused) {
  tinyxml2::XMLDocument registry;
  ASSERT_EQ(tinyxml2::XML_SUCCESS, registry.Parse(kRegistryDocument));
  tinyxml2::XMLDocument regsvr;
  ASSERT_EQ(tinyxml2::XML_SUCCESS, regsvr.Parse(kRegsvrDocument));
  builder()->AddFile(L"C:\\Vela\\a.dll");
  builder()->AddDirectory(L"C:\\Vela");
  builder()->AddRegistrySection(registry.RootElement());
  builder()->AddProductDwordValue(L"AutoStart", L"00000001");
  builder()->AddRegsvrSection(regsvr.RootElement());
  builder()->AddCreatedDirectory(L"C:\\Orvane");
  builder()->AddCreatedKey(RegistryRoot::kCurrentUser, L"SOFTWARE\\Orvane");
  // Seven calls, seven refusals: every kind of addition is refused before opening.
  EXPECT_EQ(7, CheckFailures());

  // Nothing was recorded: once opened, the record starts empty.
  ASSERT_TRUE(builder()->OpenRecord(record_path_));
  builder()->Save();
  EXPECT_EQ(
      "<Uninstall>\n"
      "    <Version versionnum=\"1.0\"/>\n"
      "    <Files/>\n"
      "</Uninstall>\n",
      Contents(record_path_));
}

TEST_F(UninstallXMLBuilderTest, NeverOpenedMeansNoRecordAtExit) {
  builder()->AddFile(L"C:\\Vela\\a.dll");
  // The exit-time cleanup writes nothing for a builder that was never opened.
  base::AtExitManager::ProcessCallbacksNow();
  EXPECT_FALSE(base::PathExists(record_path_));
  // Not even the setup temp folder is created for a backup.
  EXPECT_FALSE(base::PathExists(setup_temp_));
}

// Drive letters compare without case, and the rest of the path must match exactly.
TEST_F(UninstallXMLBuilderTest, ASecondOpenMustNameTheSameFile) {
  // The path is never saved to: drive Q: does not exist.
  ASSERT_TRUE(builder()->OpenRecord(L"q:\\Orvane\\Vela\\Uninstall.xml"));
  const struct {
    const wchar_t* path;
    bool accepted;
  } kCases[] = {
      {L"q:\\Orvane\\Vela\\Uninstall.xml", true},
      {L"Q:\\Orvane\\Vela\\Uninstall.xml", true},  // Drive letter case.
      {L"", true},
      {L"Q:\\Orvane\\VELA\\Uninstall.xml", false},
      {L"D:\\Orvane\\Vela\\Uninstall.xml", false},
      {L"q:\\Orvane\\Vela\\Uninstall.xml.bak", false},
  };
  int refused = 0;
  for (const auto& c : kCases) {
    EXPECT_EQ(c.accepted, builder()->OpenRecord(c.path))
        << base::WideToUTF8(c.path);
    if (!c.accepted) ++refused;
  }
  // Each refused case logs one failure and accepted cases log none, so the two counts must be
  // equal.
  EXPECT_EQ(refused, CheckFailures());
}

TEST_F(UninstallXMLBuilderTest, AnEmptyFirstPathLeavesNothingToRecord) {
  // An empty first path returns false but still counts as the opening call.
  EXPECT_FALSE(builder()->OpenRecord(L""));
  // The builder counts as opened: another path is refused, additions have
  // nowhere to go.
  EXPECT_FALSE(builder()->OpenRecord(record_path_));
  builder()->AddFile(L"C:\\Vela\\a.dll");
  EXPECT_EQ(2, CheckFailures());
  builder()->Save();
  EXPECT_FALSE(base::PathExists(record_path_));
}

TEST_F(UninstallXMLBuilderTest, TheExitTimeCleanupSavesAnUnsavedRecord) {
  {
    // Destroying this manager at the end of the block runs the exit-time cleanup, which performs
    // the save.
    base::AtExitManager run;  // Plays the setup's entry function.
    ASSERT_TRUE(builder()->OpenRecord(record_path_));
    builder()->AddFile(L"C:\\Vela\\Bin\\Vela.exe");
    // Nothing is written until that cleanup runs.
    EXPECT_FALSE(base::PathExists(record_path_));
  }
  const std::string record = Contents(record_path_);
  EXPECT_NE(std::string::npos,
            record.find("<File path=\"C:\\Vela\\Bin\\Vela.exe\"/>"));
  // The backup is identical to the record.
  EXPECT_EQ(record, Contents(BackupPath()));
}

TEST_F(UninstallXMLBuilderTest, BackupReplacesAnOlderCopy) {
  ASSERT_TRUE(base::CreateDirectoryAndParents(base::DirName(BackupPath())));
  // The stale copy must be overwritten, not kept or appended to.
  ASSERT_TRUE(base::WriteStringToFile(BackupPath(), "<Uninstall>old</Uninstall>"));
  ASSERT_TRUE(builder()->OpenRecord(record_path_));
  builder()->AddFile(L"C:\\Vela\\new.dll");
  builder()->Save();
  EXPECT_EQ(Contents(record_path_), Contents(BackupPath()));
}

TEST_F(UninstallXMLBuilderTest, MissingInstallFolderMeansNoRecordAndNoWord) {
  const std::wstring record_path =
      base::JoinPath(install_dir_, L"NoSuchFolder\\Uninstall.xml");
  // Opening only fixes the path; nothing is checked on disk until the save.
  ASSERT_TRUE(builder()->OpenRecord(record_path));
  builder()->AddFile(L"C:\\Vela\\a.dll");
  builder()->Save();
  EXPECT_FALSE(base::PathExists(record_path));
  // The backup is skipped too when the record itself could not be written.
  EXPECT_FALSE(base::PathExists(setup_temp_)) << "a backup of nothing";
  // The failure is silent: not even a refusal line is logged.
  EXPECT_TRUE(log_.lines().empty());
}

// The backup copy is made only while its path fits in 259 characters.
TEST(UninstallXMLBuilderBackupTest, LongBackupPathsSkipTheCopy) {
  for (const size_t backup_length : {size_t{259}, size_t{260}}) {
    test::ScopedTempDir temp_dir;
    base::AtExitManager exit_manager;
    const std::wstring record_path =
        base::JoinPath(temp_dir.path(), L"Uninstall.xml");
    // Is 39 characters, since each "\\" in the literal is one backslash.
    const std::wstring tail = L"\\Uninstall\\52.32.0.7246.0\\Uninstall.xml";
    std::wstring setup_temp = base::JoinPath(temp_dir.path(), L"T");
    // The base path must be short enough for padding to reach the target length.
    ASSERT_LT(setup_temp.size() + tail.size(), backup_length);
    // Pads the folder name with 'x's to hit the exact length; for example, a 40-character
    // setup_temp needs 259 - 40 - 39 = 180 of them.
    setup_temp.append(backup_length - setup_temp.size() - tail.size(), L'x');
    setup::SetupContext::SetWString("SetupTempPath", setup_temp);
    const std::wstring backup_path = setup_temp + tail;
    ASSERT_EQ(backup_length, backup_path.size());

    ASSERT_TRUE(UninstallXMLBuilder::GetInstance()->OpenRecord(record_path));
    // The record itself is saved whatever the backup length.
    UninstallXMLBuilder::GetInstance()->Save();
    EXPECT_TRUE(base::PathExists(record_path));
    // At 259 characters the copy exists; at 260 it is skipped.
    EXPECT_EQ(backup_length <= 259, base::PathExists(backup_path))
        << backup_length << " characters";
  }
}

TEST_F(UninstallXMLBuilderTest, ConcurrentCallersAllGetRecorded) {
  // Four threads of 200 files each; they interleave, so only the order within each thread is
  // fixed.
  constexpr int kThreads = 4;
  constexpr int kFilesPerThread = 200;
  tinyxml2::XMLDocument regsvr;
  ASSERT_EQ(tinyxml2::XML_SUCCESS, regsvr.Parse(kRegsvrDocument));
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      // Every caller opens the record first, as the tasks do.
      EXPECT_TRUE(builder()->OpenRecord(record_path_));
      for (int i = 0; i < kFilesPerThread; ++i) {
        builder()->AddFile(L"C:\\Vela\\" + std::to_wstring(t) + L"\\" +
                           std::to_wstring(i) + L".dll");
        // True for i = 0, 50, 100 and 150, which is four times per thread and 16 in all.
        if (i % 50 == 0) {
          builder()->AddProductDwordValue(L"V" + std::to_wstring(t),
                                          L"00000001");
          builder()->AddRegsvrSection(regsvr.RootElement());
        }
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  builder()->Save();

  tinyxml2::XMLDocument record;
  ASSERT_EQ(tinyxml2::XML_SUCCESS, record.Parse(Contents(record_path_).c_str()));
  const tinyxml2::XMLElement* root = record.RootElement();
  ASSERT_TRUE(root);
  // Each thread's files appear complete and in its own order.
  std::vector<int> next(kThreads, 0);
  for (const tinyxml2::XMLElement* file =
           root->FirstChildElement("Files")->FirstChildElement("File");
       file; file = file->NextSiblingElement("File")) {
    const std::string path = file->Attribute("path");
    // Index 8 is the thread digit that follows the eight characters of the "C:\...\" prefix.
    const int t = path[8] - '0';
    // Each thread's files must appear in its own order, with none lost between calls from other
    // threads.
    ASSERT_EQ("C:\\Vela\\" + std::to_string(t) + "\\" +
                  std::to_string(next[t]) + ".dll",
              path);
    ++next[t];
  }
  EXPECT_EQ(std::vector<int>(kThreads, kFilesPerThread), next);
  int values = 0;
  for (const tinyxml2::XMLElement* value = root->FirstChildElement("Registry")
                                               ->FirstChildElement("Key")
                                               ->FirstChildElement("Value");
       value; value = value->NextSiblingElement("Value")) {
    ++values;
  }
  // 4 × 200 / 50 = 16 values, all under one product key.
  EXPECT_EQ(kThreads * kFilesPerThread / 50, values);
  int sections = 0;
  for (const tinyxml2::XMLElement* section = root->FirstChildElement("Regsvr");
       section; section = section->NextSiblingElement("Regsvr")) {
    int modules = 0;
    for (const tinyxml2::XMLElement* module = section->FirstChildElement();
         module; module = module->NextSiblingElement()) {
      ++modules;
    }
    // Every section holds both modules, so concurrent sections are neither merged nor mixed.
    EXPECT_EQ(2, modules);
    ++sections;
  }
  EXPECT_EQ(kThreads * kFilesPerThread / 50, sections);
  EXPECT_EQ(0, CheckFailures());
}


// A run that may still be rolled back holds the record: neither the
// report's save nor the one at exit writes it; released, it saves as
// usual; discarded (the run was undone), nothing is ever written and
// whatever lies at the record's path stays.
TEST_F(UninstallXMLBuilderTest, AHeldRecordIsSavedOnlyAfterItsRelease) {
  ASSERT_TRUE(builder()->OpenRecord(record_path_));
  builder()->AddFile(L"C:\\Vela\\a.dll");
  builder()->Hold();
  // While held, the save writes nothing at all.
  builder()->Save();
  EXPECT_FALSE(base::PathExists(record_path_));
  builder()->Release();
  // After release, the same unsaved record is written by this save.
  builder()->Save();
  EXPECT_NE(std::string::npos, Contents(record_path_).find("a.dll"));
}

TEST_F(UninstallXMLBuilderTest, ADiscardedRecordIsNeverWritten) {
  ASSERT_TRUE(base::WriteStringToFile(record_path_, "<Uninstall>previous</Uninstall>"));
  {
    base::AtExitManager run;
    ASSERT_TRUE(builder()->OpenRecord(record_path_));
    builder()->AddFile(L"C:\\Vela\\a.dll");
    builder()->Hold();
    builder()->Discard();
    // After Discard, neither this save nor the one at exit writes anything.
    builder()->Save();
  }
  // The previous record at the path is left untouched.
  EXPECT_EQ("<Uninstall>previous</Uninstall>", Contents(record_path_));
  // No backup is made for a discarded record either.
  EXPECT_FALSE(base::PathExists(BackupPath()));
}

TEST_F(UninstallXMLBuilderTest, DataFilesCarryTheirSizeAndDigest) {
  ASSERT_TRUE(builder()->OpenRecord(record_path_));
  // A 64-character digest is passed through unchanged.
  const std::string digest(64, 'a');
  builder()->AddFile(L"C:\\AppData\\settings.ini", 1234, digest);
  // A file added without a size or digest gets a files entry but no digests entry.
  builder()->AddFile(L"C:\\Vela\\Bin\\Vela.exe");
  builder()->Save();
  UninstallRecord record;
  // Read back through the record reader instead of by text, so the format is checked as the next
  // upgrade reads it.
  ASSERT_EQ(RecordReadResult::kOk, ReadUninstallRecord(record_path_, &record));
  ASSERT_EQ(2u, record.files.size());
  ASSERT_EQ(1u, record.digests.size());
  EXPECT_EQ(L"C:\\AppData\\settings.ini", record.digests[0].path);
  EXPECT_EQ(1234u, record.digests[0].size);
  EXPECT_EQ(digest, record.digests[0].sha256);
}

}  // namespace
}  // namespace install
