#ifndef SEVENZ_DECODE_AHEAD_H_
#define SEVENZ_DECODE_AHEAD_H_

#include <Orvane7z.h>

namespace _7z {

// archive->Extract(all items) with the decoding on a thread of its own,
// ahead of |placer|, which gets every call on this thread in the decoder's
// order with the same bytes, as if it were the decoder's own callback: the
// file system's calls then overlap the decoding instead of adding to it.
// The decoder runs ahead by at most 1 MiB (DecodeAheadQueue). When a
// call of |placer| fails, |placer| gets no further call, the decoder stops
// at its next call and the result is that failure; otherwise it is what the
// decoding returned. An item |placer| gives no stream is still handed
// through as the decoder would see it (its ask mode is then kSkip). Without
// a thread, the decoder calls |placer| itself.
HRESULT ExtractDecodingAhead(IInArchive* archive, IArchiveExtractCallback* placer);

}  // namespace _7z

#endif  // SEVENZ_DECODE_AHEAD_H_
