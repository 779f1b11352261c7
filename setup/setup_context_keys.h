#ifndef SETUP_SETUP_CONTEXT_KEYS_H_
#define SETUP_SETUP_CONTEXT_KEYS_H_

// The setup context's vocabulary: every key that a step writes or reads, and
// the values that the flow documents' conditions test. The flow documents
// and the steps must agree on these byte for byte (keys and values are
// case-sensitive, and a few keep the spelling the documents already ship
// with, e.g. "ProcressTitle"), so they are spelled here once.
//
// Kinds: T = narrow text entry, W = text entry written or read as wide text
// (stored as UTF-8, so one entry with its T reading), I = 32-bit integer
// entry (window handles, booleans 0/1, tick counts, sizes).

namespace setup {

// Well-known paths and the run mode, written at start-up.
inline constexpr char kAppdataPathKey[] = "AppdataPath";      // W
inline constexpr char kLogPathKey[] = "LogPath";              // W
inline constexpr char kSetupTempPathKey[] = "SetupTempPath";  // W
inline constexpr char kSystemPathKey[] = "SystemPath";        // W
inline constexpr char kInstallModeKey[] = "InstallMode";      // T
inline constexpr char kTestModeKey[] = "TestMode";            // I
// The log file this run writes (the default one, or the /log= switch's).
inline constexpr char kLogFileKey[] = "LogFile";  // W

// The deployment switches, stored at start-up: /norestart (never ask for
// and never start a restart) and /suppressmsgboxes (in a silent run no
// message box waits: each takes its unattended answer).
inline constexpr char kNoRestartKey[] = "NoRestart";                // I
inline constexpr char kSuppressMsgBoxesKey[] = "SuppressMsgBoxes";  // I

// Results of the checks and of the wizard's navigation.
inline constexpr char kCheckResultKey[] = "CheckResult";        // T
inline constexpr char kChangeStateKey[] = "ChangeState";        // T
inline constexpr char kIsValidPathKey[] = "IsValidPath";        // T
inline constexpr char kInvalidWordingKey[] = "InvalidWording";  // W
// "true" once the single-instance check found another setup running.
inline constexpr char kSetupAlreadyRunningKey[] = "SetupAlreadyRunning";  // T

// The installation folder, its size and the notify mode.
inline constexpr char kInstallPathKey[] = "InstallPath";                // W, T
inline constexpr char kCurrentInstallPathKey[] = "CurrentInstallPath";  // W
inline constexpr char kNotifyModeKey[] = "NotifyMode";                  // I
inline constexpr char kNotifyModeInstallPathKey[] = "NotifyModeInstallPath";  // W
inline constexpr char kNotifyWindowsHandleKey[] = "NotifyWindowsHandle";      // I
inline constexpr char kSetupSizeKey[] = "SetupSize";                          // I

// Extraction: results and the temp folders of the helper components.
inline constexpr char kComponentExtractResultKey[] = "ComponentExtractResult";  // T
inline constexpr char kExtractFilesResultKey[] = "ExtractFilesResult";          // T
inline constexpr char kMessageErrorKey[] = "MessageError";                      // W
inline constexpr char kLumoSetupTempPathKey[] = "LumoSetupTempPath";            // W
inline constexpr char kLumoDownloaderTempPathKey[] = "LumoDownloaderTempPath";  // W
inline constexpr char kLumoPCDetectorTempPathKey[] = "LumoPCDetectorTempPath";  // W
inline constexpr char kLumoDownloaderExtractResultKey[] =
    "LumoDownloaderExtractResult";                                      // T
inline constexpr char kInstallLPResultKey[] = "InstallLPResult";        // T
// Tested by the silent flow, written by no step (its check never runs).
inline constexpr char kDisableLumoProtectResultKey[] = "DisableLumoProtectResult";  // T

// The previous installation and its removal.
inline constexpr char kPreviousInstallTypeKey[] = "PreviousInstallType";  // T
inline constexpr char kPreviousInstallPathKey[] = "PreviousInstallPath";  // W
inline constexpr char kPreviousVersionKey[] = "PreviousVersion";          // W
inline constexpr char kCurrentVersionKey[] = "CurrentVersion";            // W
inline constexpr char kCurrentLanguageKey[] = "CurrentLanguage";          // W
inline constexpr char kNeedUninstallOldVersionKey[] = "NeedUninstallOldVersion";  // T
inline constexpr char kUninstallOldVersionWordingKey[] =
    "UninstallOldVersionWording";                                        // W
inline constexpr char kUninstallOldVersionKey[] = "UninstallOldVersion";  // T
inline constexpr char kLumoUninstKeyNameKey[] = "LumoUninstKeyName";     // W
inline constexpr char kInstallMsiResultKey[] = "InstallMsiResult";       // T
inline constexpr char kStartInstallTickCountKey[] = "StartInstallTickCount";  // I

// Shortcuts found by the checks and chosen on the directory page, and what
// the environment checks found of the sibling client.
inline constexpr char kShortcutDesktopKey[] = "ShortcutDesktop";                  // I
inline constexpr char kShortcutQuickLaunchKey[] = "ShortcutQuickLaunch";          // I
inline constexpr char kCreateShortcutDesktopKey[] = "CreateShortcutDesktop";      // I
inline constexpr char kCreateShortcutQuickLaunchKey[] = "CreateShortcutQuickLaunch";  // I
inline constexpr char kOldUserDataSavePathKey[] = "OldUserDataSavePath";          // W
inline constexpr char kOldUserDataSavePathTypeKey[] = "OldUserDataSavePathType";  // I
inline constexpr char kUserDataInfoIniPathKey[] = "UserDataInfoIniPath";          // W
inline constexpr char kIsLumoComStartPageKey[] = "IsLumoComStartPage";            // I
inline constexpr char kSetUpdateTypeKey[] = "SetUpdateType";                      // I
inline constexpr char kLumoDownloaderWindowHandleKey[] =
    "LumoDownloaderWindowHandle";  // I
// The companion products the download helper is told to offer.
inline constexpr char kLumoMusicNeedInstallKey[] = "LumoMusicNeedInstall";    // I
inline constexpr char kKestrelHNeedInstalledKey[] = "KestrelHNeedInstalled";  // I
inline constexpr char kKestrelNeedInstalledKey[] = "KestrelNeedInstalled";    // I
inline constexpr char kLumoLiveNeedInstallKey[] = "LumoLiveNeedInstall";      // I
inline constexpr char kMarlinNeedInstalledKey[] = "MarlinNeedInstalled";      // I

// Completion: restart, the completed page's choices, the runtime installers'
// results.
inline constexpr char kNeedRestartKey[] = "NeedRestart";                // T
inline constexpr char kRebootKey[] = "Reboot";                          // T
inline constexpr char kNeedRunExeKey[] = "NeedRunExe";                  // T
inline constexpr char kNeedStartRunExeKey[] = "NeedStartRunExe";        // T
inline constexpr char kNeedShowNewFeatureKey[] = "NeedShowNewFeature";  // T
inline constexpr char kRuntimeCrtKey[] = "RuntimeCrt";                  // I
inline constexpr char kRuntimeMfcKey[] = "RuntimeMfc";                  // I
inline constexpr char kRuntimeMfcLocalKey[] = "RuntimeMfcLocal";        // I
inline constexpr char kRuntimeAtlKey[] = "RuntimeAtl";                  // I

// The wizard's windows (integer entries holding window handles) and the
// progress title.
inline constexpr char kProcressTitleKey[] = "ProcressTitle";  // W
inline constexpr char kProgressHandleKey[] = "ProgressHandle";  // I
inline constexpr char kDialogCheckSystemHandleKey[] = "DialogCheckSystemHandle";  // I
inline constexpr char kInstallProgressDialogHandleKey[] =
    "InstallProgressDialogHandle";                                                  // I
inline constexpr char kLicenseDialogHandleKey[] = "LicenseDialogHandle";            // I
inline constexpr char kSelectInstallDirDialogHandleKey[] =
    "SelectInstallDirDialogHandle";                                                 // I
inline constexpr char kCompletedDialogHandleKey[] = "CompletedDialogHandle";        // I

// "InstallMode".
inline constexpr char kInstallModeNormal[] = "Normal";
inline constexpr char kInstallModeSilent[] = "Silent";
inline constexpr char kInstallModeSimple[] = "Simple";

// Values that the flow documents' conditions test.
inline constexpr char kResultOK[] = "ResultOK";
inline constexpr char kResultCancel[] = "ResultCancel";
inline constexpr char kResultFailed[] = "ResultFailed";
inline constexpr char kResultSuccess[] = "ResultSuccess";
inline constexpr char kResultFailedToCheckTrusted[] = "ResultFailedToCheckTrusted";
inline constexpr char kTrue[] = "true";
inline constexpr char kFalse[] = "false";
inline constexpr char kNewSetup[] = "NewSetup";  // "PreviousInstallType"
inline constexpr char kNone[] = "None";

// "ChangeState": what the wizard does next.
inline constexpr char kStateFirst[] = "First";
inline constexpr char kStatePrevious[] = "Previous";
inline constexpr char kStateNext[] = "Next";
inline constexpr char kStateAgain[] = "Again";
inline constexpr char kStateCancel[] = "Cancel";
inline constexpr char kStateExit[] = "Exit";

}  // namespace setup

#endif  // SETUP_SETUP_CONTEXT_KEYS_H_
