#include "base/location.h"

namespace base {

const char* BaseNameOf(const char* path) {
  const char* base_name = path;
  for (const char* p = path; *p; ++p) {
    if (*p == '\\' || *p == '/') base_name = p + 1;
  }
  return base_name;
}

std::string Location::ToString() const {
  return std::string(function_name_) + "@" + BaseNameOf(file_name_) + "(" +
         std::to_string(line_) + ")";
}

}  // namespace base
