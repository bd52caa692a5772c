#include "pictures/max_stress.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "pictures/reader_support.h"
#include "pictures/stress_results.h"
#include "platform/stream_reader.h"
#include "platform/ui.h"
#include "workflow/project_prompt.h"

namespace pictures {

using detail::CheckCount;

ColourRange MaxStressCRange(double low, double high) {
  ColourRange r;
  r.bottom = low <= 0 ? 0.0 : std::floor(low / 10) * 10;
  r.top = high < 10 ? std::floor(high + 1) : (std::floor(high / 10) + 1) * 10;
  return r;
}

void LoadMaxStressF(platform::StreamReader& in, PictureData& d) {
  const char* part = "見出し";
  double top = 0.0, bottom = 100.0;
  bool any = false;
  auto setRange = [&] {
    const ColourRange r = MaxTemperatureRange(bottom, top);
    d.MaxStressRangeBottom = r.bottom;
    d.MaxStressRangeTop = r.top;
  };
  d.MaxStressLoaded = false;
  try {
    detail::ReadInFile(in, part, [&] {
      const int16 nodes = in.ReadInt16();
      CheckCount(nodes, 0, kMaxPictureNodes, "節点数");
      const int16 elements = in.ReadInt16();
      CheckCount(elements, 0, kMaxPictureElements, "要素数");
      d.ResultNodeCount = nodes;
      d.ResultElementCount = elements;
      d.NodeMaxStress.ReDim(nodes, 2);
      d.NodeMinCrackIndex.ReDim(nodes, 2);
      part = "節点の記録";
      double record[5];
      for (int i = 1; i <= nodes; ++i) {
        for (std::size_t k = 0; k < 5;) k += in.ReadSome(record + k, 5 - k);
        d.NodeMaxStress(i, 1) = record[1];
        d.NodeMaxStress(i, 2) = record[2];
        d.NodeMinCrackIndex(i, 1) = record[3];
        d.NodeMinCrackIndex(i, 2) = record[4];
        if (record[1] > top) top = record[1];
        if (record[1] < bottom) bottom = record[1];
        any = true;
      }
    });
  } catch (const platform::PlatformError&) {
    if (any) setRange();
    throw;
  }
  setRange();
  d.MaxStressLoaded = true;
}

bool ReadMaxStressF(const std::string& basePath, PictureData& d) {
  d.BasePath = basePath;
  return workflow::RunWithFileErrorHandler([&] {
    platform::StreamReader in(basePath + ".fmx");
    const platform::BusyCursor busy;
    LoadMaxStressF(in, d);
  });
}

void DeriveMaxStressC(PictureData& d) {
  d.MaxStressLoaded = false;
  const int nodes = d.NodeCount;
  d.NodeMaxStress.ReDim(nodes, 2);
  d.NodeMinCrackIndex.ReDim(nodes, 2);
  // Per node: the running extremes, scanned step by step (a step's values lie together);
  // strict comparisons in step order keep the earlier step on equal values.
  std::vector<double> maxValue(nodes + 1, 0.0), maxAge(nodes + 1, 0.0);
  std::vector<double> minValue(nodes + 1, 20.0), minAge(nodes + 1, 0.0);
  const int haveNodes = std::min(nodes, d.StressHistory.UBound1());
  const int haveIndexNodes = std::min(nodes, d.CrackIndexHistory.UBound1());
  const int lastStep = std::min({static_cast<int>(d.StepCount), d.ResultLastStep, d.StressHistory.UBound2(),
                                 d.CrackIndexHistory.UBound2(), d.ResultTime.UBound()});

  // The rows a crack replaced come just before the row that replaced them.
  struct Replaced {
    int step, node;
    double value, age;
  };
  std::vector<Replaced> stressRows, indexRows;
  auto collect = [&](const Array2<double>& t, std::vector<Replaced>& out) {
    for (int n = 1; n <= std::min(nodes, t.UBound1()); ++n)
      if (t(n, 3) > 0) out.push_back({static_cast<int>(t(n, 3)), n, t(n, 1), t(n, 2)});
    std::stable_sort(out.begin(), out.end(), [](const Replaced& a, const Replaced& b) { return a.step < b.step; });
  };
  collect(d.ReplacedRowMaxStress, stressRows);
  collect(d.ReplacedRowMinCrackIndex, indexRows);
  auto sr = stressRows.begin(), ir = indexRows.begin();

  for (int s = 1; s <= lastStep; ++s) {
    const double age = d.ResultTime(s);
    for (; sr != stressRows.end() && sr->step <= s; ++sr)
      if (sr->value > maxValue[sr->node]) maxValue[sr->node] = sr->value, maxAge[sr->node] = sr->age;
    for (; ir != indexRows.end() && ir->step <= s; ++ir)
      if (ir->value > 0 && ir->value < minValue[ir->node]) minValue[ir->node] = ir->value, minAge[ir->node] = ir->age;
    const float* stress = d.StressHistory.Row(s);
    for (int n = 1; n <= haveNodes; ++n)
      if (stress[n] > maxValue[n]) maxValue[n] = stress[n], maxAge[n] = age;
    const float* index = d.CrackIndexHistory.Row(s);
    for (int n = 1; n <= haveIndexNodes; ++n)
      if (index[n] > 0 && index[n] < minValue[n]) minValue[n] = index[n], minAge[n] = age;
  }
  for (int n = 1; n <= nodes; ++n) {
    d.NodeMaxStress(n, 1) = maxValue[n];
    d.NodeMaxStress(n, 2) = maxAge[n];
    d.NodeMinCrackIndex(n, 1) = minValue[n];
    d.NodeMinCrackIndex(n, 2) = minAge[n];
  }
  d.ResultNodeCount = static_cast<int16>(nodes);
  d.ResultElementCount = d.LiftCount >= 1 ? d.RegionLiftStageTable(d.LiftCount, 3) : 0;
  double top = 0.0, bottom = 100.0;
  for (int n = 1; n <= nodes; ++n) {
    if (maxValue[n] > top) top = maxValue[n];
    if (maxValue[n] < bottom) bottom = maxValue[n];
  }
  const ColourRange r = MaxStressCRange(bottom, top);
  d.MaxStressRangeBottom = r.bottom;
  d.MaxStressRangeTop = r.top;
  d.MaxStressLoaded = true;
}

bool ReadMaxStressC(const std::string& basePath, PictureData& d) {
  d.BasePath = basePath;
  bool derived = false;
  const bool ok = workflow::RunWithFileErrorHandler([&] {
    d.MaxStressLoaded = false;
    {
      platform::StreamReader cm(basePath + ".cm");
      const platform::BusyCursor busy;
      LoadRegionMeshHeader(cm, d);
    }
    RegionLiftColumnsFromMesh(d);
    // Without histories (their reader failed) there is nothing to take maxima from; the
    // reader has reported why.
    if (!d.StressHistory.Allocated() || !d.CrackIndexHistory.Allocated()) return;
    DeriveMaxStressC(d);
    derived = true;
  });
  return ok && derived;
}

}  // namespace pictures
