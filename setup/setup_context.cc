/*
 * A process-wide store of named strings and 32-bit integers, kept in two maps under one mutex.
 * Each map is keyed by the 32-bit FNV-1 hash of the name. Wide strings are stored as UTF-8 in the
 * string map, so SetWString and GetString reach the same entry.
 */
#include "setup/setup_context.h"

#include <utility>

#include "base/fnv1_hash.h"
#include "base/singleton.h"
#include "base/utf_string_conversions.h"

namespace setup {

namespace {

template <class Map, class Value>
bool Store(std::mutex& lock, Map& map, const std::string& key, Value value) {
  std::lock_guard<std::mutex> guard(lock);
  // Only the hash is kept, never the name; the result is true when the key was new and false when
  // an existing value was replaced.
  auto [it, inserted] = map.try_emplace(base::Fnv1Hash32(key));
  it->second = std::move(value);
  return inserted;
}

template <class Map, class Value>
bool Load(std::mutex& lock, const Map& map, const std::string& key,
          Value* value) {
  std::lock_guard<std::mutex> guard(lock);
  const auto it = map.find(base::Fnv1Hash32(key));
  if (it == map.end()) return false;
  *value = it->second;
  return true;
}

}  // namespace

SetupContext* SetupContext::Get() {
  return base::Singleton<SetupContext>::get();
}

bool SetupContext::SetString(std::string key, std::string value) {
  SetupContext* self = Get();
  return Store(self->lock_, self->strings_, key, std::move(value));
}

bool SetupContext::GetString(std::string key, std::string* value) {
  SetupContext* self = Get();
  return Load(self->lock_, self->strings_, key, value);
}

bool SetupContext::SetWString(std::string key, std::wstring value) {
  return SetString(std::move(key), base::WideToUTF8(value));
}

bool SetupContext::GetWString(std::string key, std::wstring* value) {
  std::string utf8;
  const bool found = GetString(std::move(key), &utf8);
  *value = found ? base::UTF8ToWide(utf8) : std::wstring();
  return found;
}

bool SetupContext::SetInt(std::string key, int32_t value) {
  SetupContext* self = Get();
  return Store(self->lock_, self->integers_, key, value);
}

bool SetupContext::GetInt(std::string key, int32_t* value) {
  SetupContext* self = Get();
  return Load(self->lock_, self->integers_, key, value);
}

}  // namespace setup
