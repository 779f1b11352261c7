#ifndef SETUP_PRODUCT_NAMES_H_
#define SETUP_PRODUCT_NAMES_H_

// The product's own names as the system sees them: its registry key and the
// values in it, the uninstall record's file, its folders, executables,
// links, mutexes and log files, and the sibling client's names the setup
// looks for. Each is spelled here once, so a rename is one edit; the
// installation, the removal and the uninstaller must agree on them exactly.
// A name only one file uses stays beside that file, and so does every
// user-visible text. Wide text only: where UTF-8 is needed the user converts
// (base::WideToUTF8), so that no name has a second spelling.

namespace setup {

// The maker: its folder below the shell folders (application data, common
// files) and the company its programs' version resources name.
inline constexpr wchar_t kMakerName[] = L"Orvane";

// The product's key below HKEY_LOCAL_MACHINE (and, for the update choice,
// below HKEY_CURRENT_USER), and the values the setup and the uninstaller
// read from it.
inline constexpr wchar_t kProductKey[] = L"Software\\Orvane\\Vela2012";
inline constexpr wchar_t kInstallPathValue[] = L"Install";
// Also the name of the sibling client's version value in its own key.
inline constexpr wchar_t kVersionValue[] = L"version";
// The shortcut choices, read from the sibling client's key and written to
// the product key.
inline constexpr wchar_t kShortcutDesktopValue[] = L"nShortcutDesktop";
inline constexpr wchar_t kShortcutQuickLaunchValue[] = L"nShortcutQuickLaunch";

// The system's list of installed programs, which holds the product's
// uninstall entry (named by the registry document).
inline constexpr wchar_t kUninstallListKey[] =
    L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall";

// The uninstall record, in the installation folder (and its backup copy).
inline constexpr wchar_t kRecordFileName[] = L"Uninstall.xml";

// The product's name: the name in message boxes and the client's firewall
// rule.
inline constexpr wchar_t kProductName[] = L"OrvaneVela2013";

// Files and folders below the installation folder.
inline constexpr wchar_t kBinFolder[] = L"Bin";
inline constexpr wchar_t kClientExe[] = L"Bin\\Vela.exe";
// The client's process name.
inline constexpr wchar_t kClientExeName[] = L"Vela.exe";
// The update client.
inline constexpr wchar_t kUpdaterExe[] = L"Bin\\VelaUpdate.exe";
// The protection service, and its process name (any case).
inline constexpr wchar_t kProtectionExe[] = L"LumoProtect\\Bin\\LumoProtect.exe";
inline constexpr wchar_t kProtectionExeName[] = L"LumoProtect.exe";

// The firewall rules the setup opens for the client, the update client and
// the protection service, by the names the firewall lists them under.
inline constexpr const wchar_t* kClientFirewallRule = kProductName;
inline constexpr wchar_t kUpdaterFirewallRule[] = L"LumoUpdate";
inline constexpr wchar_t kProtectionFirewallRule[] = L"LumoProtect";

// The client's autostart: a value below the current user's Run key.
inline constexpr wchar_t kRunKey[] =
    L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Run";
inline constexpr wchar_t kAutostartValue[] = L"Vela";

// The sibling client's process and its download installer's file name.
inline constexpr wchar_t kSiblingClientExeName[] = L"Lumo.exe";
inline constexpr wchar_t kSiblingSetupExName[] = L"LumoSetupEx.exe";

// Folders below the user's roaming application-data folder: the setup's
// log and temp folders, and the sibling client's "SafeBase" folder. The
// product's folder below Program Files is the default installation folder.
inline constexpr wchar_t kProductFolder[] = L"Orvane\\Vela";
inline constexpr wchar_t kLogFolder[] = L"Orvane\\Logs";
inline constexpr wchar_t kSetupTempFolder[] = L"Orvane\\Vela\\STemp";
inline constexpr wchar_t kSafeBaseFolder[] = L"Orvane\\Lumo\\SafeBase";

// The log files in kLogFolder.
inline constexpr wchar_t kSetupLogFileName[] = L"vela_setup.log";
inline constexpr wchar_t kUninstallerLogFileName[] = L"vela_uninst.log";

// The mutexes that tell a running setup: this product's and the sibling
// client's.
inline constexpr wchar_t kSetupMutex[] = L"_KZ~Vela~0824";
inline constexpr wchar_t kSiblingSetupMutex[] = L"_KZ~Lumo~0824";

// The links: the client's (desktop, Quick Launch, start menu) and the
// uninstaller's (start menu), the Quick Launch folder below the roaming
// application-data folder, and the start-menu folders below the common
// programs folder.
inline constexpr wchar_t kClientLinkName[] = L"OrvaneVela.lnk";
inline constexpr wchar_t kUninstallLinkName[] = L"卸载OrvaneVela.lnk";
// The sibling client's Quick Launch link, which the setup removes when the
// user declines ours.
inline constexpr wchar_t kSiblingClientLinkName[] = L"OrvaneLumo.lnk";
inline constexpr wchar_t kQuickLaunchFolder[] =
    L"Microsoft\\Internet Explorer\\Quick Launch";
inline constexpr wchar_t kMakerMenuFolder[] = L"Orvane软件";
inline constexpr wchar_t kProductMenuFolder[] = L"Orvane软件\\Vela2013";

}  // namespace setup

#endif  // SETUP_PRODUCT_NAMES_H_
