#ifndef UTIL_PICKLE_MY_PICKLE_H_
#define UTIL_PICKLE_MY_PICKLE_H_

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

namespace util {

// A growable byte record: a 4-byte header holding the payload size (host
// byte order) followed by the payload, written front to back without
// padding. Integers are written as big-endian bytes of their width, a
// string as one length byte and its bytes (at most 255; longer text is cut
// there).
//
// The buffer grows to the larger of twice its capacity and the need,
// rounded up to 64 bytes. A record made over someone else's bytes is
// read-only: writing to it is a fatal check. Not thread-safe.
class MyPickle {
 public:
  static constexpr size_t kHeaderSize = 4;
  static constexpr size_t kInitialCapacity = 64;
  static constexpr size_t kCapacityReadOnly = static_cast<size_t>(-1);
  static constexpr size_t kMaxStringSize = 255;

  MyPickle();
  // A read-only view of |size| bytes of a whole record (header included),
  // which must outlive the view. A size too small for its own header gives
  // an empty payload.
  MyPickle(const uint8_t* data, size_t size);
  MyPickle(const MyPickle&) = delete;
  MyPickle& operator=(const MyPickle&) = delete;
  ~MyPickle();

  void WriteBytes(const void* data, size_t size);
  void WriteUInt8(uint8_t value);
  void WriteUInt32(uint32_t value);
  void WriteUInt64(uint64_t value);
  void WriteString(std::string_view text);

  const uint8_t* payload() const { return data_ + kHeaderSize; }
  size_t payload_size() const;
  // The whole record, header first.
  const uint8_t* data() const { return data_; }
  size_t size() const { return kHeaderSize + payload_size(); }
  size_t capacity() const { return capacity_; }

 private:
  void Reserve(size_t additional);
  void WriteBigEndian(uint64_t value, size_t width);

  std::unique_ptr<uint8_t[]> owned_;
  uint8_t* data_ = nullptr;
  size_t capacity_ = 0;
  // Of a read-only view: the size it was given, bounding what it reports.
  size_t view_size_ = 0;
};

}  // namespace util

#endif  // UTIL_PICKLE_MY_PICKLE_H_
