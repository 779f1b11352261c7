// Glue compiled into lib7zextract.a. It defines the COM interface GUIDs once
// (7-Zip's DLL exports normally do that, and they are not part of the
// library) and constructs the 7z handler directly, so no format registry is
// needed.
#include "7zip/CPP/Common/Common.h"
#include "7zip/CPP/Common/MyInitGuid.h"

#include "7zip/CPP/7zip/ICoder.h"
#include "7zip/CPP/7zip/IPassword.h"
#include "7zip/CPP/7zip/IProgress.h"
#include "7zip/CPP/7zip/IStream.h"
#include "7zip/CPP/7zip/Archive/IArchive.h"
#include "7zip/CPP/7zip/Archive/7z/7zHandler.h"

#include "Orvane7z.h"

#include <new>

extern unsigned g_NumCodecs;

HRESULT Orvane7zCreateHandler(IInArchive **handler)
{
  if (!handler)
    return E_POINTER;
  *handler = NULL;
  try
  {
    CMyComPtr<IInArchive> h = new NArchive::N7z::CHandler;
    *handler = h.Detach();
    return S_OK;
  }
  catch (...)
  {
    return E_OUTOFMEMORY;
  }
}

unsigned Orvane7zRegisteredCodecCount()
{
  return g_NumCodecs;
}
