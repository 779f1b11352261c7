// Entry point into lib7zextract.a (7-Zip's 7z reader, extraction only).
// Installed as $DEPS/i686/include/Orvane7z.h; 7-Zip's own headers sit beside
// it under include/7zip/ with their source tree layout. Include this before
// any other 7-Zip header.
#ifndef ORVANE7Z_H
#define ORVANE7Z_H

#ifdef _WIN32
// 7-Zip's interface headers take IUnknown, BSTR and PROPVARIANT from the
// SDK; <windows.h> alone leaves them out under WIN32_LEAN_AND_MEAN.
#include <windows.h>
#include <ole2.h>
#endif

#include "7zip/CPP/7zip/Archive/IArchive.h"

// Creates a fresh 7z archive handler with one reference held by the caller.
// Calling this is also what pulls the handler and the LZMA, LZMA2, BCJ, BCJ2
// and Copy decoders into a static link. Returns S_OK, E_POINTER or
// E_OUTOFMEMORY.
HRESULT Orvane7zCreateHandler(IInArchive **handler);

// Number of decoders the library registered; lets a caller assert at start-up
// that registration really happened (an archive member dropped by the linker
// would otherwise only show as "unsupported method" at extraction time).
unsigned Orvane7zRegisteredCodecCount();

#endif
