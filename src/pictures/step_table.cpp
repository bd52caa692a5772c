#include "pictures/step_table.h"

#include "model/errorbox.h"
#include "model/format.h"
#include "pictures/picture_data.h"
#include "pictures/reader_support.h"
#include "platform/numtext.h"
#include "platform/stream_reader.h"
#include "platform/ui.h"

namespace pictures {

void LoadStepTable(platform::StreamReader& in, StepTable& table) {
  const char* part = "ヘッダー";
  detail::ReadInFile(in, part, [&] {
    const int16_t lifts = in.ReadInt16();
    detail::CheckCount(lifts, 0, kMaxPictureLifts, "リフト数");
    const int16_t steps = in.ReadInt16();
    detail::CheckCount(steps, 0, kMaxPictureSteps, "ステップ数");
    in.Skip(2);
    table.LiftCount = lifts;
    table.StepCount = steps;
    table.StepsRead = 0;
    table.StepHours.ReDim(steps);
    table.StepDays.ReDim(steps);
    table.StepDateParts.ReDim(steps, 4);
    part = "リフトの記録";
    in.Skip(3LL * lifts);
    part = "ステップの記録";
    for (int s = 0; s <= steps; ++s) {
      in.Skip();
      table.StepHours(s) = in.ReadDouble();
      for (int k = 1; k <= 4; ++k) table.StepDateParts(s, k) = in.ReadInt16();
      table.StepDays(s) = table.StepHours(s) / 24;
      in.Skip(1LL + lifts);
      table.StepsRead = s + 1;
    }
  });
}

bool ReadStepData(const std::string& basePath, StepTable& table) {
  const bool ok = model::WithErrorNumberBox([&] {
    platform::StreamReader in(basePath + kStepTableExt);
    LoadStepTable(in, table);
  });
  if (!ok) table = StepTable{};
  return ok;
}

std::array<std::string, 7> StepRowCells(const StepTable& t, int s) {
  std::array<std::string, 7> cells;
  cells[0] = platform::StrText(s);
  cells[1] = platform::StrText(t.StepHours(s));
  // The days are shown as the two-decimal figure, then in the grid's plain number form.
  cells[2] = platform::StrText(platform::Val(model::FormatField(t.StepDays(s), "#0.00", 5)));
  for (int k = 1; k <= 4; ++k) cells[2 + k] = platform::StrText(static_cast<int>(t.StepDateParts(s, k)));
  return cells;
}

}  // namespace pictures
