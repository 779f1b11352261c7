#ifndef SETUP_SETUP_CONTEXT_H_
#define SETUP_SETUP_CONTEXT_H_

#include <cstdint>
#include <map>
#include <mutex>
#include <string>

namespace base {
template <class T>
class Singleton;
}

namespace setup {

// The process-wide key/value store through which every step passes its
// settings and results. Two tables, text and 32-bit integer, keyed by the
// FNV-1 hash of the key (so two keys with the same hash are one entry).
// Wide values are kept as UTF-8 in the text table, so a wide and a narrow
// entry with the same key are the same entry.
//
// Every operation works on the lazily created singleton under one lock and
// may be called from any thread.
class SetupContext {
 public:
  // True if the key was new, false if an existing entry was replaced.
  static bool SetString(std::string key, std::string value);
  // True and the value if present; false leaves |*value| untouched.
  static bool GetString(std::string key, std::string* value);
  static bool SetWString(std::string key, std::wstring value);
  // |*value| is always overwritten: the value, or empty when absent.
  static bool GetWString(std::string key, std::wstring* value);
  static bool SetInt(std::string key, int32_t value);
  // True and the value if present; false leaves |*value| untouched.
  static bool GetInt(std::string key, int32_t* value);

 private:
  friend class base::Singleton<SetupContext>;
  SetupContext() = default;
  static SetupContext* Get();

  std::mutex lock_;
  std::map<uint32_t, std::string> strings_;
  std::map<uint32_t, int32_t> integers_;
};

}  // namespace setup

#endif  // SETUP_SETUP_CONTEXT_H_
