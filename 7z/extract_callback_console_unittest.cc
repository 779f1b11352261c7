/*
 * Tests the console by calling its methods directly and reading back the notifier's records, the
 * setup context's "MessageError" value, the install-result report and the captured log. Each test
 * holds its console through a CMyComPtr, so the COM reference count frees it.
 */
#include "7z/extract_callback_console.h"

#include <string>
#include <vector>

#include "7z/extraction_error.h"
#include "tests/test_support/archives/sevenz_test_util.h"
#include "base/at_exit.h"
#include "report/install_result.h"
#include "gtest/gtest.h"
#include "setup/setup_context.h"
#include "tests/test_support/log_capture.h"

namespace _7z {
namespace {

using testing_support::ProgressRecorder;

// Reads the value that ReportError and ReportDamagedItem write; the result is empty when the value
// is unset.
std::wstring MessageError() {
  std::wstring text;
  setup::SetupContext::GetWString("MessageError", &text);
  return text;
}

TEST(ExtractCallbackConsoleTest, PassesProgressAsHalves) {
  ProgressRecorder recorder;
  CExtractCallbackConsole* console = new CExtractCallbackConsole;
  CMyComPtr<IProgress> progress_ref = console;
  console->SetProgressNotifier(&ProgressRecorder::Record);
  // Values above 32 bits check that both halves arrive; for example 0x100000002 must come back
  // whole from low 2 and high 1.
  const UInt64 some = 0x100000002ULL;
  const UInt64 unknown = ~UInt64{0};
  progress_ref->SetCompleted(&some);  // Before any total: total unknown.
  progress_ref->SetTotal(0x300000004ULL);
  progress_ref->SetCompleted(nullptr);  // Keeps the last value.
  progress_ref->SetTotal(0);
  progress_ref->SetCompleted(&unknown);  // Nothing known at all: zeros.
  // The first entry shows the total's initial all-ones value, since SetTotal has not yet been
  // called.
  EXPECT_EQ((std::vector<ProgressRecorder::Progress>{{some, unknown},
                                   {some, 0x300000004ULL},
                                   {some, 0x300000004ULL},
                                   {some, 0},
                                   {0, 0}}),
            recorder.progress());
}

TEST(ExtractCallbackConsoleTest, ReportErrorStoresTheUserTextAndTheKind) {
  base::AtExitManager exit_manager;
  const std::wstring path = L"C:\\Program Files\\Vela\\Bin\\VelaCore.dll";
  CExtractCallbackConsole* console = new CExtractCallbackConsole;
  CMyComPtr<IProgress> console_ref = console;
  // For each kind, the test checks the stored text, one log line each for the type and the file,
  // and the report's type and name tags, which are derived from the file name without its folder.
  for (int type = 1; type <= 9; ++type) {
    SCOPED_TRACE(type);
    test::ScopedLogCapture log;
    EXPECT_EQ(S_OK, console->ReportError(path, type));
    EXPECT_EQ(ExtractionErrorText(type, path), MessageError());
    EXPECT_EQ(1, log.CountLinesWith({"ErrorType: " + std::to_string(type)}));
    EXPECT_EQ(1, log.CountLinesWith({"File: C:\\Program Files\\Vela\\Bin"}));
    const data_report::ExtractionGroup group =
        data_report::InstallResult::GetInstance()->extraction();
    EXPECT_EQ(static_cast<uint32_t>(type), group.error_type);
    uint32_t tag1 = 0, tag2 = 0;
    data_report::MakeNameTags(L"VelaCore.dll", &tag1, &tag2);
    EXPECT_EQ(tag1, group.name_tag1);
    EXPECT_EQ(tag2, group.name_tag2);
  }
  // Kinds 6 and 7 must yield the same text, and that text must contain the full path.
  console->ReportError(path, 6);
  const std::wstring six = MessageError();
  console->ReportError(path, 7);
  EXPECT_EQ(six, MessageError());
  EXPECT_NE(std::wstring::npos, six.find(path));
  // An unknown kind replaces an earlier text with nothing.
  console->ReportError(path, 10);
  EXPECT_EQ(L"", MessageError());
  EXPECT_EQ(0u, console->num_errors());  // Reporting alone counts nothing.
}

TEST(ExtractCallbackConsoleTest, CountsErrors) {
  base::AtExitManager exit_manager;
  CExtractCallbackConsole* console = new CExtractCallbackConsole;
  CMyComPtr<IProgress> console_ref = console;
  // BeforeOpen starts the per-archive count at zero, so each of the next two errors is counted in
  // both counters.
  console->BeforeOpen();
  EXPECT_EQ(S_OK, console->MessageError(L"open temp file:x failed"));
  EXPECT_EQ(E_FAIL, console->SetOperationResult(3, L"C:\\x", false, false));
  EXPECT_EQ(2u, console->num_errors());
  EXPECT_EQ(2u, console->num_archive_errors());
  // Errors in the archive make a finished extraction count one more.
  EXPECT_EQ(S_OK, console->ExtractResult(S_OK));
  EXPECT_EQ(3u, console->num_errors());
  // A failed result still adds one error and is passed back unchanged.
  EXPECT_EQ(E_ABORT, console->ExtractResult(E_ABORT));
  EXPECT_EQ(4u, console->num_errors());
  // A second BeforeOpen resets only the archive count; num_errors keeps its 4.
  console->BeforeOpen();
  EXPECT_EQ(0u, console->num_archive_errors());
  EXPECT_EQ(2u, console->num_archives());

  // A stale text is set first so the test can see ReportDamagedItem clear it.
  setup::SetupContext::SetWString("MessageError", L"stale text");
  EXPECT_EQ(S_OK, console->ReportDamagedItem(L"C:\\x", 3));
  EXPECT_EQ(L"", MessageError());
  EXPECT_EQ(5u, console->num_errors());
}

}  // namespace
}  // namespace _7z
