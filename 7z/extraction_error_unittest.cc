/*
 * Checks that ExtractionErrorText gives each of the nine listed types its own text, with the path
 * filled in at every place it appears, and that any unlisted type gives empty text.
 */
#include "7z/extraction_error.h"

#include <string>

#include "gtest/gtest.h"

namespace _7z {
namespace {

TEST(ExtractionErrorTest, TextNamesThePathForEveryKnownType) {
  const std::wstring p = L"C:\\Vela\\Bin";
  const struct {
    int type;
    std::wstring text;
  } cases[] = {
      {1, L"安装目录下存在" + p + L"文件，" + p +
              L"文件夹创建失败，安装程序无法正常进行。请尝试选择新的安装目录。"},
      {2, L"安装目录下存在" + p + L"文件夹，" + p +
              L"文件创建失败，安装程序无法正常进行。请尝试选择新的安装目录。"},
      {3, p + L"目录没有写入权限，无法正常安装，请尝试选择新的安装目录。"},
      {4, L"创建" + p + L"文件夹失败，无法正常安装，请尝试选择新的安装目录。"},
      {5, p + L"文件没有写入权限，无法正常安装，请尝试选择新的安装目录。"},
      {6, p + L"文件无法正常安装，请尝试选择新的安装目录。"},
      {7, p + L"文件无法正常安装，请尝试选择新的安装目录。"},
      {8, p + L"文件重命名失败，无法正常安装，请尝试选择新的安装目录。"},
      {9, L"安装" + p + L"文件发生异常，请尝试选择新的安装目录。"},
  };
  // Each case runs under a trace of its type, so a failure shows which of the nine texts differs.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.type);
    EXPECT_EQ(c.text, ExtractionErrorText(c.type, p));
  }
}

TEST(ExtractionErrorTest, UnknownTypeHasNoText) {
  // Zero and -1 lie below the listed range of 1 to 9, and 10 and 255 lie above it.
  for (int type : {0, 10, -1, 255})
    EXPECT_EQ(L"", ExtractionErrorText(type, L"C:\\x")) << type;
}

}  // namespace
}  // namespace _7z
