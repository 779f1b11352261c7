#ifndef SEVENZ_IFILE_PATH_CALLBACK_H_
#define SEVENZ_IFILE_PATH_CALLBACK_H_

#include <windows.h>
#include <unknwn.h>

#include <string>

// The placement rules the main extraction asks about every archive item:
// where it goes, and which special rules apply to the destination. Paths are
// full Windows paths.
struct IFilePathCallback : public IUnknown {
  // Maps an archive item path ("Files\Bin\Vela.exe") to its destination.
  // S_OK, or E_FAIL with an empty |extract_path| for an unmapped item.
  virtual HRESULT STDMETHODCALLTYPE GetExtractPath(
      const wchar_t* item_path, std::wstring* extract_path) = 0;
  // The four tests below set |result| and always return S_OK.
  // An existing .exe/.dll here is replaced only by a higher file version.
  virtual HRESULT STDMETHODCALLTYPE NeedCompareVersion(const wchar_t* path,
                                                       bool* result) = 0;
  // Files here are left out of the uninstall record.
  virtual HRESULT STDMETHODCALLTYPE IsPermanent(const wchar_t* path,
                                                bool* result) = 0;
  // Files here are skipped when they cannot be written.
  virtual HRESULT STDMETHODCALLTYPE IsIgnoreError(const wchar_t* path,
                                                  bool* result) = 0;
  // True the first time a file of this directory is asked about.
  virtual HRESULT STDMETHODCALLTYPE NeedCheck(const wchar_t* path,
                                              bool* result) = 0;

 protected:
  ~IFilePathCallback() = default;
};

// {5E3A9C51-7B0F-4E0B-9B4D-2C6E1F0A7D31}
inline constexpr IID IID_IFilePathCallback = {
    0x5e3a9c51, 0x7b0f, 0x4e0b,
    {0x9b, 0x4d, 0x2c, 0x6e, 0x1f, 0x0a, 0x7d, 0x31}};

#endif  // SEVENZ_IFILE_PATH_CALLBACK_H_
