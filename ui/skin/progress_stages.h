#ifndef UI_SKIN_PROGRESS_STAGES_H_
#define UI_SKIN_PROGRESS_STAGES_H_

#include <cstdint>

namespace ui {

// One progress bar runs from 0 to kProgressScale (100 %).
inline constexpr uint32_t kProgressScale = 30000;

// The stages installation tasks report under.
inline constexpr int kRemovingStage = 7;
inline constexpr int kExtractingStage = 9;
inline constexpr int kRegisteringStage = 11;
inline constexpr int kProgressStageCount = 12;

struct StageProgress {
  uint32_t value = 0;  // 0..kProgressScale.
  // |done| was above |total|: the value is the stage's end and a
  // "Check failed: " assertion line has been written.
  bool done_exceeds_total = false;
};

// Each stage covers a slice of the bar given by two tables of cumulative
// percentages. A stage outside 0..11 reports 0. Both are pure and
// thread-safe.
//
// The progress page's bar: |idle_position| (0..kProgressScale) is where the
// idle animation had taken the bar; that share of the stage counts as
// already done. Every installation stage runs 1 %..100 % of the bar.
StageProgress ProgressPagePosition(int stage, uint32_t idle_position,
                                   uint32_t done, uint32_t total);

// A notify window's one overall bar: the stages share it (removing
// 18-20 %, extracting 21-80 %, registering 81-100 %).
StageProgress NotifyWindowProgress(int stage, uint32_t done, uint32_t total);

}  // namespace ui

#endif  // UI_SKIN_PROGRESS_STAGES_H_
