#ifndef SEVENZ_DECODE_AHEAD_QUEUE_H_
#define SEVENZ_DECODE_AHEAD_QUEUE_H_

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>

namespace _7z {

// What the decoder's thread hands to the thread that places the files: its
// callback calls in order, with the decoded bytes in a ring of fixed size
// allocated once, so that decoding runs ahead of the file system calls by
// at most the ring and the memory never grows with the payload.
//
// Threads: one producer (the decoder; a producer lock keeps calls from the
// decoder's other threads whole and in order) and one consumer. Failure:
// once the consumer calls Fail, every push, waiting or not, returns its
// error and queues nothing, so the decoder stops at its next call; a status
// is an HRESULT's value, 0 for success.
class DecodeAheadQueue {
 public:
  enum class Kind : uint8_t {
    kSetTotal,      // number: the total
    kSetCompleted,  // number: the bytes done
    kGetStream,     // index, mode: the ask mode
    kPrepare,       // mode: the ask mode
    kWrite,         // data, size: bytes in the ring, valid until Release
    kResult,        // mode: the operation result
    kEnd,           // mode: what the decoding returned; the last event
  };
  struct Event {
    Kind kind = Kind::kEnd;
    uint32_t index = 0;
    int32_t mode = 0;
    uint64_t number = 0;
    const uint8_t* data = nullptr;
    uint32_t size = 0;
  };

  DecodeAheadQueue(size_t byte_capacity, size_t event_capacity);
  ~DecodeAheadQueue();
  DecodeAheadQueue(const DecodeAheadQueue&) = delete;
  DecodeAheadQueue& operator=(const DecodeAheadQueue&) = delete;

  // Producer. An event without bytes; waits for room in the event ring.
  int32_t Push(Kind kind, uint32_t index, int32_t mode, uint64_t number);
  // Producer. Copies |size| bytes into the ring as one or more kWrite
  // events (a piece ends where the ring wraps or fills), waiting for room.
  int32_t PushWrite(const void* data, uint32_t size);
  // Producer. The decoder's own result, after its last call; never waits
  // for room and is queued even after a failure, so the consumer always
  // sees the end.
  void End(int32_t result);

  // Producer. Waits until the consumer has handled every event and waits
  // for the next, so that it allocates nothing while the producer frees and
  // makes its buffers; the consumer's failure or 0.
  int32_t WaitUntilIdle();
  // Producer. The consumer's failure, 0 while there is none.
  int32_t failure();

  // Consumer. Waits for the next event; kEnd is the last one.
  Event Pop();
  // Consumer. Gives the bytes of |event|, the oldest not yet released,
  // back to the ring.
  void Release(const Event& event);
  // Consumer. Stops the producer with |error| (not 0); the first error
  // counts.
  void Fail(int32_t error);

 private:
  // Under |lock_|: waits until one more event fits and, when |bytes| is not 0,
  // at least one byte fit; false when failed.
  bool WaitForRoom(std::unique_lock<std::mutex>& hold, size_t bytes);
  void PushLocked(const Event& event);
  void WakeProducerLocked();

  const size_t byte_capacity_;
  const size_t event_capacity_;
  std::unique_ptr<uint8_t[]> bytes_;
  std::unique_ptr<Event[]> events_;

  std::mutex producer_;
  std::mutex lock_;
  std::condition_variable room_;
  std::condition_variable ready_;
  size_t byte_head_ = 0;  // where the next bytes go
  size_t bytes_used_ = 0;
  size_t event_head_ = 0;
  size_t events_used_ = 0;  // kEnd may take one slot beyond the capacity
  int32_t failure_ = 0;
  bool producer_waiting_ = false;
  bool consumer_waiting_ = false;
};

}  // namespace _7z

#endif  // SEVENZ_DECODE_AHEAD_QUEUE_H_
