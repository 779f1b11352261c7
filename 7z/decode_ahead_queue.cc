/*
 * Implements DecodeAheadQueue with two rings: events in an array of capacity+1 slots read from
 * event_head_, and bytes in a circular buffer written at byte_head_ and given back oldest first by
 * Release. One mutex, lock_, guards every counter; the producer sleeps on room_ and the consumer
 * on ready_, and each side signals only when the other has marked itself waiting. The producer_
 * mutex keeps each push whole and in order when the decoder calls from several threads.
 */
#include "7z/decode_ahead_queue.h"

#include <algorithm>
#include <cstring>

namespace _7z {

DecodeAheadQueue::DecodeAheadQueue(size_t byte_capacity, size_t event_capacity)
    : byte_capacity_(byte_capacity),
      event_capacity_(event_capacity),
      bytes_(new uint8_t[byte_capacity]),
      events_(new Event[event_capacity + 1]) {}

DecodeAheadQueue::~DecodeAheadQueue() = default;

bool DecodeAheadQueue::WaitForRoom(std::unique_lock<std::mutex>& hold, size_t bytes) {
  const auto has_room = [this, bytes] {
    // A failure counts as room so that a waiting producer is released; bytes_used_ below the
    // capacity means at least one free byte, and PushWrite takes whatever piece fits.
    return failure_ != 0 || (events_used_ < event_capacity_ &&
                             (bytes == 0 || bytes_used_ < byte_capacity_));
  };
  if (!has_room()) {
    producer_waiting_ = true;
    room_.wait(hold, has_room);
    producer_waiting_ = false;
  }
  return failure_ == 0;
}

void DecodeAheadQueue::WakeProducerLocked() {
  // Woken only once half of both rings is free: waking it for every
  // released event would cost a switch of threads per event.
  if (producer_waiting_ && bytes_used_ <= byte_capacity_ / 2 &&
      events_used_ <= event_capacity_ / 2)
    room_.notify_one();
}

void DecodeAheadQueue::PushLocked(const Event& event) {
  events_[(event_head_ + events_used_) % (event_capacity_ + 1)] = event;
  ++events_used_;
  if (consumer_waiting_) ready_.notify_one();
}

int32_t DecodeAheadQueue::Push(Kind kind, uint32_t index, int32_t mode, uint64_t number) {
  std::lock_guard<std::mutex> one_producer(producer_);
  std::unique_lock<std::mutex> hold(lock_);
  if (!WaitForRoom(hold, 0)) return failure_;
  Event event;
  event.kind = kind;
  event.index = index;
  event.mode = mode;
  event.number = number;
  PushLocked(event);
  return 0;
}

int32_t DecodeAheadQueue::PushWrite(const void* data, uint32_t size) {
  std::lock_guard<std::mutex> one_producer(producer_);
  const uint8_t* from = static_cast<const uint8_t*>(data);
  while (size != 0) {
    uint8_t* to = nullptr;
    uint32_t piece = 0;
    {
      std::unique_lock<std::mutex> hold(lock_);
      if (!WaitForRoom(hold, 1)) return failure_;
      // The free bytes run from the head to the ring's end or to the
      // oldest bytes still held, whichever comes first.
      const size_t free_bytes = byte_capacity_ - bytes_used_;
      piece = static_cast<uint32_t>(
          std::min<size_t>({size, free_bytes, byte_capacity_ - byte_head_}));
      to = bytes_.get() + byte_head_;
      byte_head_ = (byte_head_ + piece) % byte_capacity_;
      bytes_used_ += piece;
    }
    // The reserved bytes are the producer's alone until the event is queued.
    std::memcpy(to, from, piece);
    {
      std::lock_guard<std::mutex> hold(lock_);
      Event event;
      event.kind = Kind::kWrite;
      event.data = to;
      event.size = piece;
      PushLocked(event);
    }
    from += piece;
    size -= piece;
  }
  return 0;
}

void DecodeAheadQueue::End(int32_t result) {
  std::lock_guard<std::mutex> one_producer(producer_);
  std::lock_guard<std::mutex> hold(lock_);
  Event event;
  event.kind = Kind::kEnd;
  event.mode = result;
  PushLocked(event);
}

int32_t DecodeAheadQueue::WaitUntilIdle() {
  std::lock_guard<std::mutex> one_producer(producer_);
  std::unique_lock<std::mutex> hold(lock_);
  const auto idle = [this] {
    // Idle needs both an empty queue and the consumer blocked in Pop, so the last event has been
    // handled and released, not merely popped.
    return failure_ != 0 || (events_used_ == 0 && consumer_waiting_);
  };
  if (!idle()) {
    producer_waiting_ = true;
    room_.wait(hold, idle);
    producer_waiting_ = false;
  }
  return failure_;
}

int32_t DecodeAheadQueue::failure() {
  std::lock_guard<std::mutex> hold(lock_);
  return failure_;
}

DecodeAheadQueue::Event DecodeAheadQueue::Pop() {
  std::unique_lock<std::mutex> hold(lock_);
  if (events_used_ == 0) {
    consumer_waiting_ = true;
    // This wake lets WaitUntilIdle see consumer_waiting_; a producer waiting for room shares
    // room_, rechecks its own predicate and sleeps again.
    if (producer_waiting_) room_.notify_one();
    ready_.wait(hold, [this] { return events_used_ != 0; });
    consumer_waiting_ = false;
  }
  const Event event = events_[event_head_];
  event_head_ = (event_head_ + 1) % (event_capacity_ + 1);
  --events_used_;
  WakeProducerLocked();
  return event;
}

void DecodeAheadQueue::Release(const Event& event) {
  // Events without bytes hold nothing in the ring.
  if (event.size == 0) return;
  std::lock_guard<std::mutex> hold(lock_);
  bytes_used_ -= event.size;
  WakeProducerLocked();
}

void DecodeAheadQueue::Fail(int32_t error) {
  std::lock_guard<std::mutex> hold(lock_);
  if (failure_ == 0) failure_ = error;
  // notify_all reaches the producer whether it waits in WaitForRoom or in WaitUntilIdle.
  room_.notify_all();
}

}  // namespace _7z
