#ifndef UNINSTALL_RECORD_UNINSTALL_RECORD_FORMAT_H_
#define UNINSTALL_RECORD_UNINSTALL_RECORD_FORMAT_H_

// The names inside the uninstall record, shared by its writer
// (UninstallXMLBuilder) and its reader (ReadUninstallRecord), so the two can
// never drift apart. Element and attribute names are case-sensitive;
// "Moudle" is the element name the documents ship with.

namespace install::record {

inline constexpr char kUninstallElement[] = "Uninstall";
inline constexpr char kVersionElement[] = "Version";
inline constexpr char kVersionAttribute[] = "versionnum";
inline constexpr char kFormatVersion[] = "1.0";

inline constexpr char kFilesElement[] = "Files";
inline constexpr char kFileElement[] = "File";
inline constexpr char kDirElement[] = "Dir";
inline constexpr char kPathAttribute[] = "path";
// A data file's size in bytes and SHA-256 (64 lower-case hex digits) as it
// was installed, so that an upgrade can tell whether the user changed it.
// Added by later builds; a row without them means "cannot tell".
inline constexpr char kSizeAttribute[] = "size";
inline constexpr char kSha256Attribute[] = "sha256";

inline constexpr char kRegistryElement[] = "Registry";
inline constexpr char kKeyElement[] = "Key";
inline constexpr char kRootKeyAttribute[] = "rootkey";
inline constexpr char kSubkeyAttribute[] = "subkey";
inline constexpr char kValueElement[] = "Value";
inline constexpr char kNameAttribute[] = "name";
inline constexpr char kTypeAttribute[] = "type";
inline constexpr char kDataAttribute[] = "data";
// A value name that stands for the key's default (unnamed) value.
inline constexpr char kDefaultValueName[] = "@";

inline constexpr char kRegsvrElement[] = "Regsvr";
inline constexpr char kModuleElement[] = "Moudle";
inline constexpr char kModuleTypeAttribute[] = "type";
inline constexpr char kModulePathAttribute[] = "path";
inline constexpr char kInstallArgAttribute[] = "install_arg";
inline constexpr char kUninstallArgAttribute[] = "uninstall_arg";
inline constexpr char kExeModuleType[] = "EXE";
inline constexpr char kDllModuleType[] = "DLL";

// Placeholders that module rows keep unexpanded ("$intallpath$" lacks an
// "s"); the reader expands them against the previous installation.
inline constexpr char kInstallPathPlaceholder[] = "$intallpath$";
inline constexpr char kCommonPlaceholder[] = "$common$";

// What the setup created besides what it installs, so that the uninstaller
// can remove exactly those once they are empty: the folders above the
// installation folder (kDirElement rows) and the registry keys above the
// registry document's keys (kKeyElement rows without values). Created on
// the first such row and appended after the sections already there. Records
// of earlier builds have no such section; readers that do not know it skip
// it by its name.
inline constexpr char kCreatedElement[] = "Created";

// The backup's folder below the setup temp folder (then the version); the
// record's file name is setup::kRecordFileName.
inline constexpr wchar_t kBackupFolder[] = L"Uninstall";

}  // namespace install::record

#endif  // UNINSTALL_RECORD_UNINSTALL_RECORD_FORMAT_H_
