#ifndef SAMPLE_PRODUCT_MARKER_H_
#define SAMPLE_PRODUCT_MARKER_H_

#include <windows.h>

// What the sample programs leave behind so that tests can see what the setup
// did with them; README.md in this folder describes the places. Plain
// buffers instead of std::wstring keep the C++ library, and with it a
// quarter of a megabyte, out of every sample program.
namespace sample {

// Registry key below HKEY_LOCAL_MACHINE that holds the markers.
inline constexpr wchar_t kMarkerKey[] = L"Software\\Orvane\\SampleMarkers";
// Sub-keys of kMarkerKey.
inline constexpr wchar_t kRegisteredKey[] = L"Registered";
inline constexpr wchar_t kProtectionKey[] = L"Protection";

// Size in characters of the path buffers below.
inline constexpr DWORD kPathSize = 1024;

// Full path of |module| (nullptr: the process's executable); empty on
// failure.
void ModulePath(HMODULE module, wchar_t (&path)[kPathSize]);

// The part of |path| after its last backslash or slash.
const wchar_t* FileName(const wchar_t* path);

// Appends |line|, UTF-8, ending in "\n", to
// "<common application data>\OrvaneMarkers\<executable's file name>.log".
// Failures are ignored: a marker must never change how a program behaves.
void RecordLine(const wchar_t* line);

// RecordLine of the process's command line.
void RecordCommandLine();

// Writes REG_SZ |name| = |data| under HKLM\kMarkerKey\|subkey|.
bool SetMarker(const wchar_t* subkey, const wchar_t* name, const wchar_t* data);

// Deletes the value; a value that is not there counts as removed.
bool RemoveMarker(const wchar_t* subkey, const wchar_t* name);

}  // namespace sample

#endif  // SAMPLE_PRODUCT_MARKER_H_
