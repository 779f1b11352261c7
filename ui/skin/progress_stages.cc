#include "ui/skin/progress_stages.h"

#include "base/logging.h"

namespace ui {

namespace {

// Cumulative percentages by stage.
constexpr uint32_t kProgressPageTable[kProgressStageCount] = {
    14, 45, 87, 99, 1, 100, 1, 100, 1, 100, 1, 100};
constexpr uint32_t kNotifyWindowTable[kProgressStageCount] = {
    3, 7, 10, 15, 16, 17, 18, 20, 21, 80, 81, 100};

constexpr uint32_t kUnitsPerPercent = kProgressScale / 100;

// A stage's part of the bar, in bar units.
struct Slice {
  uint32_t start = 0;
  uint32_t span = 0;
};

bool IsStage(int stage) { return stage >= 0 && stage < kProgressStageCount; }

// A stage starts where the one before it ended, unless that entry is not
// below its own: the progress page restarts the bar at every stage.
Slice ProgressPageSlice(int stage) {
  const uint32_t end = kProgressPageTable[stage];
  uint32_t start = 0;
  if (stage >= 1 && kProgressPageTable[stage - 1] < end)
    start = kProgressPageTable[stage - 1];
  return {start * kUnitsPerPercent, (end - start) * kUnitsPerPercent};
}

Slice NotifyWindowSlice(int stage) {
  const uint32_t start = stage == 0 ? 0 : kNotifyWindowTable[stage - 1];
  return {start * kUnitsPerPercent,
          (kNotifyWindowTable[stage] - start) * kUnitsPerPercent};
}

// start + (a + done/total * (1 - a)) * span with a = idle / scale, truncated.
// Computed in integers so that done == total lands exactly on the stage end.
StageProgress Place(const Slice& slice, uint32_t idle_position, uint32_t done,
                    uint32_t total) {
  StageProgress result;
  uint64_t offset = 0;
  if (total == 0) {
    offset = 0;
  } else if (total < done) {
    DCHECK(done <= total);
    result.done_exceeds_total = true;
    offset = slice.span;
  } else {
    const uint64_t idle =
        idle_position < kProgressScale ? idle_position : kProgressScale;
    // At most kProgressScale * total, so span times it fits in 64 bits.
    const uint64_t share =
        idle * total + uint64_t{done} * (kProgressScale - idle);
    offset = slice.span * share / (uint64_t{kProgressScale} * total);
  }
  result.value = slice.start + static_cast<uint32_t>(offset);
  return result;
}

}  // namespace

StageProgress ProgressPagePosition(int stage, uint32_t idle_position,
                                   uint32_t done, uint32_t total) {
  DCHECK(IsStage(stage));
  if (!IsStage(stage)) return {};
  return Place(ProgressPageSlice(stage), idle_position, done, total);
}

StageProgress NotifyWindowProgress(int stage, uint32_t done, uint32_t total) {
  DCHECK(IsStage(stage));
  if (!IsStage(stage)) return {};
  return Place(NotifyWindowSlice(stage), 0, done, total);
}

}  // namespace ui
