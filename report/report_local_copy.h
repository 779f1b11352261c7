#ifndef REPORT_REPORT_LOCAL_COPY_H_
#define REPORT_REPORT_LOCAL_COPY_H_

#include <cstdint>
#include <string>

#include "util/pickle/my_pickle.h"

namespace data_report {

// The folder of the reports' local copies below the user's roaming
// application-data folder |appdata|.
std::wstring LocalCopyFolder(const std::wstring& appdata);

// The copy's file, "<folder>\<tick_count>.dr3".
std::wstring LocalCopyPath(const std::wstring& appdata, uint32_t tick_count);

// Writes |record|'s payload (without its size header) to
// LocalCopyPath(appdata, tick_count), creating the folder and replacing a
// file of that name. Returns the file's path, or empty (and logs why) when the
// folder or the file cannot be made.
std::wstring WriteLocalCopy(const std::wstring& appdata, uint32_t tick_count,
                            const util::MyPickle& record);

}  // namespace data_report

#endif  // REPORT_REPORT_LOCAL_COPY_H_
