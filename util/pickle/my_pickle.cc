/*
 * Grows a byte buffer that begins with the payload length as a native-order uint32, appending
 * integers big-endian and strings as a one-byte length then their bytes. A default-built pickle
 * owns a zero-filled buffer it enlarges as writes need; one built over caller bytes is a read-only
 * view marked by kCapacityReadOnly, whose writes fail a CHECK.
 */
#include "util/pickle/my_pickle.h"

#include <algorithm>
#include <cstring>

#include "base/logging.h"

namespace util {

namespace {

constexpr size_t kCapacityGranularity = 64;

uint32_t ReadHeader(const uint8_t* data) {
  uint32_t size = 0;
  std::memcpy(&size, data, sizeof(size));
  return size;
}

}  // namespace

MyPickle::MyPickle()
    : owned_(new uint8_t[kInitialCapacity]()),
      data_(owned_.get()),
      capacity_(kInitialCapacity) {}

MyPickle::MyPickle(const uint8_t* data, size_t size)
    : data_(const_cast<uint8_t*>(data)),
      capacity_(kCapacityReadOnly),
      view_size_(size) {}

MyPickle::~MyPickle() = default;

size_t MyPickle::payload_size() const {
  if (capacity_ != kCapacityReadOnly) return ReadHeader(data_);
  if (view_size_ < kHeaderSize) return 0;
  // A view never reports more payload than the bytes it has after the header, whatever the header
  // claims.
  return std::min<size_t>(ReadHeader(data_), view_size_ - kHeaderSize);
}

void MyPickle::WriteBytes(const void* data, size_t size) {
  CHECK(capacity_ != kCapacityReadOnly) << "oops: pickle is readonly";
  // Reserve runs first because it may replace |data_| with a larger buffer.
  Reserve(size);
  const uint32_t old_size = ReadHeader(data_);
  // An empty write may pass a null |data|, which memcpy must not receive even for zero bytes.
  if (size != 0)
    std::memcpy(data_ + kHeaderSize + old_size, data, size);
  const uint32_t new_size = old_size + static_cast<uint32_t>(size);
  std::memcpy(data_, &new_size, sizeof(new_size));
}

void MyPickle::WriteUInt8(uint8_t value) { WriteBigEndian(value, 1); }
void MyPickle::WriteUInt32(uint32_t value) { WriteBigEndian(value, 4); }
void MyPickle::WriteUInt64(uint64_t value) { WriteBigEndian(value, 8); }

void MyPickle::WriteString(std::string_view text) {
  text = text.substr(0, kMaxStringSize);
  WriteUInt8(static_cast<uint8_t>(text.size()));
  WriteBytes(text.data(), text.size());
}

void MyPickle::Reserve(size_t additional) {
  const size_t need = kHeaderSize + ReadHeader(data_) + additional;
  if (need <= capacity_) return;
  // Example: capacity 100 needing 130 doubles to 200, then rounds up to 256.
  size_t capacity = std::max(capacity_ * 2, need);
  capacity = (capacity + kCapacityGranularity - 1) / kCapacityGranularity *
             kCapacityGranularity;
  std::unique_ptr<uint8_t[]> grown(new uint8_t[capacity]());
  std::memcpy(grown.get(), data_, kHeaderSize + ReadHeader(data_));
  owned_ = std::move(grown);
  data_ = owned_.get();
  capacity_ = capacity;
}

void MyPickle::WriteBigEndian(uint64_t value, size_t width) {
  uint8_t bytes[8];
  for (size_t i = 0; i < width; ++i)
    bytes[i] = static_cast<uint8_t>(value >> (8 * (width - 1 - i)));
  WriteBytes(bytes, width);
}

}  // namespace util
