/*
 * Reads XML resources embedded in the running executable and copies their bytes, unparsed and
 * unconverted, either into a file or into a string.
 */
#include "setup/xml_resource.h"

#include <windows.h>

#include "base/logging.h"
#include "base/scoped_handle_win.h"
#include "base/utf_string_conversions.h"

namespace setup {

bool WriteXmlResourceToFile(const std::wstring& target_path, int resource_id) {
  // CREATE_ALWAYS truncates an existing file, so a longer earlier file leaves no tail behind.
  base::ScopedHandle file(::CreateFileW(target_path.c_str(), GENERIC_WRITE,
                                        FILE_SHARE_WRITE, nullptr,
                                        CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL,
                                        nullptr));
  if (!file.IsValid()) {
    LOG(ERROR) << "create file " << base::WideToUTF8(target_path)
               << " failed, ErrorID = " << ::GetLastError();
    return false;
  }
  // A null name gives the running executable's own module, so resources come from the .exe rather
  // than any loaded library.
  HMODULE module = ::GetModuleHandleW(nullptr);
  HRSRC info = ::FindResourceW(module, MAKEINTRESOURCEW(resource_id), L"XML");
  // Each lookup step runs only if the previous one succeeded, so any failure leaves bytes null.
  HGLOBAL loaded = info ? ::LoadResource(module, info) : nullptr;
  const void* bytes = loaded ? ::LockResource(loaded) : nullptr;
  if (!bytes) {
    LOG(ERROR) << "XML resource " << resource_id << " not found";
    return true;
  }
  // SizeofResource gives the exact byte count; resource data has no terminator to rely on.
  const DWORD size = ::SizeofResource(module, info);
  DWORD written = 0;
  if (!::WriteFile(file.Get(), bytes, size, &written, nullptr) ||
      written != size) {
    LOG(ERROR) << "write file " << base::WideToUTF8(target_path)
               << " failed, ErrorID = " << ::GetLastError();
  }
  return true;
}

bool ReadXmlResource(int resource_id, std::string* bytes) {
  HMODULE module = ::GetModuleHandleW(nullptr);
  HRSRC info = ::FindResourceW(module, MAKEINTRESOURCEW(resource_id), L"XML");
  HGLOBAL loaded = info ? ::LoadResource(module, info) : nullptr;
  const char* data = loaded ? static_cast<const char*>(::LockResource(loaded)) : nullptr;
  if (!data) {
    LOG(ERROR) << "XML resource " << resource_id
               << " not found, ErrorID = " << ::GetLastError();
    return false;
  }
  // Taking the length from SizeofResource keeps embedded zero bytes; on the failure path above,
  // *bytes is left untouched.
  bytes->assign(data, ::SizeofResource(module, info));
  return true;
}

}  // namespace setup
