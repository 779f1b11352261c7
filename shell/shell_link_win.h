#ifndef SHELL_SHELL_LINK_WIN_H_
#define SHELL_SHELL_LINK_WIN_H_

#include <windows.h>

#include <string>

namespace install {

// What a shell link (.lnk) points at. Empty fields are written empty; an
// empty |icon_path| sets no icon.
struct ShellLinkProperties {
  std::wstring target;
  std::wstring working_directory;
  std::wstring arguments;
  std::wstring description;
  std::wstring icon_path;
  int icon_index = 0;
};

// Writes |link_path| through the shell's link object (IShellLinkW and
// IPersistFile): when |update| is set the existing link is loaded first and
// its fields replaced, else a new link is made. The calling thread must be
// in a COM apartment. Returns the first failing HRESULT, S_OK on success.
HRESULT WriteShellLink(const std::wstring& link_path,
                       const ShellLinkProperties& properties, bool update);

}  // namespace install

#endif  // SHELL_SHELL_LINK_WIN_H_
