#ifndef BASE_LOCATION_H_
#define BASE_LOCATION_H_

namespace base {

// Where a task was posted from. Every post carries one so that a stuck or
// misrouted task can be traced to its origin in the log.
class Location {
 public:
  constexpr Location() = default;
  constexpr Location(const char* function_name, const char* file_name, int line)
      : function_name_(function_name), file_name_(file_name), line_(line) {}

  const char* function_name() const { return function_name_; }
  const char* file_name() const { return file_name_; }
  int line() const { return line_; }

 private:
  const char* function_name_ = "unknown";
  const char* file_name_ = "unknown";
  int line_ = -1;
};

// The part of |path| after the last '\\' or '/'.
const char* BaseNameOf(const char* path);

}  // namespace base

#define FROM_HERE ::base::Location(__func__, __FILE__, __LINE__)
#define FROM_HERE_WITH_EXPLICIT_FUNCTION(function_name) \
  ::base::Location(function_name, __FILE__, __LINE__)

#endif  // BASE_LOCATION_H_
