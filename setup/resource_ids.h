// The setup's resource ids: the one list that the resource scripts
// (resources/*.rc) and the C++ code both include, so each dialog, control,
// image and embedded document has one name and one number. Plain #defines,
// so windres can read it too; it needs no <windows.h> and portable code may
// include it. The numbers are what the setup's resources have always used:
// never renumber one.
#ifndef SETUP_RESOURCE_IDS_H_
#define SETUP_RESOURCE_IDS_H_

// --- Dialog templates --------------------------------------------------------
#define IDD_MESSAGE_BOX 1001
#define IDD_CHECK_SYSTEM 1002
#define IDD_LICENSE 1003
// An installation-directory page without shortcut options; the wizard
// shows IDD_INSTALL_DIR.
#define IDD_INSTALL_DIR_SIMPLE 1005
#define IDD_INSTALL_DIR 1006
#define IDD_INSTALL_PROGRESS 1007
#define IDD_COMPLETED 1008
#define IDD_CONTINUE_PROMPT 1009
// A page with the step bar alone; the wizard does not show it.
#define IDD_STEP_BAR_PAGE 205
// The uninstaller's progress window (VelaUninst.exe only).
#define IDD_UNINSTALL_PROGRESS 1004

// --- Controls ----------------------------------------------------------------
// Buttons that end a message box carry the system's command ids, so the box
// returns what MessageBox would. <windows.h> defines the same values; these
// serve code that does not include it.
#ifndef IDOK
#define IDOK 1
#endif
#ifndef IDCANCEL
#define IDCANCEL 2
#endif
#ifndef IDABORT
#define IDABORT 3
#endif
#ifndef IDRETRY
#define IDRETRY 4
#endif
#ifndef IDIGNORE
#define IDIGNORE 5
#endif
#ifndef IDYES
#define IDYES 6
#endif
#ifndef IDNO
#define IDNO 7
#endif
// The skinned caption's close button, on every window.
#ifndef IDCLOSE
#define IDCLOSE 8
#endif

// On every window: the caption's title and minimise button.
#define IDC_TITLE 1009
#define IDC_MINIMIZE 1013
// The page's heading under the step bar.
#define IDC_HEADING 1010
// The body text of a window: the message, the check-system notice, the
// caption above the installation path, the progress page's status line.
#define IDC_TEXT 1011
// No template carries it; the Alt key's repaint asks for it all the same.
#define IDC_EXTRA_TEXT 1012

// The wizard's bottom row.
#define IDC_PREVIOUS 1014
#define IDC_NEXT 1015
#define IDC_INSTALL 1016
#define IDC_FINISH 1017

// The message box's own OK and cancel (IDD_MESSAGE_BOX), the continue
// button (IDD_CONTINUE_PROMPT) and the link under a message.
#define IDC_MESSAGE_OK 1018
#define IDC_MESSAGE_CANCEL 1019
#define IDC_CONTINUE 1048
#define IDC_LINK 2033

// The licence page.
#define IDC_AGREEMENT 1020
#define IDC_LICENSE_TEXT 1021
#define IDC_LICENSE_INTRO 1029

// The installation-directory page.
#define IDC_SHORTCUT_DESKTOP 1035
#define IDC_SHORTCUT_QUICK_LAUNCH 1036
#define IDC_INSTALL_PATH 1040
#define IDC_BROWSE 1041
#define IDC_SPACE_TEXT 1043
#define IDC_SHORTCUT_CAPTION 2030

// The progress page's bar.
#define IDC_PROGRESS_BAR 1044

// The completed page's choices.
#define IDC_HOME_PAGE 1038
#define IDC_RUN_NOW 1045
#define IDC_NEW_FEATURES 1046
#define IDC_AUTO_START 1047

// The step bar's labels, on every page.
#define IDC_STEP_FINISH 3001
#define IDC_STEP_INSTALL 3002
#define IDC_STEP_CHOOSE 3003
#define IDC_STEP_OPTIONS 3004
#define IDC_STEP_WELCOME 3005

// --- Skin images (type "PNG"; the first window's "PIXELS") ----------------
#define IDB_AGREEMENT_BANNER 102
#define IDB_PROGRESS_BACKGROUND 105
#define IDB_SEPARATOR 152
#define IDB_MARKER_LIGHT 153
#define IDB_MARKER_DARK 185
#define IDB_CLOSE 155
#define IDB_CLOSE_HOVER 156
#define IDB_CLOSE_PRESSED 157
#define IDB_CLOSE_DISABLED 175
#define IDB_MINIMIZE 158
#define IDB_MINIMIZE_HOVER 160
#define IDB_MINIMIZE_PRESSED 161
#define IDB_PROGRESS_FILL 165
#define IDB_BUTTON_DEFAULT 168
#define IDB_BUTTON 176
#define IDB_BUTTON_HOVER 177
#define IDB_BUTTON_PRESSED 178
#define IDB_BUTTON_DISABLED 179
#define IDB_FRAME 184
#define IDB_PAGE_BACKGROUND 200
#define IDB_UNDERLINE 601
#define IDB_CHECK_SYSTEM 2023
#define IDB_ICON_ERROR 2025
#define IDB_ICON_INFORMATION 2026
#define IDB_ICON_WARNING 2027
// The completed page's picture under its check boxes.
#define IDB_COMPLETED_PICTURE 2040
// The progress page's slides follow one another from the first; the CFG
// resource IDR_SLIDE_COUNT says how many there are.
#define IDB_SLIDE_FIRST 501
#define IDB_SLIDE_SECOND 502
// Asked for with the others, as they always were; no resource carries them.
#define IDB_UNSHIPPED_107 107
#define IDB_UNSHIPPED_2037 2037

// --- Icons -------------------------------------------------------------------
#define IDI_SETUP 108

// --- Other resources ---------------------------------------------------------
// Type "LICENSE": the licence text, UTF-16 with a byte-order mark.
#define IDR_LICENSE 2018
// Type "CFG": the number of slides, UTF-16 with a byte-order mark.
#define IDR_SLIDE_COUNT 132

// --- Embedded documents (type "XML") and payload archives (type "MSI") ------
#define IDR_FLOW_INTERACTIVE 4000
#define IDR_FILES_DOCUMENT 4001
#define IDR_REGISTRY_DOCUMENT 4002
#define IDR_REGSVR_DOCUMENT 4003
#define IDR_FLOW_SILENT 4004
// The product payload's item list (VelaUninst.exe only), written at build
// time from the archive's items.
#define IDR_PAYLOAD_FILE_LIST 4005
#define IDR_PAYLOAD_FILES 101
#define IDR_PAYLOAD_COMPONENTS 102
// The download helper's archive; this build ships none.
#define IDR_PAYLOAD_DOWNLOADER 105

#endif  // SETUP_RESOURCE_IDS_H_
