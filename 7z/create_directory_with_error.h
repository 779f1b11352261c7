#ifndef SEVENZ_CREATE_DIRECTORY_WITH_ERROR_H_
#define SEVENZ_CREATE_DIRECTORY_WITH_ERROR_H_

#include <windows.h>

#include <string>
#include <vector>

namespace file_security {
class AccessRightApi;
}

namespace _7z {

// Creates |path| and its missing parents. A folder already there is
// success. On failure |*error_type| says why (an ExtractionErrorType: 1 a
// file is in the way, 3 a parent's rights could not be repaired, 4 the
// folder could not be created), |*failing_path| names the path that failed
// (|path| or one of its parents) and |*last_error| holds the Win32 error
// when there was one. An access denial is met by repairing the parent's
// rights through |access_api| and trying once more. Each folder this call
// made (not those that were there) is appended to |*created| when given,
// parents first, also when a deeper one then fails.
bool CreateDirectoryWithError(const std::wstring& path, DWORD* last_error,
                              int* error_type, std::wstring* failing_path,
                              file_security::AccessRightApi* access_api,
                              std::vector<std::wstring>* created = nullptr);

}  // namespace _7z

#endif  // SEVENZ_CREATE_DIRECTORY_WITH_ERROR_H_
