/*
 * Maps an extraction error kind to the text shown to the user, splicing |path| into it. Two access
 * kinds share one text, and any unknown kind gives an empty string, which clears "MessageError"
 * when ReportError stores it.
 */
#include "7z/extraction_error.h"

namespace _7z {

std::wstring ExtractionErrorText(int type, const std::wstring& path) {
  switch (type) {
    case kFileInPlaceOfDirectory:
      return L"安装目录下存在" + path + L"文件，" + path +
             L"文件夹创建失败，安装程序无法正常进行。请尝试选择新的安装目录。";
    case kDirectoryInPlaceOfFile:
      return L"安装目录下存在" + path + L"文件夹，" + path +
             L"文件创建失败，安装程序无法正常进行。请尝试选择新的安装目录。";
    case kDirectoryNotWritable:
      return path + L"目录没有写入权限，无法正常安装，请尝试选择新的安装目录。";
    case kCreateDirectoryFailed:
      return L"创建" + path + L"文件夹失败，无法正常安装，请尝试选择新的安装目录。";
    case kFileNotWritable:
      return path + L"文件没有写入权限，无法正常安装，请尝试选择新的安装目录。";
    case kAccessMaskUnusable:
    case kNotElevatedAccessDenied:
      return path + L"文件无法正常安装，请尝试选择新的安装目录。";
    case kRenameFailed:
      return path + L"文件重命名失败，无法正常安装，请尝试选择新的安装目录。";
    case kTempFileFailed:
      return L"安装" + path + L"文件发生异常，请尝试选择新的安装目录。";
    default:
      return std::wstring();
  }
}

}  // namespace _7z
