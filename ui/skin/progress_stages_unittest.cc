#include "ui/skin/progress_stages.h"

#include "base/logging.h"
#include "gtest/gtest.h"
#include "tests/test_support/log_capture.h"

namespace ui {
namespace {

constexpr char kOverrunCheck[] = "Check failed: done <= total. ";

struct Case {
  int stage;
  uint32_t idle;  // Ignored by the notify window.
  uint32_t done;
  uint32_t total;
  uint32_t value;
  bool overrun;
};

class ProgressStagesTest : public testing::Test {
 protected:
  ProgressStagesTest() { logging::SetDcheckState(logging::ENABLE_DCHECK); }
  ~ProgressStagesTest() override {
    logging::SetDcheckState(logging::DISABLE_DCHECK);
  }

  test::ScopedLogCapture log_;
};

TEST_F(ProgressStagesTest, ProgressPage) {
  const Case kCases[] = {
      // Extracting runs the bar from 1 % to 100 %.
      {9, 0, 0, 100, 300, false},
      {9, 0, 50, 100, 15150, false},
      {9, 0, 100, 100, 30000, false},
      {9, 0, 1, 7, 4542, false},  // 300 + 4242.86, truncated.
      // No total yet: the start of the stage.
      {9, 0, 5, 0, 300, false},
      {11, 0, 0, 0, 300, false},
      // Done beyond total: the end of the stage, and an assertion line.
      {9, 0, 101, 100, 30000, true},
      {7, 0, 2, 1, 30000, true},
      // The idle animation's share counts as already done.
      {9, 15000, 0, 100, 15150, false},
      {9, 15000, 50, 100, 22575, false},
      {9, 15000, 100, 100, 30000, false},
      {9, 10000, 1, 3, 16800, false},  // Exactly 5/9 of the stage.
      {9, 40000, 0, 100, 30000, false},  // Beyond the bar counts as full.
      // Stage 0 starts at 0; stage 1 where stage 0 ended.
      {0, 0, 50, 100, 2100, false},
      {0, 0, 100, 100, 4200, false},
      {1, 0, 0, 1, 4200, false},
      {1, 0, 1, 1, 13500, false},
      // A previous entry that is not below starts the stage at 0.
      {4, 0, 0, 1, 0, false},
      {4, 0, 1, 1, 300, false},
      {8, 0, 1, 1, 300, false},
      {5, 0, 0, 1, 300, false},
      // The widest counts neither overflow nor lose the end.
      {9, 0, 0xFFFFFFFFu, 0xFFFFFFFFu, 30000, false},
      {9, 29999, 0x80000000u, 0xFFFFFFFFu, 30000 - 1, false},
      {9, 0, 0x80000000u, 0xFFFFFFFFu, 15150, false},
  };
  int overruns = 0;
  for (const Case& c : kCases) {
    const StageProgress progress =
        ProgressPagePosition(c.stage, c.idle, c.done, c.total);
    EXPECT_EQ(c.value, progress.value)
        << "stage " << c.stage << " idle " << c.idle << " " << c.done << "/"
        << c.total;
    EXPECT_EQ(c.overrun, progress.done_exceeds_total)
        << "stage " << c.stage << " " << c.done << "/" << c.total;
    if (c.overrun) ++overruns;
  }
  EXPECT_EQ(overruns, log_.CountLinesWith({kOverrunCheck}));
}

TEST_F(ProgressStagesTest, NotifyWindow) {
  const Case kCases[] = {
      // Extracting covers 21 % to 80 % of the overall bar.
      {9, 0, 0, 100, 6300, false},
      {9, 0, 50, 100, 15150, false},
      {9, 0, 100, 100, 24000, false},
      // No idle term here.
      {9, 30000, 0, 100, 6300, false},
      // Removing 18-20 %, registering 81-100 %.
      {7, 0, 0, 10, 5400, false},
      {7, 0, 10, 10, 6000, false},
      {11, 0, 0, 10, 24300, false},
      {11, 0, 10, 10, 30000, false},
      // Stage 0 starts at 0.
      {0, 0, 0, 1, 0, false},
      {0, 0, 1, 1, 900, false},
      {9, 0, 7, 0, 6300, false},
      {9, 0, 11, 10, 24000, true},
  };
  int overruns = 0;
  for (const Case& c : kCases) {
    const StageProgress progress =
        NotifyWindowProgress(c.stage, c.done, c.total);
    EXPECT_EQ(c.value, progress.value)
        << "stage " << c.stage << " " << c.done << "/" << c.total;
    EXPECT_EQ(c.overrun, progress.done_exceeds_total)
        << "stage " << c.stage << " " << c.done << "/" << c.total;
    if (c.overrun) ++overruns;
  }
  EXPECT_EQ(overruns, log_.CountLinesWith({kOverrunCheck}));
}

TEST_F(ProgressStagesTest, StagesOutsideTheTablesReportZero) {
  for (const int stage : {-1, kProgressStageCount}) {
    EXPECT_EQ(0u, ProgressPagePosition(stage, 0, 1, 1).value);
    EXPECT_EQ(0u, NotifyWindowProgress(stage, 1, 1).value);
  }
  EXPECT_EQ(4, log_.CountLinesWith({"Check failed: IsStage(stage). "}));
}

}  // namespace
}  // namespace ui
