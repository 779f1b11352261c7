#include "7z/decode_ahead.h"

#include <windows.h>

#include <algorithm>
#include <deque>
#include <string>

#include "7z/item_properties.h"
#include "7z/resource_archive.h"
#include "7zip/CPP/Common/MyCom.h"
#include "gtest/gtest.h"
#include "tests/test_support/archives/sevenz_test_util.h"

namespace _7z {
namespace {

namespace NAskMode = NArchive::NExtract::NAskMode;

// Writes down every call it gets, with each item's bytes whole, and gives
// no stream to the item |no_stream| and fails with |failure| at the
// GetStream of item |fail_at|.
class CRecordingCallback final : public IArchiveExtractCallback, public CMyUnknownImp {
  Z7_COM_UNKNOWN_IMP_1(IArchiveExtractCallback)

 public:
  class CBytes final : public ISequentialOutStream, public CMyUnknownImp {
    Z7_COM_UNKNOWN_IMP_1(ISequentialOutStream)

   public:
    explicit CBytes(std::string* into) : into_(into) {}
    Z7_IFACE_COM7_IMP(ISequentialOutStream)

   private:
    std::string* into_;
  };

  Z7_IFACE_COM7_IMP(IProgress)
  Z7_IFACE_COM7_IMP(IArchiveExtractCallback)

  // A deque: a stream keeps appending to its entry while others are added.
  std::deque<std::string> calls;
  uint32_t no_stream = ~0u;
  uint32_t fail_at = ~0u;
  HRESULT failure = S_OK;
  DWORD thread = 0;
  bool other_thread = false;

 private:
  void Note(std::string call) {
    if (thread == 0) thread = ::GetCurrentThreadId();
    other_thread |= thread != ::GetCurrentThreadId();
    calls.push_back(std::move(call));
  }
};

Z7_COM7F_IMF(CRecordingCallback::CBytes::Write(const void* data, UInt32 size, UInt32* processed)) {
  into_->append(static_cast<const char*>(data), size);
  if (processed) *processed = size;
  return S_OK;
}

Z7_COM7F_IMF(CRecordingCallback::SetTotal(UInt64 total)) {
  Note("total " + std::to_string(total));
  return S_OK;
}

Z7_COM7F_IMF(CRecordingCallback::SetCompleted(const UInt64*)) { return S_OK; }

Z7_COM7F_IMF(CRecordingCallback::GetStream(UInt32 index, ISequentialOutStream** out, Int32 ask)) {
  *out = nullptr;
  Note("stream " + std::to_string(index) + " ask " + std::to_string(ask));
  if (index == fail_at) return failure;
  if (ask == NAskMode::kExtract && index != no_stream) {
    calls.emplace_back("bytes ");
    *out = new CBytes(&calls.back());
    (*out)->AddRef();
  }
  return S_OK;
}

Z7_COM7F_IMF(CRecordingCallback::PrepareOperation(Int32 ask)) {
  Note("prepare " + std::to_string(ask));
  return S_OK;
}

Z7_COM7F_IMF(CRecordingCallback::SetOperationResult(Int32 result)) {
  Note("result " + std::to_string(result));
  return S_OK;
}

// The last item with bytes: the one the placer gives no stream.
uint32_t LastFileWithBytes(IInArchive* archive) {
  UInt32 count = 0;
  archive->GetNumberOfItems(&count);
  uint32_t found = ~0u;
  for (UInt32 i = 0; i < count; ++i) {
    bool is_directory = false;
    uint64_t size = 0;
    bool defined = false;
    GetItemIsDirectory(archive, i, &is_directory);
    GetItemSize(archive, i, &size, &defined);
    if (!is_directory && size > 0) found = i;
  }
  return found;
}

CMyComPtr<IInArchive> OpenMainArchive() {
  CMyComPtr<IArchiveOpenCallback> open_callback = new CSilentArchiveOpenCallback;
  CMyComPtr<IInArchive> archive;
  EXPECT_EQ(S_OK, OpenResourceArchive(nullptr,
                                      testing_support::FindTestArchive(testing_support::kMainArchive),
                                      open_callback, archive));
  return archive;
}

// Decoding ahead changes nothing the placer sees: the same calls in the same
// order with the same bytes as from the decoder itself, an item given no
// stream included (the decoder then asks to skip it), all on one thread.
TEST(DecodeAheadTest, ThePlacerSeesWhatTheDecoderItselfWouldShow) {
  CMyComPtr<IInArchive> archive = OpenMainArchive();
  ASSERT_TRUE(archive);
  const uint32_t no_stream = LastFileWithBytes(archive);
  ASSERT_NE(~0u, no_stream);
  CRecordingCallback* direct = new CRecordingCallback;
  CMyComPtr<IArchiveExtractCallback> direct_ref = direct;
  direct->no_stream = no_stream;
  ASSERT_EQ(S_OK, archive->Extract(nullptr, static_cast<UInt32>(-1), 0, direct_ref));

  CRecordingCallback* ahead = new CRecordingCallback;
  CMyComPtr<IArchiveExtractCallback> ahead_ref = ahead;
  ahead->no_stream = no_stream;
  ASSERT_EQ(S_OK, ExtractDecodingAhead(archive, ahead_ref));

  EXPECT_EQ(direct->calls, ahead->calls);
  EXPECT_NE(direct->calls.end(),
            std::find(direct->calls.begin(), direct->calls.end(),
                      "prepare " + std::to_string(NAskMode::kSkip)));
  EXPECT_GT(ahead->calls.size(), 20u);
  EXPECT_EQ(::GetCurrentThreadId(), ahead->thread);
  EXPECT_FALSE(ahead->other_thread);
}

// The placer's failure is the result, and the placer hears nothing after it.
TEST(DecodeAheadTest, ThePlacersFailureEndsTheExtraction) {
  constexpr HRESULT kDiskFull = HRESULT_FROM_WIN32(ERROR_DISK_FULL);
  CMyComPtr<IInArchive> archive = OpenMainArchive();
  ASSERT_TRUE(archive);
  CRecordingCallback* placer = new CRecordingCallback;
  CMyComPtr<IArchiveExtractCallback> placer_ref = placer;
  placer->fail_at = 4;
  placer->failure = kDiskFull;
  EXPECT_EQ(kDiskFull, ExtractDecodingAhead(archive, placer_ref));
  ASSERT_FALSE(placer->calls.empty());
  EXPECT_EQ(0u, placer->calls.back().rfind("stream 4 ", 0)) << placer->calls.back();
}

}  // namespace
}  // namespace _7z
