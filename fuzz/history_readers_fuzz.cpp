// The readers of the time-history graph, each over a bundle of the files it reads, then the
// graph of the first points read (axes, drawing, pixel thinning and the text export):
//   FUZZ_HISTORY_TEMPERATURE  ".tmp"
//   FUZZ_HISTORY_FEM          ".cns" with "@@.ti", "@@.ten", "@@p1.WJ2", "@@p2.WJ2"
//   FUZZ_HISTORY_CP           ".-pj" with "@@.-pn", "@@.-ps", "@@.-ph", "@@.cm", "@@.pst",
//                             "@@.pci", "@@.pwd", "@@.pss"
//   FUZZ_HISTORY_SURFACE      ".hst" with "@@.inp", "@@.tmp", "@@.dat", "@@.hss", "@@.hci",
//                             "@@.hwd", "@@.hdp"
//   FUZZ_HISTORY_HYBRID       ".cm" with "@@.bar", "@@.scs", "@@.dis", "@@.sss"
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "fuzz_support.h"
#include "histories/history_data.h"
#include "platform/errors.h"

namespace {

using histories::HistoryData;
using histories::NodeStepTable;

[[noreturn]] void Fault(const char* what, const std::string& detail) {
  std::fprintf(stderr, "%s: %s\n", what, detail.c_str());
  std::abort();
}

// No table of the set is beyond what its reader may size (FEM numbers run to 9999).
void CheckSet(const HistoryData& d) {
  auto table = [](const NodeStepTable<float>& t, int points, const char* name) {
    // Steps 0..last + 2, the last being a region's step count (at most 10001).
    if (t.UBound1() > points || t.UBound2() > histories::kMaxHistorySteps + 3)
      Fault("capacity exceeded",
            std::string(name) + " " + std::to_string(t.UBound1()) + " x " + std::to_string(t.UBound2()));
  };
  const int points = d.LoadedReader == histories::HistoryReader::FEMStress ? 9999 : histories::kMaxHistoryPoints;
  table(d.NodeTemperature, points, "NodeTemperature");
  table(d.StressHistory, points, "StressHistory");
  table(d.CrackIndexHistory, points, "CrackIndexHistory");
  table(d.SteelStressHistory, histories::kMaxHistoryBars, "SteelStressHistory");
  table(d.CrackWidthHistory, points, "CrackWidthHistory");
  table(d.FEMStressHistory, points, "FEMStressHistory");
  if (d.ResultTime.UBound() > histories::kMaxHistorySteps + 3) Fault("capacity exceeded", "ResultTime");
  if (d.StepCount < 0 || d.StepCount > histories::kMaxHistorySteps + 2) Fault("bad step count", "StepCount");
}

// The first few points of a table as series, as a picker would copy them.
void Graph(const HistoryData& d, const NodeStepTable<float>& t, const char* mode) {
  histories::HistorySeries s;
  const int count = std::max(0, std::min(t.UBound1(), 5));
  s.Reset(d.StepCount, count);
  for (int k = 1; k <= count; ++k) {
    s.SeriesPointNo(k) = static_cast<int16_t>(k);
    for (int n = 0; n <= d.StepCount && n <= t.UBound2(); ++n) s.SeriesValue(n, k) = t(k, n);
  }
  const histories::HistoryModeRow* row = histories::FindHistoryMode(mode);
  histories::HistoryAxes axes;
  histories::TimeHistoryIni(d, s, row, axes);
  for (const auto style : {histories::LineStyle::DotAndLine, histories::LineStyle::Dot}) {
    histories::HistoryPlot plot = histories::DrawPlot(d, s, row, axes, style, {1.3, 12});
    histories::ThinForPixels(plot, 640, 480);
  }
  (void)histories::HistoryExportLines(d, s);
}

template <class F>
void Run(F&& read) {
  HistoryData d;
  fuzz::Tolerate([&] { read(d); });
  CheckSet(d);
  fuzz::Tolerate([&] {
    Graph(d, d.NodeTemperature, "Temperature");
    Graph(d, d.StressHistory, "CPMStress");
    Graph(d, d.CrackIndexHistory, "FEMCrackIndex");
    Graph(d, d.CrackWidthHistory, "SurfaceCrackWidth");
  });
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::Project project(false);
  const std::string base = project.base();
#if defined(FUZZ_HISTORY_TEMPERATURE)
  project.Write(".tmp", data, size);
  Run([&](HistoryData& d) { histories::ReadTemperatureData(base, d); });
#elif defined(FUZZ_HISTORY_FEM)
  project.WriteBundle(".cns", data, size);
  Run([&](HistoryData& d) { histories::ReadFEMStressData(base, d); });
#elif defined(FUZZ_HISTORY_CP)
  project.WriteBundle(".-pj", data, size);
  Run([&](HistoryData& d) { histories::ReadCPMStressData(base, d); });
#elif defined(FUZZ_HISTORY_SURFACE)
  project.WriteBundle(".hst", data, size);
  Run([&](HistoryData& d) { histories::ReadSurfaceStressData(base, d); });
#elif defined(FUZZ_HISTORY_HYBRID)
  project.WriteBundle(".cm", data, size);
  Run([&](HistoryData& d) { histories::ReadHybridCPData(base, d); });
#else
#error "one FUZZ_... reader is to be chosen"
#endif
  return 0;
}
