#ifndef SETUP_SETUP_VERSION_H_
#define SETUP_SETUP_VERSION_H_

namespace setup {

// The version of this setup: "$setupversion$" in the documents, the
// report's version field and the folder of the uninstall-record backup.
inline constexpr wchar_t kSetupVersion[] = L"52.32.0.7246.0";

}  // namespace setup

#endif  // SETUP_SETUP_VERSION_H_
