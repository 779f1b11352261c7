#ifndef UI_SKIN_WINDOW_REGISTRY_H_
#define UI_SKIN_WINDOW_REGISTRY_H_

#include <algorithm>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

namespace ui {

// Records kept per window, in the order they were added, safe to use from
// any thread: message boxes are skinned on the threads that show them
// while the wizard's pages paint on the UI thread.
//
// The list itself is guarded by a lock. A record is owned by the window's
// thread: it is complete when added, only that thread changes or removes
// it, and other threads only compare keys (through Find and FindIf), so a
// pointer Find hands out stays valid on the window's own thread until that
// thread removes it.
template <typename Key, typename Record>
class WindowRegistry {
 public:
  // False, keeping |record| out, when |key| is registered already.
  bool Add(Key key, std::unique_ptr<Record> record) {
    std::lock_guard<std::mutex> hold(lock_);
    if (FindLocked(key)) return false;
    entries_.emplace_back(key, std::move(record));
    return true;
  }

  Record* Find(Key key) const {
    std::lock_guard<std::mutex> hold(lock_);
    return FindLocked(key);
  }

  // The first record |match| (called under the lock, so it must only read
  // what never changes after Add) accepts, or null.
  template <typename Match>
  Record* FindIf(const Match& match) const {
    std::lock_guard<std::mutex> hold(lock_);
    for (const auto& entry : entries_) {
      if (match(*entry.second)) return entry.second.get();
    }
    return nullptr;
  }

  // Takes |key|'s record out; null when it is not registered.
  std::unique_ptr<Record> Remove(Key key) {
    std::lock_guard<std::mutex> hold(lock_);
    auto it = std::find_if(entries_.begin(), entries_.end(),
                           [key](const auto& entry) { return entry.first == key; });
    if (it == entries_.end()) return nullptr;
    std::unique_ptr<Record> record = std::move(it->second);
    entries_.erase(it);
    return record;
  }

  size_t size() const {
    std::lock_guard<std::mutex> hold(lock_);
    return entries_.size();
  }

 private:
  Record* FindLocked(Key key) const {
    for (const auto& entry : entries_) {
      if (entry.first == key) return entry.second.get();
    }
    return nullptr;
  }

  mutable std::mutex lock_;
  std::vector<std::pair<Key, std::unique_ptr<Record>>> entries_;
};

}  // namespace ui

#endif  // UI_SKIN_WINDOW_REGISTRY_H_
