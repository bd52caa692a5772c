#include "pictures/stress_results.h"

#include <algorithm>
#include <cmath>

#include "pictures/reader_support.h"
#include "platform/stream_reader.h"
#include "platform/ui.h"
#include "workflow/project_prompt.h"

namespace pictures {

using detail::CheckCount;

ColourRange RegionStressRange(double low, double high) {
  ColourRange r;
  r.bottom = std::floor(low / 10) * 10;
  r.top = (std::floor(high / 10) + 1) * 10;
  if (low <= 0) r.bottom = 0;
  if (high < 10) r.top = std::floor(high + 1);
  return r;
}

namespace {

// The lowest and highest value that entered a range, from the points the range rules
// start at.
struct Extremes {
  double low = 100.0;
  double high = -100.0;
  bool any = false;
  void AddAll(const float* v, int n) {
    double lo = low, hi = high;
    for (int i = 0; i < n; ++i) {
      const double x = v[i];
      lo = x < lo ? x : lo;
      hi = x > hi ? x : hi;
    }
    low = lo, high = hi;
    any = any || n > 0;
  }
};

void SetRange(PictureData& d, const Extremes& seen) {
  const ColourRange r = RegionStressRange(seen.low, seen.high);
  d.StressRangeBottom = r.bottom;
  d.StressRangeTop = r.top;
}

// Reads n values into row[1..n], multiplied by `factor`.
void ReadRow(platform::StreamReader& in, float* row, int n, double factor = 1.0) {
  for (int j = 1; j <= n;) {
    std::size_t got = 0;
    const double* values = in.ReadRun(static_cast<std::size_t>(n - j + 1), got);
    float* out = row + j;
    if (factor == 1.0)
      for (std::size_t i = 0; i < got; ++i) out[i] = static_cast<float>(values[i]);
    else
      for (std::size_t i = 0; i < got; ++i) out[i] = static_cast<float>(values[i] * factor);
    j += static_cast<int>(got);
  }
}

// The tables of the region results for the counts of the mesh head: stresses 0, crack
// indices 20.0 at nodes 1..NodeCount of every step.
void AllocateRegionResults(PictureData& d) {
  d.ResultNodeCount = d.NodeCount;
  d.StressHistory.ReDim(d.NodeCount, d.StepCount);
  d.CrackIndexHistory.ReDim(d.NodeCount, d.StepCount);
  d.ResultTime.ReDim(d.StepCount);
  for (int s = 0; s <= d.StepCount; ++s) std::fill_n(d.CrackIndexHistory.Row(s) + 1, d.NodeCount, 20.0f);
  d.ReplacedRowMaxStress.ReDim(d.NodeCount, 3);
  d.ReplacedRowMinCrackIndex.ReDim(d.NodeCount, 3);
  for (int n = 1; n <= d.NodeCount; ++n) d.ReplacedRowMinCrackIndex(n, 1) = 20.0;
  d.ReplacedRows = 0;
  d.ResultLastStep = 0;
  d.PartialResults = false;
}

void ClearRegionResults(PictureData& d) {
  d.StressLoaded = false;
  d.PartialResults = false;
  d.ResultsRefused = false;
  d.StressHistory.Erase();
  d.CrackIndexHistory.Erase();
  d.ResultTime.Erase();
  d.ReplacedRowMaxStress.Erase();
  d.ReplacedRowMinCrackIndex.Erase();
  d.ReplacedRows = 0;
  d.ResultLastStep = 0;
}

// Keeps what a crack row is about to replace: per node the largest stress above 0 and the
// smallest crack index above 0 (below the one kept), with the row's age and step. Rows come
// in step order, so on equal values the earlier row stays.
void KeepReplacedRow(PictureData& d, int step, int nodes) {
  const float* stress = d.StressHistory.Row(step);
  const float* index = d.CrackIndexHistory.Row(step);
  const double age = d.ResultTime(step);
  for (int n = 1; n <= nodes; ++n) {
    if (stress[n] > d.ReplacedRowMaxStress(n, 1)) {
      d.ReplacedRowMaxStress(n, 1) = stress[n];
      d.ReplacedRowMaxStress(n, 2) = age;
      d.ReplacedRowMaxStress(n, 3) = step;
    }
    if (index[n] > 0 && index[n] < d.ReplacedRowMinCrackIndex(n, 1)) {
      d.ReplacedRowMinCrackIndex(n, 1) = index[n];
      d.ReplacedRowMinCrackIndex(n, 2) = age;
      d.ReplacedRowMinCrackIndex(n, 3) = step;
    }
  }
  ++d.ReplacedRows;
}

// One CP record of `nodes` values from each file into the step's rows; compression (a
// negative crack index) is stored as 20.0. `at` follows the file being read, so that a
// failure names it.
void ReadCPRow(platform::StreamReader& stress, platform::StreamReader& crack, platform::StreamReader*& at,
               PictureData& d, int step, int nodes, Extremes& seen) {
  float* s = d.StressHistory.Row(step);
  float* c = d.CrackIndexHistory.Row(step);
  at = &stress;
  ReadRow(stress, s, nodes);
  at = &crack;
  ReadRow(crack, c, nodes);
  for (int n = 1; n <= nodes; ++n)
    if (c[n] < 0) c[n] = 20.0f;
  seen.AddAll(s + 1, nodes);
}

// The CP run's last lift stage holds every element of its region, and ".nnn" has a line
// per lift. Counts of another region mean the region mesh has been rewritten since the
// run (the surface method's mesh item writes the whole section): its results would be
// drawn on nodes they do not belong to.
void CheckCPResultsFitTheMesh(platform::StreamReader& nnn, PictureData& d) {
  bool moreLifts = false;
  try {
    (void)nnn.ReadDouble();
    moreLifts = true;
  } catch (const platform::PlatformError&) {
    // the end of the file, as the run writes it
  }
  const int lastElements = d.LiftCount > 0 ? d.RegionLiftStageTable(d.LiftCount, 3) : 0;
  if (!moreLifts && lastElements == d.ElementCount) return;
  d.ResultsRefused = true;
  platform::Raise(platform::kErrSubscript,
                  "ＣＰ法の結果 " + nnn.path() + " は、解析領域 " + d.BasePath + ".cm（" + std::to_string(d.LiftCount) +
                      " リフト、" + std::to_string(d.ElementCount) +
                      " 要素）と合いません。\r解析領域が作り直されています。ＣＰ法の解析をやり直してください。");
}

template <class F>
bool RunResultReader(F&& steps) {
  return workflow::RunWithFileErrorHandler([&] { steps(); });
}

}  // namespace

void LoadRegionMeshHeader(platform::StreamReader& in, PictureData& d) {
  const char* part = "見出し";
  detail::ReadInFile(in, part, [&] {
    const int16 lifts = in.ReadInt16();
    CheckCount(lifts, 1, kMaxPictureLifts, "リフト数");
    const int16 steps = in.ReadInt16();
    CheckCount(steps, 0, kMaxPictureSteps, "ステップ数");
    Array2<int16> table(lifts, 3);
    long total = 0;
    for (int i = 1; i <= lifts; ++i) {
      table(i, 1) = in.ReadInt16();
      CheckCount(table(i, 1), 0, steps, "リフトのステップ数");
      total += table(i, 1);
    }
    CheckCount(total, 0, steps, "リフトのステップ数の合計");
    const int16 nodes = in.ReadInt16();
    CheckCount(nodes, 0, kMaxPictureNodes, "節点数");
    const int16 elements = in.ReadInt16();
    CheckCount(elements, 0, kMaxPictureElements, "要素数");
    d.LiftCount = lifts;
    d.StepCount = steps;
    d.NodeCount = nodes;
    d.ElementCount = elements;
    d.RegionLiftStageTable = std::move(table);
  });
}

void RegionLiftColumnsFromMesh(PictureData& d) {
  const int elements = std::min<int>(d.ElementCount, std::min(d.ElementLiftNo.UBound(), d.ElementNodes.UBound1()));
  const int corners = std::min(4, d.ElementNodes.UBound2());
  for (int i = 1; i <= d.LiftCount; ++i) {
    int nodeTop = 0, elementTop = 0;
    for (int e = 1; e <= elements; ++e) {
      if (d.ElementLiftNo(e) > i) continue;
      elementTop = std::max(elementTop, e);
      for (int k = 1; k <= corners; ++k) nodeTop = std::max<int>(nodeTop, d.ElementNodes(e, k));
    }
    // A node number beyond the head's count names no node of the results.
    d.RegionLiftStageTable(i, 2) = static_cast<int16>(std::min<int>(nodeTop, d.NodeCount));
    d.RegionLiftStageTable(i, 3) = static_cast<int16>(elementTop);
  }
}

void LoadCPMStress(platform::StreamReader& nnn, platform::StreamReader& stress, platform::StreamReader& crack,
                   PictureData& d) {
  d.StressLoaded = false;
  AllocateRegionResults(d);
  const char* part = "リフトの節点数と要素数";
  detail::ReadInFile(nnn, part, [&] {
    for (int i = 1; i <= d.LiftCount; ++i) {
      const int16 nodes = nnn.ReadInt16();
      CheckCount(nodes, 0, d.NodeCount, "節点数");
      const int16 elements = nnn.ReadInt16();
      CheckCount(elements, 0, d.ElementCount, "要素数");
      d.RegionLiftStageTable(i, 2) = nodes;
      d.RegionLiftStageTable(i, 3) = elements;
    }
  });
  CheckCPResultsFitTheMesh(nnn, d);

  Extremes seen;
  // Which file a failure is in: its values are read alternately.
  platform::StreamReader* at = &stress;
  part = "ステップの記録";
  auto read = [&](auto&& steps) {
    try {
      steps();
    } catch (const platform::PlatformError& e) {
      if (seen.any) SetRange(d, seen);
      detail::RaiseInFile(e, *at, part);
    }
  };
  bool stopped = false;
  read([&] {
    int s = 0, last = 0, lastNodes = 0;
    double lastAge = 0;
    // The age that opens a record in the stress file; false when both files end there, as
    // a run stopped part-way (at a crack it cannot compute, say) leaves them.
    auto readRecordStart = [&](double& a) {
      at = &stress;
      stopped = !detail::ReadRecordStart({&crack}, [&] { a = stress.ReadDouble(); });
      return !stopped;
    };
    // The age of a record from both files (the second one stays); 1 when it repeats the age
    // of the step before, so that the record is that step's state after a crack; -1 when
    // the files have ended.
    auto readAges = [&](double& age) {
      double a = 0;
      if (!readRecordStart(a)) return -1;
      at = &crack;
      age = crack.ReadDouble();
      return last > 0 && a == lastAge ? 1 : 0;
    };
    auto replace = [&](double age) {
      KeepReplacedRow(d, last, lastNodes);
      d.ResultTime(last) = age;
      ReadCPRow(stress, crack, at, d, last, lastNodes, seen);
    };
    for (int i = 1; i <= d.LiftCount; ++i) {
      const int nodes = d.RegionLiftStageTable(i, 2);
      for (int k = 1; k <= d.RegionLiftStageTable(i, 1); ++k) {
        if (++s == 1) continue;  // step 1 has no record
        double age = 0;
        int repeats = 0;
        while ((repeats = readAges(age)) == 1) replace(age);
        if (repeats < 0) return;
        d.ResultTime(s) = age;
        ReadCPRow(stress, crack, at, d, s, nodes, seen);
        last = s, lastNodes = nodes, lastAge = d.ResultTime(s);
        d.ResultLastStep = s;
      }
    }
    // The run writes a row for every step of the region but its first, StepCount − 1 rows,
    // one more than the lifts' steps add up to (those count the steps after the first): the
    // rows beyond belong to the last lift. Files that end before them end there.
    const int finalNodes = d.LiftCount > 0 ? d.RegionLiftStageTable(d.LiftCount, 2) : 0;
    while (d.LiftCount > 0 && s >= 1 && s < d.StepCount) {
      double a = 0;
      if (!readRecordStart(a)) return;
      at = &crack;
      double age = crack.ReadDouble();
      if (last > 0 && a == lastAge) {
        replace(age);
        continue;
      }
      d.ResultTime(++s) = age;
      ReadCPRow(stress, crack, at, d, s, finalNodes, seen);
      last = s, lastNodes = finalNodes, lastAge = d.ResultTime(s);
      d.ResultLastStep = s;
    }
    // The last step's row after a crack, when the run cracked at its last step.
    part = "最後のステップの後";
    while (last > 0) {
      double a = 0;
      try {
        a = stress.ReadDouble();
      } catch (const platform::PlatformError&) {
        break;  // the end of the file, or what follows the records, which is not read
      }
      if (a != lastAge) break;
      at = &crack;
      const double age = crack.ReadDouble();
      replace(age);
    }
  });
  // The range of a set that stops early is taken as after a failure: from the values read.
  if (!stopped || seen.any) SetRange(d, seen);
  d.PartialResults = stopped;
  d.StressLoaded = true;
}

bool ReadCPMStress(const std::string& basePath, PictureData& d) {
  d.BasePath = basePath;
  return RunResultReader([&] {
    ClearRegionResults(d);
    {
      platform::StreamReader cm(basePath + ".cm");
      LoadRegionMeshHeader(cm, d);
    }
    platform::StreamReader stress(basePath + ".pst");
    platform::StreamReader crack(basePath + ".pci");
    const platform::BusyCursor busy;
    platform::StreamReader nnn(basePath + ".nnn");
    LoadCPMStress(nnn, stress, crack, d);
  });
}

void LoadHyCPPost(platform::StreamReader& in, int16_t itype, PictureData& d) {
  d.StressLoaded = false;
  AllocateRegionResults(d);
  in.SetLenientNumbers(true);
  const double factor = itype == 0 ? 1.0 : 2.0;
  int total = 0;
  for (int i = 1; i <= d.LiftCount; ++i) total += d.RegionLiftStageTable(i, 1);
  Extremes seen;
  const char* part = "ステップの記録";
  try {
    detail::ReadInFile(in, part, [&] {
      int s = 0;
      for (int i = 1; i <= d.LiftCount; ++i) {
        const int present = d.RegionLiftStageTable(i, 2);
        for (int k = 1; k <= d.RegionLiftStageTable(i, 1); ++k) {
          ++s;
          double age = 0;
          try {
            age = in.ReadDouble();
          } catch (const platform::PlatformError& e) {
            // The external program writes one record fewer than the mesh has steps.
            if (s == total && e.number() == platform::kErrPastEndOfFile) return;
            throw;
          }
          d.ResultTime(s) = age;
          float* row = d.StressHistory.Row(s);
          ReadRow(in, row, d.NodeCount, factor);
          seen.AddAll(row + 1, std::min<int>(present, d.NodeCount));
          d.ResultLastStep = s;
        }
      }
    });
  } catch (const platform::PlatformError&) {
    if (seen.any) SetRange(d, seen);
    throw;
  }
  SetRange(d, seen);
  d.StressLoaded = true;
}

bool ReadHyCPPost(const std::string& basePath, int16_t itype, PictureData& d) {
  d.BasePath = basePath;
  return RunResultReader([&] {
    ClearRegionResults(d);
    {
      platform::StreamReader cm(basePath + ".cm");
      LoadRegionMeshHeader(cm, d);
    }
    platform::StreamReader in(basePath + (itype == 0 ? ".scs" : ".dis"));
    const platform::BusyCursor busy;
    RegionLiftColumnsFromMesh(d);
    LoadHyCPPost(in, itype, d);
  });
}

void LoadSurfaceCrackIndex(platform::StreamReader& inp, platform::StreamReader& tmp, platform::StreamReader& dat,
                           platform::StreamReader& hci, PictureData& d) {
  d.SurfaceLoaded = false;
  d.ResultLastStep = 0;
  const char* part = "見出し";
  detail::ReadInFile(inp, part, [&] {
    inp.Skip(2);
    d.BarCount = inp.ReadInt16();
  });
  int records = 0;
  detail::ReadInFile(tmp, part, [&] {
    tmp.Skip();
    const int16 steps = tmp.ReadInt16();
    CheckCount(steps, 0, kMaxPictureSteps, "ステップ数");
    records = steps > 0 ? steps - 1 : 0;
  });
  int points = 0;
  detail::ReadInFile(dat, part, [&] {
    dat.Skip();
    (void)dat.ReadInt16();
    const int16 elements = dat.ReadInt16();
    CheckCount(elements, 0, kMaxPictureElements, "第１段階の要素数");
    points = elements;
  });
  d.StepCount = static_cast<int16>(records);
  d.SurfacePointCount = static_cast<int16>(points);
  d.CrackIndexHistory.ReDim(points, records + 2);
  hci.SetLenientNumbers(true);
  part = "ステップの記録";
  detail::ReadInFile(hci, part, [&] {
    for (int s = 1; s <= records; ++s) {
      hci.Skip();
      ReadRow(hci, d.CrackIndexHistory.Row(s), points);
      d.ResultLastStep = s;
    }
  });
  d.SurfaceLoaded = true;
}

bool ReadSurfaceCrackIndex(const std::string& basePath, PictureData& d) {
  d.BasePath = basePath;
  return RunResultReader([&] {
    d.SurfaceLoaded = false;
    d.CrackIndexHistory.Erase();
    platform::StreamReader inp(basePath + ".inp");
    platform::StreamReader tmp(basePath + ".tmp");
    platform::StreamReader dat(basePath + ".dat");
    platform::StreamReader hci(basePath + ".hci");
    LoadSurfaceCrackIndex(inp, tmp, dat, hci, d);
  });
}

}  // namespace pictures
