/*
 * Expands a run-length-coded image into a BGRA pixel buffer. The header and every run are checked
 * first, and the caller's output is written only once all of them pass.
 */
#include "ui/skin/pixel_runs.h"

#include <cstring>
#include <utility>

namespace ui {

namespace {

// Larger than any window of the setup; a bound on what a bad header asks for.
constexpr uint32_t kMaxSide = 4096;
constexpr size_t kHeaderSize = 8;
constexpr size_t kRunSize = 6;

uint32_t ReadUint32(const uint8_t* p) {
  return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

}  // namespace

bool UnpackPixelRuns(const void* data, size_t size, UnpackedPixels* out) {
  const auto* bytes = static_cast<const uint8_t*>(data);
  // Every run after the 8-byte header must be a whole 6 bytes, so the loop never reads past
  // |size|.
  if (!bytes || size < kHeaderSize || (size - kHeaderSize) % kRunSize) return false;
  const uint32_t width = ReadUint32(bytes);
  const uint32_t height = ReadUint32(bytes + 4);
  if (!width || !height || width > kMaxSide || height > kMaxSide) return false;
  const size_t pixels = static_cast<size_t>(width) * height;
  std::vector<uint8_t> bgra(pixels * 4);
  size_t done = 0;
  for (size_t at = kHeaderSize; at < size; at += kRunSize) {
    const size_t count = bytes[at] | (bytes[at + 1] << 8);
    // done never exceeds pixels, so pixels - done cannot wrap around, and a run longer than what
    // is left fails before memcpy writes.
    if (!count || count > pixels - done) return false;
    for (size_t i = 0; i < count; ++i) std::memcpy(&bgra[(done + i) * 4], bytes + at + 2, 4);
    done += count;
  }
  if (done != pixels) return false;
  out->width = static_cast<int>(width);
  out->height = static_cast<int>(height);
  out->bgra = std::move(bgra);
  return true;
}

}  // namespace ui
