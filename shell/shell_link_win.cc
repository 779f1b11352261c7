/*
 * Creates or updates a .lnk file by filling the shell link object field by field and saving it
 * through its IPersistFile interface. The function stops at the first setter that fails.
 */
#include "shell/shell_link_win.h"

#include <shlobj.h>

#include "base/scoped_com_ptr_win.h"

namespace install {

HRESULT WriteShellLink(const std::wstring& link_path,
                       const ShellLinkProperties& properties, bool update) {
  base::ScopedComPtr<IShellLinkW> link;
  HRESULT hr = ::CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER,
                                  IID_IShellLinkW, link.ReceiveVoid());
  if (FAILED(hr)) return hr;
  base::ScopedComPtr<IPersistFile> file;
  hr = link.QueryInto(&file, IID_IPersistFile);
  if (FAILED(hr)) return hr;
  // Loading first keeps any fields this function never sets, such as a hotkey or show command,
  // from the existing link.
  if (update && FAILED(hr = file->Load(link_path.c_str(), STGM_READWRITE))) return hr;
  if (FAILED(hr = link->SetPath(properties.target.c_str()))) return hr;
  if (FAILED(hr = link->SetWorkingDirectory(properties.working_directory.c_str())))
    return hr;
  if (FAILED(hr = link->SetArguments(properties.arguments.c_str()))) return hr;
  if (FAILED(hr = link->SetDescription(properties.description.c_str()))) return hr;
  // Without an icon path the icon is left as it is: the link's default for a new link, the loaded
  // one when updating.
  if (!properties.icon_path.empty() &&
      FAILED(hr = link->SetIconLocation(properties.icon_path.c_str(),
                                        properties.icon_index)))
    return hr;
  // TRUE makes link_path the object's current file after saving; nothing is saved if any setter
  // above failed.
  return file->Save(link_path.c_str(), TRUE);
}

}  // namespace install
