#ifndef BASE_FILE_TRUST_WIN_H_
#define BASE_FILE_TRUST_WIN_H_

#include <string>

namespace base {

// The platform trust service's verdict on |file|'s Authenticode signature
// (generic policy, no UI, no revocation check, which would need the
// network): ERROR_SUCCESS, or its failure (TRUST_E_NOSIGNATURE,
// TRUST_E_BAD_DIGEST, CERT_E_UNTRUSTEDROOT, ...). TRUST_E_SYSTEM_ERROR
// when wintrust.dll of the system folder cannot be reached (logged). Any
// thread.
long VerifyFileTrust(const std::wstring& file);

}  // namespace base

#endif  // BASE_FILE_TRUST_WIN_H_
