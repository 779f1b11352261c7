#ifndef TESTS_TEST_SUPPORT_REGISTRY_EXPORT_WIN_H_
#define TESTS_TEST_SUPPORT_REGISTRY_EXPORT_WIN_H_

#include <map>
#include <string>

namespace test {

// The values below one registry key as the system's own "reg export" writes
// them, read from its .reg file: key path (as exported, e.g.
// "HKEY_LOCAL_MACHINE\Software\X") -> value name ("@" for the default) ->
// data. Strings come back unescaped; a DWORD reads "dword:0000002a"; other
// types keep their exported text. Empty when the key does not exist or the
// export fails (the reason goes to the test log).
using RegistryExport =
    std::map<std::wstring, std::map<std::wstring, std::wstring>>;
RegistryExport ExportRegistryKey(const std::wstring& key);

// One value of |exported|, or "<absent>".
std::wstring ExportedValue(const RegistryExport& exported,
                           const std::wstring& key, const std::wstring& name);

}  // namespace test

#endif  // TESTS_TEST_SUPPORT_REGISTRY_EXPORT_WIN_H_
