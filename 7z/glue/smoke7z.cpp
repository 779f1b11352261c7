// Smoke test for lib7zextract.a, run under Wine by scripts/deps.sh.
// Uses the library the way the setup will: create the handler, Open with an
// open callback, read item properties, Extract everything through an extract
// callback. Prints one line per item:
//   item<TAB><path><TAB><size><TAB><method>
// and fails (non-zero exit) on any error, CRC mismatch or size mismatch, so
// the calling script can compare the extracted files with the originals.
#include "Orvane7z.h"

#include "7zip/CPP/Common/MyCom.h"
#include "7zip/CPP/Windows/PropVariant.h"

#include <windows.h>

#include <stdio.h>
#include <string>
#include <vector>

namespace {

// Converts a command-line argument from the ANSI code page. The first call measures the length
// including the terminator, so "a.7z" gives n = 5 and a 4-character string. n = 1 (empty input) or
// 0 (failure) skips the second call and returns an empty string.
std::wstring Widen(const char *s)
{
  const int n = MultiByteToWideChar(CP_ACP, 0, s, -1, NULL, 0);
  std::wstring w(n > 0 ? (size_t)n - 1 : 0, L'\0');
  if (n > 1)
    MultiByteToWideChar(CP_ACP, 0, s, -1, &w[0], n);
  return w;
}

// Uses the same two-call pattern to produce UTF-8, used only for printed paths and method names.
std::string Narrow(const std::wstring &w)
{
  const int n = WideCharToMultiByte(CP_UTF8, 0, w.c_str(), -1, NULL, 0, NULL, NULL);
  std::string s(n > 0 ? (size_t)n - 1 : 0, '\0');
  if (n > 1)
    WideCharToMultiByte(CP_UTF8, 0, w.c_str(), -1, &s[0], n, NULL, NULL);
  return s;
}

// Read-only seekable stream over a Win32 handle that main fills in after construction; the
// destructor closes the handle when the last COM reference goes.
class CFileInStream Z7_final:
  public IInStream,
  public CMyUnknownImp
{
  Z7_IFACES_IMP_UNK_2(ISequentialInStream, IInStream)
public:
  HANDLE File = INVALID_HANDLE_VALUE;
  ~CFileInStream() { if (File != INVALID_HANDLE_VALUE) CloseHandle(File); }
};

// At end of file ReadFile succeeds with zero bytes, which the reader takes as end of stream; the
// count is passed on even when the call fails.
Z7_COM7F_IMF(CFileInStream::Read(void *data, UInt32 size, UInt32 *processedSize))
{
  DWORD got = 0;
  const BOOL ok = ReadFile(File, data, size, &got, NULL);
  if (processedSize)
    *processedSize = got;
  return ok ? S_OK : HRESULT_FROM_WIN32(GetLastError());
}

// The 7-Zip seek origins share their values with FILE_BEGIN, FILE_CURRENT and FILE_END, so
// seekOrigin is passed straight through.
Z7_COM7F_IMF(CFileInStream::Seek(Int64 offset, UInt32 seekOrigin, UInt64 *newPosition))
{
  LARGE_INTEGER dist, pos;
  dist.QuadPart = offset;
  if (!SetFilePointerEx(File, dist, &pos, seekOrigin))
    return HRESULT_FROM_WIN32(GetLastError());
  if (newPosition)
    *newPosition = (UInt64)pos.QuadPart;
  return S_OK;
}

class CFileOutStream Z7_final:
  public ISequentialOutStream,
  public CMyUnknownImp
{
  Z7_IFACES_IMP_UNK_1(ISequentialOutStream)
public:
  HANDLE File = INVALID_HANDLE_VALUE;
  UInt64 Written = 0;
  ~CFileOutStream() { if (File != INVALID_HANDLE_VALUE) CloseHandle(File); }
};

Z7_COM7F_IMF(CFileOutStream::Write(const void *data, UInt32 size, UInt32 *processedSize))
{
  DWORD put = 0;
  const BOOL ok = WriteFile(File, data, size, &put, NULL);
  Written += put;
  if (processedSize)
    *processedSize = put;
  return ok ? S_OK : HRESULT_FROM_WIN32(GetLastError());
}

// Open progress sink that only counts calls; returning S_OK from both methods lets Open continue.
class COpenCallback Z7_final:
  public IArchiveOpenCallback,
  public CMyUnknownImp
{
  Z7_IFACES_IMP_UNK_1(IArchiveOpenCallback)
public:
  unsigned Calls = 0;
};

Z7_COM7F_IMF(COpenCallback::SetTotal(const UInt64 *, const UInt64 *)) { Calls++; return S_OK; }
Z7_COM7F_IMF(COpenCallback::SetCompleted(const UInt64 *, const UInt64 *)) { Calls++; return S_OK; }

// Creates every missing directory of a relative item path under root.
bool MakeParentDirs(const std::wstring &root, const std::wstring &rel)
{
  // Each separator ends a prefix that is created under root: "a\b\c.txt" creates root\a, then
  // root\a\b, and never c.txt itself. root must already exist.
  for (size_t i = 0; i < rel.size(); i++)
  {
    if (rel[i] != L'\\' && rel[i] != L'/')
      continue;
    const std::wstring dir = root + L"\\" + rel.substr(0, i);
    if (!CreateDirectoryW(dir.c_str(), NULL) && GetLastError() != ERROR_ALREADY_EXISTS)
      return false;
  }
  return true;
}

// Extract calls GetStream, PrepareOperation and SetOperationResult for each item in turn; the
// private fields hold that item's state between those calls.
class CExtractCallback Z7_final:
  public IArchiveExtractCallback,
  public CMyUnknownImp
{
  Z7_COM_UNKNOWN_IMP_1(IArchiveExtractCallback)
  Z7_IFACE_COM7_IMP(IProgress)
  Z7_IFACE_COM7_IMP(IArchiveExtractCallback)
public:
  // Not reference-counted: main keeps the archive alive for the whole Extract.
  IInArchive *Archive = NULL;
  std::wstring Root;
  UInt64 Total = 0;
  UInt64 Completed = 0;
  unsigned Extracted = 0;
  unsigned Errors = 0;
private:
  // Typed alias of the object _out references, kept so that Written can be read; both are cleared
  // together.
  CFileOutStream *_outFile = NULL;
  CMyComPtr<ISequentialOutStream> _out;
  std::wstring _path;
  UInt64 _expectedSize = 0;
  bool _isDir = false;
};

Z7_COM7F_IMF(CExtractCallback::SetTotal(UInt64 size)) { Total = size; return S_OK; }

Z7_COM7F_IMF(CExtractCallback::SetCompleted(const UInt64 *completeValue))
{
  if (completeValue)
    Completed = *completeValue;
  return S_OK;
}

Z7_COM7F_IMF(CExtractCallback::GetStream(UInt32 index, ISequentialOutStream **outStream, Int32 askExtractMode))
{
  *outStream = NULL;
  // The previous item's stream is dropped first, so an item never sees a stale one.
  _out.Release();
  _outFile = NULL;
  if (askExtractMode != NArchive::NExtract::NAskMode::kExtract)
    return S_OK;

  NWindows::NCOM::CPropVariant path, isDir, size;
  RINOK(Archive->GetProperty(index, kpidPath, &path))
  RINOK(Archive->GetProperty(index, kpidIsDir, &isDir))
  RINOK(Archive->GetProperty(index, kpidSize, &size))
  if (path.vt != VT_BSTR)
    return E_FAIL;
  _path = path.bstrVal;
  // VARIANT_TRUE is -1, so the test compares against VARIANT_FALSE; a missing value counts as a
  // file.
  _isDir = isDir.vt == VT_BOOL && isDir.boolVal != VARIANT_FALSE;
  // A size not stored as VT_UI8 is expected to be 0, so such an item must extract to 0 bytes to
  // pass.
  _expectedSize = size.vt == VT_UI8 ? size.uhVal.QuadPart : 0;

  if (!MakeParentDirs(Root, _path))
    return E_FAIL;
  const std::wstring full = Root + L"\\" + _path;
  // A directory gets no stream, and its SetOperationResult counts neither a file nor a size check.
  if (_isDir)
  {
    if (!CreateDirectoryW(full.c_str(), NULL) && GetLastError() != ERROR_ALREADY_EXISTS)
      return E_FAIL;
    return S_OK;
  }
  // The stream owns the handle from here on, so even the early return below leaves the handle to
  // be dealt with when _out is released.
  _outFile = new CFileOutStream;
  _out = _outFile;
  _outFile->File = CreateFileW(full.c_str(), GENERIC_WRITE, 0, NULL, CREATE_ALWAYS,
      FILE_ATTRIBUTE_NORMAL, NULL);
  if (_outFile->File == INVALID_HANDLE_VALUE)
    return HRESULT_FROM_WIN32(GetLastError());
  *outStream = _out;
  // The caller gets its own reference, while _out keeps another until SetOperationResult.
  _out->AddRef();
  return S_OK;
}

Z7_COM7F_IMF(CExtractCallback::PrepareOperation(Int32)) { return S_OK; }

// Example: an item listed as 100 bytes that wrote 90 is reported and counted as an error even
// though the decoder returned kOK.
Z7_COM7F_IMF(CExtractCallback::SetOperationResult(Int32 opRes))
{
  if (opRes != NArchive::NExtract::NOperationResult::kOK)
  {
    fprintf(stderr, "item %s: operation result %d\n", Narrow(_path).c_str(), (int)opRes);
    Errors++;
  }
  else if (!_isDir && _outFile && _outFile->Written != _expectedSize)
  {
    fprintf(stderr, "item %s: wrote %llu bytes, expected %llu\n", Narrow(_path).c_str(),
        (unsigned long long)_outFile->Written, (unsigned long long)_expectedSize);
    Errors++;
  }
  else if (!_isDir)
    Extracted++;
  _out.Release();
  _outFile = NULL;
  return S_OK;
}

} // namespace

int main(int argc, char **argv)
{
  if (argc != 3)
  {
    fprintf(stderr, "usage: smoke7z <archive.7z> <output dir>\n");
    return 2;
  }
  // Copy, LZMA, LZMA2, BCJ, BCJ2: fewer means the static link lost a decoder.
  const unsigned codecs = Orvane7zRegisteredCodecCount();
  printf("codecs\t%u\n", codecs);
  if (codecs != 5)
  {
    fprintf(stderr, "expected 5 registered decoders, got %u\n", codecs);
    return 1;
  }

  CMyComPtr<IInArchive> archive;
  if (Orvane7zCreateHandler(&archive) != S_OK || !archive)
  {
    fprintf(stderr, "Orvane7zCreateHandler failed\n");
    return 1;
  }

  CFileInStream *inFile = new CFileInStream;
  // The smart pointer owns inFile, so every early return frees it and closes the handle.
  CMyComPtr<IInStream> in = inFile;
  inFile->File = CreateFileW(Widen(argv[1]).c_str(), GENERIC_READ, FILE_SHARE_READ, NULL,
      OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, NULL);
  if (inFile->File == INVALID_HANDLE_VALUE)
  {
    fprintf(stderr, "cannot open %s\n", argv[1]);
    return 1;
  }

  COpenCallback *openCb = new COpenCallback;
  CMyComPtr<IArchiveOpenCallback> openCallback = openCb;
  // 1 << 22 bytes, or 4 MiB, is how far into the file Open may look for the start of the archive.
  const UInt64 maxCheckStart = 1 << 22;
  HRESULT hr = archive->Open(in, &maxCheckStart, openCallback);
  if (hr != S_OK)
  {
    fprintf(stderr, "Open failed: 0x%08lx\n", (unsigned long)hr);
    return 1;
  }

  UInt32 numItems = 0;
  if (archive->GetNumberOfItems(&numItems) != S_OK || numItems == 0)
  {
    fprintf(stderr, "archive lists no items\n");
    return 1;
  }
  for (UInt32 i = 0; i < numItems; i++)
  {
    NWindows::NCOM::CPropVariant path, size, method;
    if (archive->GetProperty(i, kpidPath, &path) != S_OK || path.vt != VT_BSTR
        || archive->GetProperty(i, kpidSize, &size) != S_OK
        || archive->GetProperty(i, kpidMethod, &method) != S_OK)
    {
      fprintf(stderr, "GetProperty failed for item %u\n", (unsigned)i);
      return 1;
    }
    // The Narrow temporaries live until printf returns, so their c_str pointers stay valid. A
    // missing size prints 0 and a missing method prints "-".
    printf("item\t%s\t%llu\t%s\n", Narrow(path.bstrVal).c_str(),
        (unsigned long long)(size.vt == VT_UI8 ? size.uhVal.QuadPart : 0),
        method.vt == VT_BSTR ? Narrow(method.bstrVal).c_str() : "-");
  }

  CExtractCallback *extractCb = new CExtractCallback;
  CMyComPtr<IArchiveExtractCallback> extractCallback = extractCb;
  extractCb->Archive = archive;
  extractCb->Root = Widen(argv[2]);
  // A null index list with (UInt32)(Int32)-1 asks for every item, and testMode 0 writes the files
  // instead of only checking them.
  hr = archive->Extract(NULL, (UInt32)(Int32)-1, 0, extractCallback);
  printf("extracted\t%u\terrors\t%u\tbytes\t%llu\n", extractCb->Extracted, extractCb->Errors,
      (unsigned long long)extractCb->Completed);
  // Extracting zero files also fails, so an archive holding only directories cannot pass.
  if (hr != S_OK || extractCb->Errors != 0 || extractCb->Extracted == 0)
  {
    fprintf(stderr, "Extract failed: 0x%08lx\n", (unsigned long)hr);
    return 1;
  }
  archive->Close();
  return 0;
}
