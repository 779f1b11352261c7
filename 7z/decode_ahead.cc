#include "7z/decode_ahead.h"

#include "7z/decode_ahead_queue.h"
#include "7z/item_properties.h"
#include "7zip/CPP/7zip/ICoder.h"
#include "7zip/CPP/7zip/IDecl.h"
#include "7zip/CPP/Common/MyCom.h"
#include "7zip/CPP/Windows/PropVariant.h"
#include "base/logging.h"
#include "base/platform_thread.h"

namespace _7z {

namespace {

namespace NAskMode = NArchive::NExtract::NAskMode;
using Kind = DecodeAheadQueue::Kind;

// A write larger than the ring goes through in pieces; a MiB keeps the
// decoder busy while the placing thread opens and closes many small files.
constexpr size_t kRingBytes = 1u << 20;
constexpr size_t kRingEvents = 4096;

class CQueuedOutStream final : public ISequentialOutStream, public CMyUnknownImp {
  Z7_COM_UNKNOWN_IMP_1(ISequentialOutStream)

 public:
  explicit CQueuedOutStream(DecodeAheadQueue* queue) : queue_(queue) {}
  Z7_IFACE_COM7_IMP(ISequentialOutStream)

 private:
  DecodeAheadQueue* queue_;
};

Z7_COM7F_IMF(CQueuedOutStream::Write(const void* data, UInt32 size, UInt32* processed)) {
  if (processed) *processed = 0;
  RINOK(queue_->PushWrite(data, size))
  if (processed) *processed = size;
  return S_OK;
}

// The decoder's side: queues each call and answers at once, with the
// placing thread's failure once there is one.
class CQueuedExtractCallback final : public IArchiveExtractCallback,
                                     public ICompressProgressInfo,
                                     public CMyUnknownImp {
  Z7_COM_UNKNOWN_IMP_2(IArchiveExtractCallback, ICompressProgressInfo)

 public:
  CQueuedExtractCallback(IInArchive* archive, DecodeAheadQueue* queue)
      : archive_(archive), queue_(queue), stream_(new CQueuedOutStream(queue)) {}
  Z7_IFACE_COM7_IMP(IProgress)
  Z7_IFACE_COM7_IMP(IArchiveExtractCallback)
  Z7_IFACE_COM7_IMP(ICompressProgressInfo)

 private:
  // The solid block (folder) of an item; none for an empty file or folder.
  uint32_t BlockOf(uint32_t index);

  IInArchive* archive_;
  DecodeAheadQueue* queue_;
  CMyComPtr<ISequentialOutStream> stream_;
  // The current item is the last of its block: the decoder frees and makes
  // its coders' buffers next.
  bool block_ends_ = false;
};

uint32_t CQueuedExtractCallback::BlockOf(uint32_t index) {
  NWindows::NCOM::CPropVariant block;
  if (archive_->GetProperty(index, kpidBlock, &block) != S_OK || block.vt != VT_UI4)
    return static_cast<uint32_t>(-1);
  return block.ulVal;
}

Z7_COM7F_IMF(CQueuedExtractCallback::SetTotal(UInt64 total)) {
  return queue_->Push(Kind::kSetTotal, 0, 0, total);
}

Z7_COM7F_IMF(CQueuedExtractCallback::SetCompleted(const UInt64* completed)) {
  return queue_->Push(Kind::kSetCompleted, 0, completed != nullptr,
                      completed ? *completed : 0);
}

Z7_COM7F_IMF(CQueuedExtractCallback::GetStream(UInt32 index, ISequentialOutStream** out_stream,
                                               Int32 ask_mode)) {
  *out_stream = nullptr;
  RINOK(queue_->Push(Kind::kGetStream, index, ask_mode, 0))
  block_ends_ = BlockOf(index) != BlockOf(index + 1);
  if (ask_mode == NAskMode::kExtract) {
    *out_stream = stream_;
    stream_->AddRef();
  }
  return S_OK;
}

Z7_COM7F_IMF(CQueuedExtractCallback::PrepareOperation(Int32 ask_mode)) {
  return queue_->Push(Kind::kPrepare, 0, ask_mode, 0);
}

// At the end of a block the decoder waits for the placing thread to catch
// up: the buffers it then frees and makes again (a quarter MiB each for
// BCJ2) would otherwise be split by the placing thread's small allocations
// meanwhile, and the heap would grow by them at every block.
Z7_COM7F_IMF(CQueuedExtractCallback::SetOperationResult(Int32 result)) {
  RINOK(queue_->Push(Kind::kResult, 0, result, 0))
  return block_ends_ ? queue_->WaitUntilIdle() : S_OK;
}

// The ratio is not passed on: the placer's progress comes through
// SetCompleted. The decoder reports it often, so it learns of a failure here.
Z7_COM7F_IMF(CQueuedExtractCallback::SetRatioInfo(const UInt64*, const UInt64*)) {
  return queue_->failure();
}

class DecoderThread final : public base::PlatformThread::Delegate {
 public:
  DecoderThread(IInArchive* archive, DecodeAheadQueue* queue)
      : archive_(archive), queue_(queue) {}

  void ThreadMain() override {
    base::PlatformThread::SetName("Setup_Decoder");
    CMyComPtr<IArchiveExtractCallback> callback = new CQueuedExtractCallback(archive_, queue_);
    queue_->End(archive_->Extract(nullptr, static_cast<UInt32>(-1), 0, callback));
  }

 private:
  IInArchive* archive_;
  DecodeAheadQueue* queue_;
};

// Whether the decoder itself would have passed kSkip to PrepareOperation:
// it does for a file to extract whose callback gave no stream.
bool DecoderWouldSkip(IInArchive* archive, uint32_t index) {
  bool is_directory = false;
  if (GetItemIsDirectory(archive, index, &is_directory) != S_OK || is_directory)
    return false;
  NWindows::NCOM::CPropVariant anti;
  return archive->GetProperty(index, kpidIsAnti, &anti) != S_OK ||
         anti.vt != VT_BOOL || anti.boolVal == VARIANT_FALSE;
}

// A folder of several coders (BCJ2) is decoded by the decoder's thread
// alone rather than by a thread per coder: the placing thread already has
// the other processor, and each thread costs about a MiB under Wine.
void DecodeOnOneThread(IInArchive* archive) {
  CMyComPtr<ISetProperties> properties;
  archive->QueryInterface(IID_ISetProperties, reinterpret_cast<void**>(&properties));
  if (!properties) return;
  const wchar_t* names[] = {L"mtf"};
  NWindows::NCOM::CPropVariant single_thread_mixer(false);
  const HRESULT set = properties->SetProperties(names, &single_thread_mixer, 1);
  if (set != S_OK) LOG(WARNING) << "single-thread mixer not set, error 0x" << std::hex << set;
}

// The placer's side of one event.
class Replayer {
 public:
  Replayer(IInArchive* archive, IArchiveExtractCallback* placer)
      : archive_(archive), placer_(placer) {}

  HRESULT Apply(const DecodeAheadQueue::Event& event) {
    switch (event.kind) {
      case Kind::kSetTotal:
        return placer_->SetTotal(event.number);
      case Kind::kSetCompleted:
        return placer_->SetCompleted(event.mode ? &event.number : nullptr);
      case Kind::kGetStream:
        stream_.Release();
        index_ = event.index;
        return placer_->GetStream(event.index, &stream_, event.mode);
      case Kind::kPrepare: {
        Int32 ask_mode = event.mode;
        if (ask_mode == NAskMode::kExtract && !stream_ && DecoderWouldSkip(archive_, index_))
          ask_mode = NAskMode::kSkip;
        return placer_->PrepareOperation(ask_mode);
      }
      case Kind::kWrite:
        return WriteAll(event.data, event.size);
      case Kind::kResult:
        stream_.Release();
        return placer_->SetOperationResult(event.mode);
      case Kind::kEnd:
        break;
    }
    return S_OK;
  }

  void Stop() { stream_.Release(); }

 private:
  // The decoder gave these bytes to a stream that took them all; a stream
  // that takes fewer is asked again for the rest, as the decoder would.
  HRESULT WriteAll(const uint8_t* data, uint32_t size) {
    while (size != 0 && stream_) {
      UInt32 written = 0;
      RINOK(stream_->Write(data, size, &written))
      if (written == 0) return E_FAIL;
      data += written;
      size -= written;
    }
    return S_OK;
  }

  IInArchive* archive_;
  CMyComPtr<IArchiveExtractCallback> placer_;
  CMyComPtr<ISequentialOutStream> stream_;
  uint32_t index_ = 0;
};

}  // namespace

HRESULT ExtractDecodingAhead(IInArchive* archive, IArchiveExtractCallback* placer) {
  DecodeOnOneThread(archive);
  DecodeAheadQueue queue(kRingBytes, kRingEvents);
  DecoderThread decoder(archive, &queue);
  base::PlatformThread::Handle thread;
  if (!base::PlatformThread::Create(0, &decoder, &thread)) {
    LOG(WARNING) << "no thread to decode ahead, error " << ::GetLastError();
    return archive->Extract(nullptr, static_cast<UInt32>(-1), 0, placer);
  }
  Replayer replayer(archive, placer);
  HRESULT failure = S_OK;
  HRESULT decoded = S_OK;
  for (;;) {
    const DecodeAheadQueue::Event event = queue.Pop();
    if (event.kind == Kind::kEnd) {
      decoded = event.mode;
      break;
    }
    if (failure == S_OK) {
      failure = replayer.Apply(event);
      if (failure != S_OK) {
        replayer.Stop();
        queue.Fail(failure);
      }
    }
    queue.Release(event);
  }
  base::PlatformThread::Join(&thread);
  return failure != S_OK ? failure : decoded;
}

}  // namespace _7z
