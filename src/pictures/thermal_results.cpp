#include "pictures/thermal_results.h"

#include <cmath>
#include <optional>

#include "pictures/reader_support.h"
#include "platform/stream_reader.h"
#include "platform/ui.h"
#include "workflow/project_prompt.h"

namespace pictures {

using detail::CheckCount;

ColourRange TemperatureRange(double low, double high) {
  ColourRange r;
  r.bottom = std::floor(low / 10) * 10;
  r.top = (std::floor(high / 10) + 1) * 10;
  if (high < 10) r.top = std::floor(high) + 1;
  return r;
}

ColourRange MaxTemperatureRange(double low, double high) {
  return {std::floor(low / 10) * 10, (std::floor(high / 10) + 1) * 10};
}

namespace {

// The lowest and highest value met, from the starting points the ranges are built on.
struct Extremes {
  double low = 100.0;
  double high = 0.0;
  bool any = false;
  void Add(double t) {
    if (t < low) low = t;
    if (t > high) high = t;
    any = true;
  }
  void AddAll(const double* t, std::size_t n) {
    double lo = low, hi = high;
    for (std::size_t i = 0; i < n; ++i) {
      lo = t[i] < lo ? t[i] : lo;
      hi = t[i] > hi ? t[i] : hi;
    }
    low = lo, high = hi;
    any = any || n > 0;
  }
};

// One step record: its step number places it; nodes 1..n of the stage follow its age.
// False when the file ends before its step number: a run stopped part-way ends there.
bool ReadStepRecord(platform::StreamReader& in, PictureData& d, int n, Extremes& seen) {
  int16 step = 0;
  if (!detail::ReadRecordStart({}, [&] { step = in.ReadInt16(); })) return false;
  CheckCount(step, 0, d.StepCount, "ステップ番号");
  d.ResultTime(step) = in.ReadDouble();
  float* row = d.NodeTemperature.Row(step);
  for (int j = 1; j <= n;) {
    std::size_t got = 0;
    const double* values = in.ReadRun(static_cast<std::size_t>(n - j + 1), got);
    seen.AddAll(values, got);
    for (std::size_t i = 0; i < got; ++i) row[j + static_cast<int>(i)] = static_cast<float>(values[i]);
    j += static_cast<int>(got);
  }
  ++d.StepsRead;
  return true;
}

template <class F>
bool RunResultReader(const std::string& file, F&& load) {
  return workflow::RunWithFileErrorHandler([&] {
    platform::StreamReader in(file);
    const platform::BusyCursor busy;
    load(in);
  });
}

}  // namespace

void LoadTemperatureHistory(platform::StreamReader& in, PictureData& d) {
  const char* part = "見出し";
  Extremes seen;
  d.TemperaturesLoaded = false;
  d.PartialResults = false;
  d.StepsRead = 0;
  bool stopped = false;
  try {
    detail::ReadInFile(in, part, [&] {
      const int16 lifts = in.ReadInt16();
      CheckCount(lifts, 0, kMaxPictureLifts, "リフト数");
      const int16 steps = in.ReadInt16();
      CheckCount(steps, 0, kMaxPictureSteps, "最終ステップ番号");
      Array2<int16> table(lifts + 1, 3);
      for (int i = 1; i <= lifts; ++i) {
        const int16 first = in.ReadInt16();
        const int16 nodes = in.ReadInt16();
        const int16 elements = in.ReadInt16();
        CheckCount(first, 0, steps, "リフトの最初のステップ");
        CheckCount(nodes, 0, kMaxPictureNodes, "節点数");
        CheckCount(elements, 0, kMaxPictureElements, "要素数");
        table(i, 1) = first;
        table(i, 2) = nodes;
        table(i, 3) = elements;
      }
      table(lifts + 1, 1) = steps;
      // Every record must fit the table sized by the last stage.
      const int16 lastNodes = table(lifts, 2);
      for (int i = 1; i <= lifts; ++i) CheckCount(table(i, 2), 0, lastNodes, "節点数（最後の段階より多い）");

      d.LiftCount = lifts;
      d.StepCount = steps;
      d.LiftStageTable = std::move(table);
      d.NodeTemperature.ReDim(lastNodes, steps);
      d.ResultTime.ReDim(steps);

      part = "ステップの記録";
      for (int i = 1; i <= lifts; ++i) {
        const int records = d.LiftStageTable(i + 1, 1) - d.LiftStageTable(i, 1);
        for (int r = 1; r <= records; ++r)
          if (!ReadStepRecord(in, d, d.LiftStageTable(i, 2), seen)) {
            stopped = true;
            return;
          }
      }
      part = "最後のステップの記録";
      stopped = !ReadStepRecord(in, d, lastNodes, seen);
    });
  } catch (const platform::PlatformError&) {
    // The picture shows what was read, coloured over the values read.
    if (seen.any) {
      const ColourRange r = TemperatureRange(seen.low, seen.high);
      d.TempRangeBottom = r.bottom;
      d.TempRangeTop = r.top;
    }
    throw;
  }
  // The range of a history that stops early is taken as after a failure: from the values
  // read.
  if (!stopped || seen.any) {
    const ColourRange r = TemperatureRange(seen.low, seen.high);
    d.TempRangeBottom = r.bottom;
    d.TempRangeTop = r.top;
  }
  d.PartialResults = stopped;
  d.TemperaturesLoaded = true;
}

bool ReadTemperatureHistory(const std::string& basePath, PictureData& data) {
  data.BasePath = basePath;
  return RunResultReader(basePath + ".tmp", [&](platform::StreamReader& in) { LoadTemperatureHistory(in, data); });
}

void LoadMaxTemp(platform::StreamReader& in, PictureData& d) {
  const char* part = "見出し";
  Extremes seen;
  d.MaxTempLoaded = false;
  try {
    detail::ReadInFile(in, part, [&] {
      const int16 nodes = in.ReadInt16();
      const int16 elements = in.ReadInt16();
      CheckCount(nodes, 0, kMaxPictureNodes, "節点数");
      CheckCount(elements, 0, kMaxPictureElements, "要素数");
      d.ResultNodeCount = nodes;
      d.ResultElementCount = elements;
      d.NodeMaxTemperature.ReDim(nodes, 2);
      part = "節点の記録";
      for (int i = 1; i <= nodes; ++i) {
        in.Skip();
        const double t = in.ReadDouble();
        d.NodeMaxTemperature(i, 1) = t;
        d.NodeMaxTemperature(i, 2) = in.ReadDouble();
        seen.Add(t);
      }
    });
  } catch (const platform::PlatformError&) {
    if (seen.any) {
      const ColourRange r = MaxTemperatureRange(seen.low, seen.high);
      d.MaxTempRangeBottom = r.bottom;
      d.MaxTempRangeTop = r.top;
    }
    throw;
  }
  const ColourRange r = MaxTemperatureRange(seen.low, seen.high);
  d.MaxTempRangeBottom = r.bottom;
  d.MaxTempRangeTop = r.top;
  d.MaxTempLoaded = true;
}

bool HeatRunStoppedBeforeItsMaxima(const PictureData& d) {
  if (!d.TemperaturesLoaded || !d.PartialResults) return false;
  // The run writes the maxima at the end of each lift and the next lift's first record
  // after them: a history without that record has none.
  if (d.LiftCount < 2) return true;
  return d.StepsRead <= d.LiftStageTable(2, 1) - d.LiftStageTable(1, 1);
}

bool ReadMaxTemp(const std::string& basePath, PictureData& data) {
  data.BasePath = basePath;
  const bool noMaximaYet = HeatRunStoppedBeforeItsMaxima(data);
  bool read = false;
  const bool ok = workflow::RunWithFileErrorHandler([&] {
    std::optional<platform::StreamReader> in;
    try {
      in.emplace(basePath + ".mtp");
    } catch (const platform::PlatformError& e) {
      // Not missing: the run never made it.
      if (e.number() == platform::kErrFileNotFound && noMaximaYet) return;
      throw;
    }
    const platform::BusyCursor busy;
    LoadMaxTemp(*in, data);
    read = true;
  });
  return ok && read;
}

}  // namespace pictures
