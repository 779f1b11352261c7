/*
 * Checks the removal policy's scopes against tables of paths and registry keys, each case with its
 * expected verdict. The file scope comes from a files document shaped like the shipped one and
 * fixed destination folders, the module scope from an installation and a Common Files folder, and
 * the argument lists and registry scope from inline XML parsed with tinyxml2. The cases cover
 * spellings that normalise to an allowed place, spellings Windows would read as another place,
 * whole-component matching, drive roots as installation folders and embedded NULs.
 */
#include "removal/removal_policy.h"

#include <string>
#include <vector>

#include "base/utf_string_conversions.h"
#include "gtest/gtest.h"
#include "tinyxml2.h"

namespace install {
namespace {

// The shipped files document's sections, as parsed.
_7z::FilesDocument ShippedFilesDocument() {
  // Holds each kind of mapping the policy tells apart: the three shared data folders, a
  // system-folder kind under "$temppath$", and the installation folder.
  _7z::FilesDocument document;
  document.mapping = {{"Application Data", "$appdata$"},
                      {"LocalAppData", "$localappdata$"},
                      {"Common", "$common$"},
                      {"SysDir", "$temppath$"},
                      {"Files", "$intallpath$"}};
  // Lies inside the maker's folder that the "$appdata$" mapping allows, so the skin file below it
  // shows an exclusion winning over that allowance.
  document.permanent_paths = {"$appdata$\\Orvane\\Lumo\\Skins\\system"};
  return document;
}

DestinationFolders Folders() {
  DestinationFolders folders;
  // On a drive of its own, so no C: case can be allowed through the installation folder.
  folders.install_path = L"D:\\Prog\\Vela";
  folders.appdata = L"C:\\users\\u\\AppData\\Roaming";
  folders.local_appdata = L"C:\\users\\u\\AppData\\Local";
  folders.common_files = L"C:\\Program Files\\Common Files";
  // Points the system-folder mapping at system32, where only the payload's own files may go and a
  // neighbouring system file must stay.
  folders.temp_path = L"C:\\windows\\system32";
  return folders;
}

TEST(RemovalPolicyTest, FileScopeAllowsOnlyTheProductsDestinations) {
  // The payload alone decides the "SysDir" allowances: its first item becomes a file directly in
  // system32 and the forward-slash item a file in system32\Check, while that Check folder itself
  // stays refused. The other two items add nothing beyond the folders their mappings already
  // allow.
  const PathScope scope =
      FileRemovalScope(ShippedFilesDocument(), Folders(),
                       {L"Files\\Bin\\Vela.exe", L"SysDir\\VelaSysInfo.txt",
                        L"SysDir/Check/RuntimeCheck.exe", L"Common\\Orvane\\x.dll"});
  const struct {
    const wchar_t* path;
    bool allowed;
  } kCases[] = {
      {L"D:\\Prog\\Vela\\Bin\\Vela.exe", true},
      {L"D:\\Prog\\Vela", true},                          // the folder itself
      {L"d:\\prog\\VELA\\bin\\vela.exe", true},           // case
      {L"D:/Prog/Vela/Bin/Vela.exe", true},               // forward slashes
      {L"D:\\Prog\\Vela\\Bin\\\\Vela.exe", true},         // doubled separator
      {L"D:\\Prog\\Vela\\Bin\\", true},                   // trailing separator
      {L"D:\\Prog\\Vela\\..\\Other\\x.txt", false},       // ".."
      {L"D:\\Prog\\Vela\\Bin\\..", false},
      {L"D:\\Prog\\Vela\\.. \\x.txt", false},             // Windows strips ".. " to ".."
      {L"D:\\Prog\\Vela\\Bin.\\x.txt", false},            // trailing dot
      {L"D:\\Prog\\Vela\\.\\x.txt", false},
      {L"D:\\Prog\\Vela\\x.txt:stream", false},           // stream
      {L"D:\\Prog\\Vela\\*.dll", false},                  // wildcard
      {L"Prog\\Vela\\x.txt", false},                      // relative
      {L"\\Prog\\Vela\\x.txt", false},                    // rooted, no drive
      {L"D:Prog\\Vela\\x.txt", false},                    // drive-relative
      {L"\\\\?\\D:\\Prog\\Vela\\x.txt", false},           // device form
      {L"\\\\server\\share\\Vela\\x.txt", false},         // UNC
      {L"D:\\Prog\\Vela2\\x.txt", false},                 // sibling prefix
      {L"D:\\Prog\\x.txt", false},                        // parent
      {L"C:\\users\\u\\AppData\\Roaming\\Orvane\\Vela\\e.txt", true},
      {L"C:\\users\\u\\AppData\\Roaming\\Orvane", true},
      {L"C:\\users\\u\\AppData\\Roaming\\Other\\e.txt", false},  // another maker
      {L"C:\\users\\u\\AppData\\Roaming", false},
      {L"C:\\users\\u\\AppData\\Roaming\\Orvane\\Lumo\\Skins\\system\\skin.xml", false},
      {L"C:\\users\\u\\AppData\\Local\\Orvane\\Vela\\settings.ini", true},
      {L"C:\\Program Files\\Common Files\\Orvane\\VelaShared\\v.dll", true},
      {L"C:\\Program Files\\Common Files\\System\\ado\\msado15.dll", false},
      {L"C:\\windows\\system32\\VelaSysInfo.txt", true},  // the payload's system file
      {L"C:\\WINDOWS\\System32\\velasysinfo.TXT", true},
      {L"C:\\windows\\system32\\Check\\RuntimeCheck.exe", true},
      {L"C:\\windows\\system32\\kernel32.dll", false},    // not the payload's
      {L"C:\\windows\\system32", false},
      {L"C:\\windows\\system32\\Check", false},
      {L"", false},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(base::WideToUTF8(c.path));
    const ScopeVerdict verdict = scope.Check(c.path);
    EXPECT_EQ(c.allowed, verdict.allowed);
    // A refusal must carry a reason for the log and an allowance none, so both expectations fail
    // together if the verdict's fields disagree.
    EXPECT_EQ(c.allowed, verdict.reason.empty());
  }
}

// A mapping naming a folder below "$appdata$" narrows the allowance to that folder, so a sibling
// under the maker's folder is refused. With the installation folder unknown, "$intallpath$\App"
// must not become a rooted "\App".
TEST(RemovalPolicyTest, NamedFoldersBelowSharedOnesAndUnknownFolders) {
  _7z::FilesDocument document;
  document.mapping = {{"Data", "$appdata$\\Orvane\\Vela"},
                      {"Files", "$intallpath$\\App"}};
  DestinationFolders folders = Folders();
  folders.install_path.clear();  // unknown: nothing of it is allowed
  const PathScope scope = FileRemovalScope(document, folders, {});
  EXPECT_TRUE(scope.Check(L"C:\\users\\u\\AppData\\Roaming\\Orvane\\Vela\\a").allowed);
  EXPECT_FALSE(scope.Check(L"C:\\users\\u\\AppData\\Roaming\\Orvane\\Lumo\\a").allowed);
  EXPECT_FALSE(scope.Check(L"\\App\\a").allowed);
  // Only the "Data" mapping contributed a folder; the "Files" one, lacking its installation
  // folder, added none.
  EXPECT_EQ(1u, scope.folders().size());
}

// The installation folder has a trailing separator yet still matches paths below it, and a ".."
// climbing out of it to system32 is refused rather than resolved.
TEST(RemovalPolicyTest, ModulesOnlyFromTheInstallationAndTheMakersCommonFolder) {
  const PathScope scope =
      ModuleLaunchScope(L"D:\\Prog\\Vela\\", L"C:\\Program Files\\Common Files");
  const struct {
    const wchar_t* path;
    bool allowed;
  } kCases[] = {
      {L"D:\\Prog\\Vela\\Bin\\VelaPlatform.exe", true},
      {L"C:\\Program Files\\Common Files\\Orvane\\VelaShared\\VelaTransfer.dll", true},
      {L"C:\\windows\\system32\\cmd.exe", false},
      {L"C:\\Program Files\\Common Files\\Other\\x.dll", false},
      {L"D:\\Prog\\Vela\\..\\..\\windows\\system32\\cmd.exe", false},
      {L"cmd.exe", false},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(base::WideToUTF8(c.path));
    EXPECT_EQ(c.allowed, scope.Check(c.path).allowed);
  }
}

// An installation in a drive root (which the path check refuses, but a
// record or an earlier build may name) must not make the drive the
// removal's: its documents, its programs.
TEST(RemovalPolicyTest, ADriveRootIsNeverAnInstallationFolder) {
  // Drive roots in spellings a record might use, each paired with a plain form used to build paths
  // on that drive.
  const struct {
    const wchar_t* root;
    const wchar_t* drive;  // the same place, spelled plainly
  } kRoots[] = {{L"D:\\", L"D:"},
                {L"D:", L"D:"},
                {L"d:/", L"D:"},
                {L"\\\\server\\share\\", L"\\\\server\\share"},
                {L"\\\\server\\share", L"\\\\server\\share"}};
  for (const auto& c : kRoots) {
    const wchar_t* root = c.root;
    SCOPED_TRACE(base::WideToUTF8(root));
    DestinationFolders folders = Folders();
    folders.install_path = root;
    const PathScope files =
        FileRemovalScope(ShippedFilesDocument(), folders, {L"Files\\Bin\\Vela.exe"});
    const PathScope modules = ModuleLaunchScope(root, L"C:\\Program Files\\Common Files");
    for (const wchar_t* name : {L"Users\\me\\thesis.docx", L"Bin\\Vela.exe",
                                L"VelaUninst.exe", L""}) {
      // An empty name gives the drive's own root. The UNC rows are already refused because such
      // paths do not normalise; the drive rows exercise the root guard itself.
      const std::wstring path = std::wstring(c.drive) + L"\\" + name;
      SCOPED_TRACE(base::WideToUTF8(path));
      EXPECT_FALSE(files.Check(path).allowed);
      EXPECT_FALSE(modules.Check(path).allowed);
    }
    // The rest of the product's places are still the removal's.
    EXPECT_TRUE(files.Check(L"C:\\users\\u\\AppData\\Roaming\\Orvane\\Vela\\e.txt").allowed);
  }
  // The same guard when adding by hand: the root is dropped, the ordinary folder kept, and nothing
  // on C: outside it is allowed.
  PathScope scope;
  scope.AllowFolder(L"C:\\");
  scope.AllowFolder(L"C:\\Vela");
  EXPECT_EQ(std::vector<std::wstring>{L"C:\\Vela"}, scope.folders());
  EXPECT_FALSE(scope.Check(L"C:\\Windows\\win.ini").allowed);
}

// The fuzzer's reproducers: the system reads a path up to its NUL (here
// the parent of the allowed folder), and compares names by upper-casing,
// to which a dotted capital I is no "I".
TEST(RemovalPolicyTest, WhatTheSystemWouldReadOtherwiseIsRefused) {
  PathScope scope;
  scope.AllowFolder(L"C:\\Program Files\\Vela");
  // The first three cases hold a NUL, so what Windows reads differs from the full text; each is
  // refused whole. The last two show that plain ASCII case differences still match both the
  // allowed folder and paths below it.
  const struct {
    std::wstring path;
    bool allowed;
  } kCases[] = {
      {std::wstring(L"C:\\Program Files\\Vela\\..") + L'\0' + L"x", false},
      {std::wstring(L"C:\\Program Files\\Vela\\x.exe") + L'\0', false},
      {std::wstring(L"C:\\Program Files\\Vela") + L'\0' + L"\\..\\..\\x", false},
      {L"C:\\Program F\u0130les\\Vela\\x.exe", false},
      {L"C:\\Program F\u0130les\\Vela", false},
      {L"C:\\PROGRAM FILES\\vela\\x.exe", true},
      {L"c:\\program files\\VELA", true},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(base::WideToUTF8(c.path));
    EXPECT_EQ(c.allowed, scope.Check(c.path).allowed);
  }
  // A NUL only at the very end already empties the result, though the text before it is a valid
  // absolute path.
  EXPECT_EQ(L"", NormalizeAbsolutePath(std::wstring(L"C:\\Vela") + L'\0'));
  PathScope nul_folder;
  // A folder that does not normalise is never stored, so the scope keeps no folder at all.
  nul_folder.AllowFolder(std::wstring(L"C:\\Vela") + L'\0' + L"\\..\\Windows");
  EXPECT_TRUE(nul_folder.folders().empty());
}

// What a record's "EXE" row may be started with: only what the product's
// own registration document unregisters its servers with.
TEST(RemovalPolicyTest, UnregisterArgumentsComeFromTheRegistrationDocument) {
  // Only the first and last rows count: the "DLL" row's argument is ignored, the lower-case "exe"
  // type does not match, and the third "EXE" row has no uninstall argument. The last row repeats
  // the first one's argument, which must appear once.
  tinyxml2::XMLDocument document;
  ASSERT_EQ(tinyxml2::XML_SUCCESS,
            document.Parse(
                "<Regsvr>"
                "<Moudle type=\"EXE\" path=\"$intallpath$\\Bin\\A.exe\" "
                "install_arg=\"/RegServer\" uninstall_arg=\"/UnregServer\"/>"
                "<Moudle type=\"DLL\" path=\"$intallpath$\\Bin\\B.dll\" uninstall_arg=\"/evil\"/>"
                "<Moudle type=\"exe\" path=\"x.exe\" uninstall_arg=\"/lower\"/>"
                "<Moudle type=\"EXE\" path=\"$intallpath$\\Bin\\C.exe\"/>"
                "<Moudle type=\"EXE\" path=\"$intallpath$\\Bin\\D.exe\" "
                "uninstall_arg=\"/UnregServer\"/>"
                "</Regsvr>"));
  EXPECT_EQ(std::vector<std::wstring>{L"/UnregServer"},
            UnregisterArguments(document.RootElement()));
  // A missing registration document yields no argument, so no "EXE" row could be started.
  EXPECT_TRUE(UnregisterArguments(nullptr).empty());
  // What a rollback may register a module again with: the same rows'
  // install arguments.
  EXPECT_EQ(std::vector<std::wstring>{L"/RegServer"},
            RegisterArguments(document.RootElement()));
  // Likewise no document means nothing may be registered again; with one, only the first row
  // supplies an install argument.
  EXPECT_TRUE(RegisterArguments(nullptr).empty());
}

// The inline keys include one listed both with and without a child, one under the current user
// with a trailing separator, one under a root spelled "hklm", and one with no subkey. The cases
// show the lower-case root name is not taken ("SOFTWARE\Microsoft\Windows" stays refused though
// below SOFTWARE) and the key without a subkey adds nothing.
TEST(RemovalPolicyTest, RegistryScopeFromTheDocumentWithItsBoundary) {
  tinyxml2::XMLDocument document;
  ASSERT_EQ(tinyxml2::XML_SUCCESS,
            document.Parse(
                "<Registry>"
                "<Key rootkey=\"HKLM\" subkey=\"SOFTWARE\\Orvane\\Vela2012\"/>"
                "<Key rootkey=\"HKLM\" subkey=\"SOFTWARE\\Classes\\Vela.Skin\\DefaultIcon\"/>"
                "<Key rootkey=\"HKLM\" subkey=\"SOFTWARE\\Classes\\Vela.Skin\"/>"
                "<Key rootkey=\"HKEY_CURRENT_USER\" subkey=\"SOFTWARE\\Orvane\\Vela2012\\\"/>"
                "<Key rootkey=\"hklm\" subkey=\"SOFTWARE\"/>"
                "<Key rootkey=\"HKCR\"/>"
                "</Registry>"));
  const RegistryScope scope = RegistryRemovalScope(document.RootElement());
  // The expected boundary is the highest listed key containing the subkey, and refusals expect an
  // empty one. A trailing separator is accepted, a doubled one inside the key is not, and the case
  // ending in an extra digit shows matching by whole key names.
  const struct {
    RegistryRoot root;
    const wchar_t* subkey;
    bool allowed;
    const wchar_t* boundary;
  } kCases[] = {
      {RegistryRoot::kLocalMachine, L"SOFTWARE\\Orvane\\Vela2012", true,
       L"SOFTWARE\\Orvane\\Vela2012"},
      {RegistryRoot::kLocalMachine, L"software\\orvane\\VELA2012\\Sub", true,
       L"SOFTWARE\\Orvane\\Vela2012"},
      {RegistryRoot::kLocalMachine, L"SOFTWARE\\Orvane\\Vela2012\\", true,
       L"SOFTWARE\\Orvane\\Vela2012"},
      // The highest allowed key bounds the pruning.
      {RegistryRoot::kLocalMachine, L"SOFTWARE\\Classes\\Vela.Skin\\DefaultIcon", true,
       L"SOFTWARE\\Classes\\Vela.Skin"},
      {RegistryRoot::kCurrentUser, L"SOFTWARE\\Orvane\\Vela2012", true,
       L"SOFTWARE\\Orvane\\Vela2012"},
      {RegistryRoot::kLocalMachine, L"SOFTWARE\\Orvane", false, L""},
      {RegistryRoot::kLocalMachine, L"SOFTWARE\\Orvane\\Vela20123", false, L""},
      {RegistryRoot::kLocalMachine, L"SOFTWARE\\Microsoft\\Windows", false, L""},
      {RegistryRoot::kLocalMachine, L"SOFTWARE\\Orvane\\Vela2012\\\\x", false, L""},
      {RegistryRoot::kClassesRoot, L"SOFTWARE\\Orvane\\Vela2012", false, L""},
      {RegistryRoot::kUsers, L"SOFTWARE", false, L""},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(base::WideToUTF8(c.subkey));
    const ScopeVerdict verdict = scope.Check(c.root, c.subkey);
    EXPECT_EQ(c.allowed, verdict.allowed);
    EXPECT_EQ(base::WideToUTF8(c.boundary), base::WideToUTF8(verdict.boundary));
  }

  // The parents the product's keys are created in, and nothing beside them.
  const struct {
    RegistryRoot root;
    const wchar_t* subkey;
    bool above;
  } kParents[] = {
      {RegistryRoot::kLocalMachine, L"SOFTWARE\\Orvane", true},
      {RegistryRoot::kLocalMachine, L"software", true},
      {RegistryRoot::kLocalMachine, L"SOFTWARE\\Orvane\\Vela2012", true},
      {RegistryRoot::kLocalMachine, L"SOFTWARE\\Orvane\\Vela2012\\Sub", false},
      {RegistryRoot::kLocalMachine, L"SOFTWARE\\Orv", false},
      {RegistryRoot::kLocalMachine, L"SOFTWARE\\Microsoft", false},
      {RegistryRoot::kClassesRoot, L"SOFTWARE", false},
      {RegistryRoot::kLocalMachine, L"", false},
  };
  // A listed key counts as at or above itself, as do its ancestors, but a key below it, a partial
  // name, another branch, another root or an empty subkey does not.
  for (const auto& c : kParents)
    EXPECT_EQ(c.above, scope.IsAtOrAboveKey(c.root, c.subkey)) << base::WideToUTF8(c.subkey);
}

}  // namespace
}  // namespace install
