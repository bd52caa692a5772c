// The five readers of the time-history graph. Every count read from a file is checked
// against the capacities before anything is sized from it, every index that comes from a
// file is checked, and a failure names the file, the line and what was being read.
#include <algorithm>
#include <string>
#include <vector>

#include "histories/history_data.h"
#include "pictures/reader_support.h"
#include "platform/errors.h"
#include "platform/numtext.h"
#include "platform/stream_reader.h"
#include "platform/textfile.h"
#include "platform/ui.h"

namespace histories {

namespace {

using pictures::detail::CheckCount;
using platform::PlatformError;
using platform::StreamReader;

// The largest node, element and computational-node number the FEM files can carry (five
// columns).
constexpr int kMaxFEMNumber = 9999;

// Runs the reading steps of one file; a failure gets the file, its line and `part` (as it
// stands when the failure comes).
template <class F>
auto In(StreamReader& in, const char* const& part, F&& steps) -> decltype(steps()) {
  try {
    return steps();
  } catch (const PlatformError& e) {
    pictures::detail::RaiseInFile(e, in, part);
  }
}

// The same for a small file read whole (it has no line count).
template <class F>
void InText(const std::string& path, const char* part, F&& steps) {
  try {
    steps();
  } catch (const PlatformError& e) {
    if (e.number() == platform::kErrFileNotFound) throw;
    const std::string what = e.description().empty() ? platform::ErrorDescription(e.number()) : e.description();
    platform::Raise(e.number(), what + "\r" + path + "（" + part + "）");
  }
}

// n values into out[0..n), each multiplied by scale.
void ReadValues(StreamReader& in, float* out, int n, float scale = 1.0f) {
  for (int j = 0; j < n;) {
    std::size_t got = 0;
    const double* v = in.ReadRun(static_cast<std::size_t>(n - j), got);
    for (std::size_t i = 0; i < got; ++i) out[j + static_cast<int>(i)] = static_cast<float>(v[i]) * scale;
    j += static_cast<int>(got);
  }
}

// Values of points 1..n of one step into row `step` of the table.
void ReadRow(StreamReader& in, NodeStepTable<float>& table, int step, int n, float scale = 1.0f) {
  if (n <= 0) return;
  if (n > table.UBound1()) platform::Raise(platform::kErrSubscript);
  ReadValues(in, table.Row(step) + 1, n, scale);
}

// Reads the value that starts a record; false when only blanks and line ends are left,
// which ends the file as its last line end does.
bool ReadRecordStart(StreamReader& in, double& value) {
  if (in.Eof()) return false;
  try {
    value = in.ReadDouble();
  } catch (const PlatformError& e) {
    if (e.number() == platform::kErrPastEndOfFile) return false;
    throw;
  }
  return true;
}

void Start(HistoryData& d, const std::string& basePath, HistoryReader reader) {
  d = HistoryData{};
  d.BasePath = basePath;
  d.LoadedReader = reader;
}

}  // namespace

// ---------------------------------------------------------------- temperature (".tmp")

void ReadTemperatureData(const std::string& basePath, HistoryData& d) {
  Start(d, basePath, HistoryReader::Temperature);
  d.HistoryLiftTable.ReDim(kMaxHistoryLifts + 1, 3);
  StreamReader in(basePath + ".tmp");
  const platform::BusyCursor busy;
  const char* part = "見出し";
  In(in, part, [&] {
    const int16 lifts = in.ReadInt16();
    CheckCount(lifts, 0, kMaxHistoryLifts, "リフト数");
    const int16 steps = in.ReadInt16();
    CheckCount(steps, 0, kMaxHistorySteps, "最終ステップ番号");
    Array2<int16>& table = d.HistoryLiftTable;
    for (int i = 1; i <= lifts; ++i) {
      const int16 first = in.ReadInt16();
      const int16 nodes = in.ReadInt16();
      const int16 elements = in.ReadInt16();
      // The lifts start in step order, so that the records run from step 0 to the last.
      CheckCount(first, table(i - 1, kLiftFirstStep), steps, "リフトの最初のステップ");
      CheckCount(nodes, 0, kMaxHistoryPoints, "節点数");
      CheckCount(elements, 0, kMaxHistoryPoints, "要素数");
      table(i, kLiftFirstStep) = first;
      table(i, kLiftNodeCount) = nodes;
      table(i, kLiftElementCount) = elements;
    }
    table(lifts + 1, kLiftFirstStep) = steps;
    const int16 lastNodes = table(lifts, kLiftNodeCount);
    for (int i = 1; i <= lifts; ++i) CheckCount(table(i, kLiftNodeCount), 0, lastNodes, "節点数（最後の段階より多い）");

    d.LiftCount = lifts;
    d.StepCount = steps;
    d.PointCount = lastNodes;
    d.NodeTemperature.ReDim(lastNodes, steps);
    d.ResultTime.ReDim(steps);

    // Records of stage w run from the first step of lift w to the step before lift w + 1;
    // stage 0 (before lift 1) has no temperatures. The last record has every node. A file
    // that ends at the start of a record is the history of a run stopped part-way: it
    // holds steps 0.. in order, as many as it has records.
    int read = 0;
    auto record = [&](int nodes) {
      int16 step = 0;
      if (!pictures::detail::ReadRecordStart({}, [&] { step = in.ReadInt16(); })) {
        d.PartialResults = true;
        d.StepCount = static_cast<int16>(std::max(read - 1, 0));
        return false;
      }
      CheckCount(step, 0, d.StepCount, "ステップ番号");
      d.ResultTime(step) = in.ReadDouble();
      ReadRow(in, d.NodeTemperature, step, nodes);
      ++read;
      return true;
    };
    part = "ステップの記録";
    for (int w = 0; w <= lifts; ++w) {
      const int records = table(w + 1, kLiftFirstStep) - table(w, kLiftFirstStep);
      for (int r = 1; r <= records; ++r)
        if (!record(table(w, kLiftNodeCount))) return;
    }
    part = "最後のステップの記録";
    record(lastNodes);
  });
  d.Complete = true;
}

// ---------------------------------------------------------------- FEM crack-width run

void ReadFEMStressData(const std::string& basePath, HistoryData& d) {
  Start(d, basePath, HistoryReader::FEMStress);
  const platform::BusyCursor busy;

  const std::string cns = basePath + ".cns";
  {
    platform::TextReader in(cns);
    InText(cns, "見出し", [&] {
      int16* const fields[12] = {&d.SectionCount,       &d.LowerLayerCount,       &d.NewLayerCount,
                                 &d.HalfWidthDivisions, &d.CrackStepCount,        &d.RebarRowCount,
                                 &d.CrackNodeCount,     &d.CrackElementCount,     &d.CrackWidthRecordCount,
                                 &d.RockLayerCount,     &d.OldConcreteLayerCount, &d.ComputationalNodeCount};
      static const char* const names[12] = {"断面数",
                                            "下層の分割数",
                                            "新コンクリートの分割数",
                                            "半幅の分割数",
                                            "ステップ数",
                                            "鉄筋の段数",
                                            "節点数",
                                            "要素数",
                                            "ひび割れ幅の記録数",
                                            "岩盤の分割数",
                                            "旧コンクリートの分割数",
                                            "計算節点数"};
      for (int k = 0; k < 12; ++k) {
        *fields[k] = in.ReadInt16();
        CheckCount(*fields[k], 0, k == 4 ? kMaxHistorySteps : kMaxFEMNumber, names[k]);
      }
      CheckCount(d.SectionCount, 1, kMaxFEMNumber, "断面数");
      CheckCount(d.CrackElementCount, 1, kMaxFEMNumber, "要素数");
      // The mesh's node counts follow from its divisions; a header that disagrees with
      // itself is not the one the run wrote.
      const long long nodes = (static_cast<long long>(d.LowerLayerCount) + d.NewLayerCount + 3) *
                              (static_cast<long long>(d.SectionCount) * d.HalfWidthDivisions + 1);
      CheckCount(d.CrackNodeCount, nodes, nodes, "節点数（分割数と合わない）");
      const long long split = static_cast<long long>(d.SectionCount) * (d.NewLayerCount + 2);
      CheckCount(d.ComputationalNodeCount, nodes + split, nodes + split, "計算節点数（節点数と合わない）");
      d.RebarRows.ReDim(d.RebarRowCount);
      for (int k = 1; k <= d.RebarRowCount; ++k) d.RebarRows(k) = in.ReadSingle();
    });
  }
  d.DisplacementNodeCount = d.ComputationalNodeCount;
  const int elements = d.CrackElementCount;
  // The run writes one line per crack-line node at every step: the nodes split in two.
  const int widthLines = d.ComputationalNodeCount - d.CrackNodeCount;

  StreamReader stresses(basePath + "1.WJ2");
  StreamReader ages(basePath + ".ti");
  StreamReader strengths(basePath + ".ten");
  StreamReader widths(basePath + "2.WJ2");

  // The steps the run wrote (one in an external-load run), up to the header's count: the
  // stress file is read block by block, so the tables grow with what the file holds.
  std::vector<float> sigma;
  int steps = 0;
  In(stresses, "要素応力", [&] {
    double first = 0;
    while (steps < d.CrackStepCount && ReadRecordStart(stresses, first)) {
      sigma.resize(static_cast<std::size_t>(steps + 1) * static_cast<std::size_t>(elements));
      float* row = sigma.data() + static_cast<std::size_t>(steps) * static_cast<std::size_t>(elements);
      for (int e = 1; e <= elements; ++e) {
        CheckCount(e == 1 ? platform::CLng(first) : stresses.ReadInt32(), e, e, "要素番号");
        row[e - 1] = static_cast<float>(stresses.ReadDouble());
        stresses.Skip(2);
      }
      ++steps;
    }
  });
  d.StepCount = static_cast<int16>(steps);

  d.FEMStressHistory.ReDim(elements, steps);
  d.CrackIndexHistory.ReDim(elements, steps);
  d.CrackWidthHistory.ReDim(d.ComputationalNodeCount, steps);
  d.FEMStrengthHistory.ReDim(steps);
  d.ResultTime.ReDim(steps);
  d.PointCount = static_cast<int16>(elements);

  // ".ti" holds the ages of steps 0..n: step j stands on line j + 1.
  In(ages, "材齢", [&] {
    ages.Skip();
    for (int j = 1; j <= steps; ++j) d.ResultTime(j) = ages.ReadDouble();
  });
  In(strengths, "引張強度", [&] {
    for (int j = 1; j <= steps; ++j) d.FEMStrengthHistory(j) = strengths.ReadDouble();
  });

  // No stress at a step reads as an index of 20 (no crack expected).
  for (int e = 1; e <= elements; ++e) d.CrackIndexHistory(e, 0) = 20.0f;
  for (int j = 1; j <= steps; ++j) {
    const float* s = sigma.data() + static_cast<std::size_t>(j - 1) * static_cast<std::size_t>(elements);
    float* stress = d.FEMStressHistory.Row(j);
    float* index = d.CrackIndexHistory.Row(j);
    const double ft = d.FEMStrengthHistory(j);
    for (int e = 1; e <= elements; ++e) {
      stress[e] = s[e - 1];
      index[e] = s[e - 1] > 0 ? static_cast<float>(ft / s[e - 1]) : 20.0f;
    }
  }
  sigma.clear();
  sigma.shrink_to_fit();

  // Crack widths are written in centimetres; the graph shows millimetres.
  In(widths, "ひび割れ幅", [&] {
    for (int j = 1; j <= steps; ++j) {
      float* row = d.CrackWidthHistory.Row(j);
      for (int k = 1; k <= widthLines; ++k) {
        const int32_t node = widths.ReadInt32();
        CheckCount(node, 1, d.ComputationalNodeCount, "節点番号");
        row[node] = static_cast<float>(widths.ReadDouble() * 10.0);
      }
    }
  });
  d.Complete = true;
}

// ---------------------------------------------------------------- CP method

namespace {

// The group block of ".-ps" or ".-ph": the sizes of the groups of every lift, then their
// members; the highest member of each lift goes to `highest`.
void ReadGroups(const std::string& path, const char* what, const Array1<int16>& groupsPerLift, int lifts,
                int highestMember, Array1<int16>& highest) {
  platform::TextReader in(path);
  InText(path, what, [&] {
    std::vector<int16> sizes;
    for (int j = 1; j <= lifts; ++j)
      for (int g = 1; g <= groupsPerLift(j); ++g) {
        (void)in.ReadDouble();
        const int16 n = in.ReadInt16();
        CheckCount(n, 0, std::max(highestMember, 0), "グループの数");
        sizes.push_back(n);
      }
    std::size_t k = 0;
    highest.ReDim(lifts);
    for (int j = 1; j <= lifts; ++j)
      for (int g = 1; g <= groupsPerLift(j); ++g)
        for (int i = 1, n = sizes[k++]; i <= n; ++i) {
          const int16 member = in.ReadInt16();
          CheckCount(member, 1, highestMember, "番号");
          if (member > highest(j)) highest(j) = member;
        }
  });
}

}  // namespace

void ReadCPMStressData(const std::string& basePath, HistoryData& d) {
  Start(d, basePath, HistoryReader::CPMStress);
  const platform::BusyCursor busy;

  int16 points = 0, bars = 0, lifts = 0, steps = 0;
  {
    const std::string path = basePath + ".-pj";
    platform::TextReader in(path);
    InText(path, "制御データ", [&] {
      (void)in.ReadString();  // the data name
      points = in.ReadInt16();
      CheckCount(points, 0, kMaxHistoryPoints, "節点数");
      d.CPNodeGroupCount = in.ReadInt16();
      CheckCount(d.CPNodeGroupCount, 0, kMaxHistoryPoints, "節点の段数");
      bars = in.ReadInt16();
      CheckCount(bars, 0, kMaxHistoryBars, "鉄筋数");
      d.CPBarGroupCount = in.ReadInt16();
      CheckCount(d.CPBarGroupCount, 0, kMaxHistoryBars, "鉄筋の段数");
      (void)in.ReadDouble();
      lifts = in.ReadInt16();
      CheckCount(lifts, 0, kMaxHistoryLifts, "リフト数");
      (void)in.ReadDouble();
      (void)in.ReadDouble();
      steps = in.ReadInt16();
      CheckCount(steps, 0, kMaxHistorySteps, "ステップ数");
    });
  }
  d.PointCount = points;
  d.BarCount = bars;
  d.LiftCount = lifts;
  d.StepCount = steps;

  d.NL.ReDim(lifts);
  d.SL.ReDim(lifts);
  d.LiftPlacingStep.ReDim(lifts);
  {
    const std::string path = basePath + ".-pn";
    platform::TextReader in(path);
    InText(path, "リフトデータ", [&] {
      for (int i = 1; i <= lifts; ++i) {
        for (int k = 0; k < 3; ++k) (void)in.ReadDouble();
        d.NL(i) = in.ReadInt16();
        CheckCount(d.NL(i), 0, d.CPNodeGroupCount, "節点グループ数");
        d.LiftPlacingStep(i) = in.ReadInt16();
        CheckCount(d.LiftPlacingStep(i), 0, steps, "打設ステップ");
        d.SL(i) = in.ReadInt16();
        CheckCount(d.SL(i), 0, d.CPBarGroupCount, "鉄筋グループ数");
      }
    });
  }
  ReadGroups(basePath + ".-ps", "節点グループ", d.NL, lifts, points, d.LiftPointCount);
  ReadGroups(basePath + ".-ph", "鉄筋グループ", d.SL, lifts, bars, d.LiftBarCount);

  // Records per lift: the first lift has two fewer than its span (step 1 has no record and
  // the next lift's placing step belongs to it), the last one more.
  std::vector<int> records(static_cast<std::size_t>(lifts) + 1, 0);
  if (lifts == 1) {
    StreamReader cm(basePath + ".cm");
    In(cm, "見出し", [&] {
      cm.Skip();
      const int16 regionSteps = cm.ReadInt16();
      CheckCount(regionSteps, 0, kMaxHistorySteps + 1, "ステップ数");
      records[1] = regionSteps - 1;
    });
  } else {
    for (int w = 1; w <= lifts; ++w) {
      const int mk = d.LiftPlacingStep(w);
      if (w == 1)
        records[w] = d.LiftPlacingStep(2) - mk - 2;
      else if (w == lifts)
        records[w] = steps - mk + 1;
      else
        records[w] = d.LiftPlacingStep(w + 1) - mk;
    }
  }

  const int lastRecord = steps + 2;
  d.StressHistory.ReDim(points, lastRecord);
  d.CrackIndexHistory.ReDim(points, lastRecord);
  d.SteelStressHistory.ReDim(bars, lastRecord);
  d.CrackWidthHistory.ReDim(bars, lastRecord);
  d.ResultTime.ReDim(lastRecord);

  StreamReader pst(basePath + ".pst");
  StreamReader pci(basePath + ".pci");
  StreamReader pwd(basePath + ".pwd");
  StreamReader pss(basePath + ".pss");

  int r = 0;
  // One record of lift w from each of the four files, in step with each other. False when
  // all four end before it: a run stopped part-way (at a crack it cannot compute, say)
  // keeps the steps before the stop, whole in every file.
  auto record = [&](int w) {
    double age = 0;
    const bool starts = In(pst, "材齢", [&] {
      return pictures::detail::ReadRecordStart({&pci, &pwd, &pss}, [&] { age = pst.ReadDouble(); });
    });
    if (!starts) return false;
    ++r;
    if (r > lastRecord)
      In(pst, "記録", [&] {
        platform::Raise(platform::kErrSubscript,
                        "記録が " + std::to_string(lastRecord) + " を超えています（同じ材齢の記録が多すぎます）。");
      });
    d.ResultTime(r) = age;
    for (StreamReader* f : {&pci, &pwd, &pss}) In(*f, "材齢", [&] { d.ResultTime(r) = f->ReadDouble(); });
    const int a = d.LiftPointCount(w), b = d.LiftBarCount(w);
    In(pst, "コンクリート応力", [&] { ReadRow(pst, d.StressHistory, r, a); });
    In(pci, "ひび割れ指数", [&] { ReadRow(pci, d.CrackIndexHistory, r, a); });
    In(pwd, "ひび割れ幅", [&] { ReadRow(pwd, d.CrackWidthHistory, r, b); });
    In(pss, "鉄筋応力", [&] { ReadRow(pss, d.SteelStressHistory, r, b); });
    return true;
  };
  [&] {
    for (int w = 1; w <= lifts; ++w)
      for (int k = 1; k <= records[static_cast<std::size_t>(w)]; ++k) {
        if (!record(w)) {
          d.PartialResults = true;
          return;
        }
        // A crack step has two records of the same age; the second does not count.
        if (d.ResultTime(r) == d.ResultTime(r - 1) && !record(w)) {
          d.PartialResults = true;
          return;
        }
      }
  }();
  d.StepCount = static_cast<int16>(r);
  d.Complete = true;
}

// ---------------------------------------------------------------- surface method

void ReadSurfaceStressData(const std::string& basePath, HistoryData& d) {
  Start(d, basePath, HistoryReader::SurfaceStress);
  int16 bars = 0, steps = 0, points = 0;
  {
    StreamReader in(basePath + ".inp");
    In(in, "見出し", [&] {
      in.Skip(2);
      bars = in.ReadInt16();
      CheckCount(bars, 0, kMaxHistoryBars, "鉄筋数");
    });
  }
  {
    StreamReader in(basePath + ".tmp");
    In(in, "見出し", [&] {
      in.Skip();
      const int16 s = in.ReadInt16();
      CheckCount(s, 0, kMaxHistorySteps, "最終ステップ番号");
      // The companion writes the steps after the first: one fewer than the heat run.
      steps = static_cast<int16>(s > 0 ? s - 1 : 0);
    });
  }
  {
    StreamReader in(basePath + ".dat");
    In(in, "見出し", [&] {
      in.Skip(2);
      points = in.ReadInt16();
      CheckCount(points, 0, kMaxHistoryPoints, "要素数");
    });
  }
  d.BarCount = bars;
  d.StepCount = steps;
  d.PointCount = points;
  d.StressHistory.ReDim(points, steps + 2);
  d.CrackIndexHistory.ReDim(points, steps + 2);
  d.SteelStressHistory.ReDim(bars, steps + 2);
  d.CrackWidthHistory.ReDim(bars, steps + 2);
  d.CrackDepthHistory.ReDim(steps + 2);
  d.ResultTime.ReDim(steps + 2);

  StreamReader hst(basePath + ".hst");
  StreamReader hss(basePath + ".hss");
  StreamReader hci(basePath + ".hci");
  StreamReader hwd(basePath + ".hwd");
  StreamReader hdp(basePath + ".hdp");

  In(hst, "コンクリート応力", [&] {
    for (int s = 1; s <= steps; ++s) {
      d.ResultTime(s) = hst.ReadDouble();
      ReadRow(hst, d.StressHistory, s, points);
    }
  });
  In(hss, "鉄筋応力", [&] {
    for (int s = 1; s <= steps; ++s) {
      d.ResultTime(s) = hss.ReadDouble();
      ReadRow(hss, d.SteelStressHistory, s, bars);
    }
  });
  In(hci, "ひび割れ指数", [&] {
    for (int s = 1; s <= steps; ++s) {
      d.ResultTime(s) = hci.ReadDouble();
      ReadRow(hci, d.CrackIndexHistory, s, points);
    }
  });
  // Widths of indices 0..B: index 0 belongs to no bar.
  In(hwd, "ひび割れ幅", [&] {
    for (int s = 1; s <= steps; ++s) {
      d.ResultTime(s) = hwd.ReadDouble();
      ReadValues(hwd, d.CrackWidthHistory.Row(s), bars + 1);
    }
  });
  In(hdp, "ひび割れ深さ", [&] {
    for (int s = 1; s <= steps; ++s) {
      d.ResultTime(s) = hdp.ReadDouble();
      d.CrackDepthHistory(s) = hdp.ReadDouble();
    }
  });
  d.Complete = true;
}

// ---------------------------------------------------------------- hybrid CP/FEM method

void ReadHybridCPData(const std::string& basePath, HistoryData& d) {
  Start(d, basePath, HistoryReader::HybridCP);
  const platform::BusyCursor busy;
  int16 lifts = 0, regionSteps = 0, nodes = 0;
  {
    StreamReader in(basePath + ".cm");
    In(in, "見出し", [&] {
      lifts = in.ReadInt16();
      CheckCount(lifts, 0, kMaxHistoryLifts, "リフト数");
      regionSteps = in.ReadInt16();
      CheckCount(regionSteps, 0, kMaxHistorySteps + 1, "ステップ数");
      in.Skip(lifts);
      nodes = in.ReadInt16();
      CheckCount(nodes, 0, kMaxHistoryPoints, "節点数");
      in.Skip();
    });
  }
  int16 bars = 0;
  {
    StreamReader in(basePath + ".bar");
    In(in, "鉄筋", [&] {
      // Records to the end of the file; blanks after the last one end it as well.
      double number = 0;
      while (ReadRecordStart(in, number)) {
        const int16 bar = platform::CInt(number);
        CheckCount(bar, 0, kMaxHistoryBars, "鉄筋番号");
        bars = bar;
        in.Skip(3);
      }
    });
  }
  d.LiftCount = lifts;
  d.PointCount = nodes;
  d.BarCount = bars;
  d.StressHistory.ReDim(nodes, regionSteps + 2);
  d.CrackWidthHistory.ReDim(nodes, regionSteps + 2);
  d.SteelStressHistory.ReDim(bars, regionSteps + 2);
  d.ResultTime.ReDim(regionSteps + 2);

  StreamReader scs(basePath + ".scs");
  StreamReader dis(basePath + ".dis");
  StreamReader sss(basePath + ".sss");
  int last = 0;
  for (int r = 1; r <= regionSteps - 1; ++r) {
    for (StreamReader* f : {&scs, &dis, &sss}) In(*f, "材齢", [&] { d.ResultTime(r) = f->ReadDouble(); });
    In(scs, "コンクリート応力", [&] { ReadRow(scs, d.StressHistory, r, nodes); });
    // The file holds half the crack width.
    In(dis, "ひび割れ幅", [&] { ReadRow(dis, d.CrackWidthHistory, r, nodes, 2.0f); });
    In(sss, "鉄筋応力", [&] { ReadRow(sss, d.SteelStressHistory, r, bars); });
    last = r;
  }
  d.StepCount = static_cast<int16>(last);
  d.Complete = true;
}

void ReadHistoryData(const HistoryModeRow* row, const std::string& basePath, HistoryData& data) {
  const std::string mode = row ? std::string(row->mode) : std::string();
  struct Mark {
    HistoryData& d;
    const std::string& mode;
    ~Mark() { d.LoadedMode = mode; }
  } mark{data, mode};
  switch (row ? row->reader : HistoryReader::None) {
    case HistoryReader::Temperature: return ReadTemperatureData(basePath, data);
    case HistoryReader::FEMStress: return ReadFEMStressData(basePath, data);
    case HistoryReader::CPMStress: return ReadCPMStressData(basePath, data);
    case HistoryReader::SurfaceStress: return ReadSurfaceStressData(basePath, data);
    case HistoryReader::HybridCP: return ReadHybridCPData(basePath, data);
    case HistoryReader::None:
      data = HistoryData{};
      data.BasePath = basePath;
      return;
  }
}

}  // namespace histories
