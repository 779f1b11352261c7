// The extraction tasks where this test program stands in for a setup that
// lacks what they need (it carries no payload and no files document), and
// the check tasks that tell the user about a failure.

#include <windows.h>

#include <cstdint>
#include <string>

#include "base/at_exit.h"
#include "base/file_util.h"
#include "base/path_util.h"
#include "gtest/gtest.h"
#include "report/install_result.h"
#include "setup/setup_context.h"
#include "tests/test_support/context_property.h"
#include "tests/test_support/log_capture.h"
#include "tests/test_support/message_box_win.h"
#include "tests/test_support/run_task.h"
#include "tests/test_support/scoped_temp_dir.h"

namespace pre_install {
namespace {

class ExtractionTasksTest : public testing::Test {
 protected:
  void SetUp() override {
    setup::SetupContext::SetWString(
        "LumoSetupTempPath", base::JoinPath(temp_.path(), L"KZLumo2052~0"));
    setup::SetupContext::SetWString(
        "LumoDownloaderTempPath", base::JoinPath(temp_.path(), L"SetupEx~0"));
    setup::SetupContext::SetWString("InstallPath",
                                    base::JoinPath(temp_.path(), L"Vela"));
  }

  base::AtExitManager exit_manager_;
  test::ScopedTempDir temp_;
};

TEST_F(ExtractionTasksTest, MissingPayloadsAndDocumentFailWithTheirLogLines) {
  const struct {
    const char* task;
    const char* result_key;  // null: the task writes no result
    const char* log_line;
  } kCases[] = {
      {"ExtractComponent", "ComponentExtractResult", "component extract fail"},
      {"ExtractLumoDownloader", "LumoDownloaderExtractResult",
       "LumoDownloader 解压失败"},
      // The empty files document fails before any archive is looked for.
      {"ExtractFiles", "ExtractFilesResult", "CFilePathCallback Init Fail"},
      {"GetExtractSize", nullptr, "can't open IDR_MSI1"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.task);
    test::ScopedLogCapture log;
    test::RunTask(c.task);
    if (c.result_key) {
      EXPECT_EQ("ResultFailed", test::StringProperty(c.result_key));
    }
    EXPECT_EQ(1, log.CountLinesWith({c.log_line}));
  }
  int32_t size = 0;
  EXPECT_FALSE(setup::SetupContext::GetInt("SetupSize", &size));
  EXPECT_EQ(0u, data_report::InstallResult::GetInstance()->extraction().outcome)
      << "an extraction that never opened the archive has no outcome";
}

// A files document in the current folder is someone else's: without the
// component folder no placement rules are loaded at all.
TEST(ExtractFilesTest, NoComponentFolderLoadsNoRulesFromTheCurrentFolder) {
  base::AtExitManager fresh_context;
  test::ScopedTempDir current;
  ASSERT_TRUE(base::WriteStringToFile(
      base::JoinPath(current.path(), L"files.xml"),
      "<Files><FileMapping><Mapping folder=\"Files\" path=\"$intallpath$\"/>"
      "</FileMapping></Files>"));
  wchar_t previous[MAX_PATH] = {};
  ASSERT_NE(0u, ::GetCurrentDirectoryW(MAX_PATH, previous));
  ASSERT_TRUE(::SetCurrentDirectoryW(current.path().c_str()));
  setup::SetupContext::SetWString("InstallPath", base::JoinPath(current.path(), L"Vela"));
  test::ScopedLogCapture log;
  test::RunTask("ExtractFiles");
  ::SetCurrentDirectoryW(previous);
  EXPECT_EQ("ResultFailed", test::StringProperty("ExtractFilesResult"));
  EXPECT_EQ(1, log.CountLinesWith({"CFilePathCallback Init Fail"}));
  EXPECT_EQ(0, log.CountLinesWith({"can't open IDR_MSI1"}))
      << "the rules were loaded from the current folder";
}

TEST(ExtractionCheckTasksTest, ShowTheFailureAndRecordItForTheReport) {
  const struct {
    const char* task;
    const char* result_key;
    const wchar_t* message_error;  // null: none stored
    const wchar_t* shown;
    uint8_t category;
  } kCases[] = {
      {"CheckExtractComponentResult", "ComponentExtractResult", nullptr,
       L"提取安装文件失败。", 8},
      {"CheckExtractFilesResult", "ExtractFilesResult", nullptr,
       L"提取安装文件失败。", 9},
      {"CheckExtractFilesResult", "ExtractFilesResult",
       L"C:\\Vela\\Bin文件无法正常安装，请尝试选择新的安装目录。",
       L"C:\\Vela\\Bin文件无法正常安装，请尝试选择新的安装目录。", 9},
      {"CheckInstallLPResult", "InstallLPResult", nullptr,
       L"安装文件失败，请尝试手动卸载Lumo或更改安装目录，再执行安装程序，"
       L"错误码：0x00008013。",
       11},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.task);
    // A fresh setup context and result record for each case.
    base::AtExitManager per_case;
    setup::SetupContext::SetString(c.result_key, "ResultFailed");
    if (c.message_error)
      setup::SetupContext::SetWString("MessageError", c.message_error);
    EXPECT_EQ(c.shown, test::RunAndAnswer([&c] { test::RunTask(c.task); }));
    data_report::InstallResult* result = data_report::InstallResult::GetInstance();
    EXPECT_EQ(c.category, result->result_category());
    EXPECT_EQ(8, result->result_detail());
  }
}

}  // namespace
}  // namespace pre_install
