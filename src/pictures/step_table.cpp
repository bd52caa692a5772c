#include "pictures/step_table.h"

#include <vector>

#include "model/errorbox.h"
#include "model/format.h"
#include "model/region_mesh.h"
#include "pictures/picture_data.h"
#include "pictures/reader_support.h"
#include "platform/dates.h"
#include "platform/errors.h"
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

void LoadRegionStepTable(platform::StreamReader& steps, platform::StreamReader& ages, StepTable& table) {
  const char* part = "領域の最初のステップ";
  platform::DateTime placing = 0;
  detail::ReadInFile(steps, part, [&] {
    steps.Skip(3);  // the count, the index and the hours of the first step
    const int year = steps.ReadInt16();
    const int month = steps.ReadInt16();
    const int day = steps.ReadInt16();
    const int hour = steps.ReadInt16();
    placing = platform::DateSerial(year, month, day) + platform::TimeSerial(hour, 0, 0);
  });
  std::vector<double> read;
  part = "材齢";
  detail::ReadInFile(ages, part, [&] {
    for (;;) {
      double age = 0;
      try {
        age = ages.ReadDouble();
      } catch (const platform::PlatformError& e) {
        if (e.number() == platform::kErrPastEndOfFile) break;
        throw;
      }
      detail::CheckCount(static_cast<long long>(read.size()) + 1, 0, kMaxPictureSteps, "ステップ数");
      read.push_back(age);
    }
  });
  const int last = static_cast<int>(read.size());
  table.LiftCount = 0;
  table.StepCount = static_cast<int16_t>(last);
  table.StepHours.ReDim(last);
  table.StepDays.ReDim(last);
  table.StepDateParts.ReDim(last, 4);
  for (int k = 0; k <= last; ++k) {
    const double age = k == 0 ? 0.0 : read[static_cast<std::size_t>(k - 1)];
    table.StepDays(k) = age;
    table.StepHours(k) = 24 * age;
    // Ages carry two decimals: the hour they stand for is the nearest whole one.
    const platform::DateTime at = platform::DateAddHours(placing, platform::RoundHalfEven(24 * age));
    table.StepDateParts(k, 1) = static_cast<int16_t>(platform::Year(at));
    table.StepDateParts(k, 2) = static_cast<int16_t>(platform::Month(at));
    table.StepDateParts(k, 3) = static_cast<int16_t>(platform::Day(at));
    table.StepDateParts(k, 4) = static_cast<int16_t>(platform::Hour(at));
  }
  table.StepsRead = last + 1;
}

bool ReadRegionStepData(const std::string& basePath, StepTable& table) {
  const bool ok = model::WithErrorNumberBox([&] {
    platform::StreamReader steps(basePath + model::kRegionStepsExt);
    platform::StreamReader ages(basePath + model::kRegionStepAgesExt);
    LoadRegionStepTable(steps, ages, table);
  });
  if (!ok) table = StepTable{};
  return ok;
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
