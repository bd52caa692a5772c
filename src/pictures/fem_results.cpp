#include "pictures/fem_results.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "model/errorbox.h"
#include "pictures/reader_support.h"
#include "platform/stream_reader.h"
#include "platform/ui.h"
#include "workflow/project_prompt.h"

namespace pictures {

using detail::CheckCount;

namespace {

double AwayFromZero(double v) { return v < 0 ? std::floor(v) - 1 : std::floor(v) + 1; }

// Reads exactly n values into out (a record of several values in one go).
void ReadValues(platform::StreamReader& in, double* out, std::size_t n) {
  for (std::size_t k = 0; k < n;) k += in.ReadSome(out + k, n - k);
}

// The lift table of ".sre" and ".fem" (0..lifts + 1, 0..3), row lifts + 1 column 1 the last
// step: each first step within 0..steps, node and element counts within the header's.
Array2<int16> ReadLiftTable(platform::StreamReader& in, int lifts, int steps, int nodes, int elements) {
  Array2<int16> table(lifts + 1, 3);
  for (int i = 1; i <= lifts; ++i) {
    table(i, 1) = in.ReadInt16();
    CheckCount(table(i, 1), 0, steps, "リフトの最初のステップ");
    table(i, 2) = in.ReadInt16();
    CheckCount(table(i, 2), 0, nodes, "リフト段階の節点数");
    table(i, 3) = in.ReadInt16();
    CheckCount(table(i, 3), 0, elements, "リフト段階の要素数");
  }
  table(lifts + 1, 1) = static_cast<int16>(steps);
  return table;
}

// The header's counts: lifts, last step, nodes, elements, each within the capacities.
struct FEMHeader {
  int16 lifts, steps, nodes, elements;
};
FEMHeader ReadFEMHeader(platform::StreamReader& in) {
  FEMHeader h{};
  h.lifts = in.ReadInt16();
  CheckCount(h.lifts, 0, kMaxPictureLifts, "リフト数");
  h.steps = in.ReadInt16();
  CheckCount(h.steps, 0, kMaxPictureSteps, "ステップ数");
  h.nodes = in.ReadInt16();
  CheckCount(h.nodes, 0, kMaxPictureNodes, "節点数");
  h.elements = in.ReadInt16();
  CheckCount(h.elements, 0, kMaxPictureElements, "要素数");
  return h;
}

// The step records of lift i: none when the next lift starts at or before its first step.
int RecordsOfLift(const Array2<int16>& table, int i) { return std::max(0, table(i + 1, 1) - table(i, 1)); }

// The largest signed and absolute corner displacement over the blocks read.
void SetMaxDisplacement(PictureData& d) {
  double top = 0, magnitude = 0;
  for (int s = 1; s <= d.ResultLastStep; ++s) {
    const float* block = d.NodeDisplacement.Find(s);
    if (!block) continue;
    for (int e = 1; e <= d.ElementCount; ++e)
      for (int k = 1; k <= 4; ++k) {
        const int n = d.ElementNodes(e, k);
        if (n < 1 || n > d.DisplacementNodeCount) continue;
        for (int a = 0; a < 2; ++a) {
          const double v = block[2 * n + a];
          top = std::max(top, v);
          magnitude = std::max(magnitude, std::fabs(v));
        }
      }
  }
  d.MaxDisplacement = top;
  d.MaxAbsDisplacement = magnitude;
}

}  // namespace

ColourRange GaussStressRange(double low, double high) { return {AwayFromZero(low), AwayFromZero(high)}; }

void LoadFEMStressMesh(const model::FEMCrackMeshData& m, bool inRangeOnly, PictureData& d, PictureView& view) {
  (void)inRangeOnly;  // both modes keep a corner without coordinates at (0, 0)
  // The crack mesh is sized by its own division counts (its loader allocated it), not by
  // the thermal capacities: a fine crack mesh has more than 3000 nodes.
  CheckCount(m.NodeCount, 0, INT16_MAX, "節点数");
  CheckCount(m.ElementCount, 0, INT16_MAX, "要素数");
  d.NodeCount = m.NodeCount;
  d.ElementCount = m.ElementCount;
  d.NodesPerElement = kCornersPerElement;
  d.NodeCoordinate.ReDim(d.NodeCount, 2);
  d.ElementNodes.ReDim(d.ElementCount, 4);
  d.ElementGeometricNodes.ReDim(d.ElementCount, 4);
  d.PicCornerX.ReDim(d.ElementCount, 5);
  d.PicCornerY.ReDim(d.ElementCount, 5);
  const int nodesRead = std::min<int>(d.NodeCount, std::min(m.CrackNodeX.UBound(), m.CrackNodeY.UBound()));
  for (int i = 1; i <= nodesRead; ++i) {
    d.NodeCoordinate(i, 1) = m.CrackNodeX(i);
    d.NodeCoordinate(i, 2) = m.CrackNodeY(i);
  }
  const int elementsRead = std::min<int>(d.ElementCount, m.CrackElementTable.UBound1());
  for (int j = 1; j <= elementsRead; ++j) {
    for (int k = 1; k <= 4; ++k) d.ElementNodes(j, k) = d.ElementGeometricNodes(j, k) = m.CrackElementTable(j, k + 1);
    d.ElementNodes(j, 0) = d.ElementGeometricNodes(j, 0) = m.CrackElementTable(j, 10);
  }
  d.StageElementCount = d.ElementCount;
  for (int e = 1; e <= d.ElementCount; ++e) {
    for (int k = 1; k <= 4; ++k) {
      const int n = d.ElementNodes(e, k);
      // A corner naming no node of the mesh has no coordinates: it stays at (0, 0).
      if (n < 1 || n > d.NodeCount) continue;
      d.PicCornerX(e, k) = d.NodeCoordinate(n, 1);
      d.PicCornerY(e, k) = d.NodeCoordinate(n, 2);
    }
    d.PicCornerX(e, 5) = d.PicCornerX(e, 1);
    d.PicCornerY(e, 5) = d.PicCornerY(e, 1);
  }
  d.MeshLoaded = true;
  view.PicFirstElement = 1;
  view.PicLastElement = d.ElementCount;
}

bool ReadFEMStressMesh(const std::string& basePath, bool inRangeOnly, PictureData& d, PictureView& view) {
  d.BasePath = basePath;
  d.MeshLoaded = false;
  const bool read = model::ReadFEMCrackMesh(d.CrackMesh, basePath);
  // The picture shows what the loader reached, as the other mesh readers do.
  const bool built = model::WithErrorNumberBox([&] { LoadFEMStressMesh(d.CrackMesh, inRangeOnly, d, view); });
  if (!read) d.MeshLoaded = false;
  return read && built;
}

void LoadDisplacement(platform::StreamReader& in, PictureData& d) {
  const model::FEMCrackMeshData& m = d.CrackMesh;
  d.DisplacementLoaded = false;
  d.ResultLastStep = 0;
  d.MaxDisplacement = d.MaxAbsDisplacement = 0;
  CheckCount(m.DisplacementNodeCount, 0, INT16_MAX / 2 - 1, "計算節点数");
  CheckCount(m.CrackStepCount, 0, kMaxPictureSteps, "ステップ数");
  const int ncn = m.DisplacementNodeCount;
  d.DisplacementNodeCount = m.DisplacementNodeCount;
  d.StepCounter = m.CrackStepCount;
  d.NodeDisplacement.Reset(2 * (ncn + 1), d.StepCounter);
  // The deformed picture moves each corner by its computational node.
  const int elements = std::min<int>(d.ElementCount, std::min(d.ElementNodes.UBound1(), m.CrackElementTable.UBound1()));
  for (int e = 1; e <= elements; ++e)
    for (int k = 1; k <= 4; ++k) d.ElementNodes(e, k) = m.CrackElementTable(e, 5 + k);

  const char* part = "座標";
  try {
    detail::ReadInFile(in, part, [&] {
      in.Skip(2LL * ncn);
      part = "変位";
      const std::size_t end = 2 * static_cast<std::size_t>(ncn) + 2;
      for (int s = 1; s <= d.StepCounter; ++s) {
        std::size_t j = 2;
        double first = 0;
        if (ncn > 0) {
          // A run under external loads writes one block, and a run stopped part-way the
          // blocks of the steps it computed (none when it stopped in its first): the blocks
          // present are the results.
          if (!detail::ReadRecordStart({}, [&] { first = in.ReadDouble(); })) break;
          j = 3;
        }
        float* block = d.NodeDisplacement.Block(s);
        if (j == 3) block[2] = static_cast<float>(first);
        while (j < end) {
          std::size_t got = 0;
          const double* v = in.ReadRun(end - j, got);
          for (std::size_t i = 0; i < got; ++i) block[j + i] = static_cast<float>(v[i]);
          j += got;
        }
        d.ResultLastStep = s;
      }
    });
  } catch (const platform::PlatformError&) {
    SetMaxDisplacement(d);
    throw;
  }
  SetMaxDisplacement(d);
  d.DisplacementLoaded = true;
}

bool ReadDisplacement(const std::string& basePath, PictureData& d) {
  d.BasePath = basePath;
  return model::WithErrorNumberBox([&] {
    const platform::BusyCursor busy;
    d.DisplacementLoaded = false;
    d.NodeDisplacement.Erase();
    platform::StreamReader in(basePath + "3.WJ2");
    LoadDisplacement(in, d);
  });
}

void LoadStress(platform::StreamReader& in, PictureData& d) {
  d.GaussStressLoaded = false;
  d.ResultLastStep = 0;
  d.StepCounter = 0;
  double high = -100.0, low = 100.0;
  bool any = false;
  auto setRange = [&] {
    const ColourRange r = GaussStressRange(low, high);
    d.StressRangeBottom = r.bottom;
    d.StressRangeTop = r.top;
  };
  const char* part = "見出し";
  try {
    detail::ReadInFile(in, part, [&] {
      const FEMHeader h = ReadFEMHeader(in);
      Array2<int16> table = ReadLiftTable(in, h.lifts, h.steps, h.nodes, h.elements);
      d.LiftCount = h.lifts;
      d.StepCount = h.steps;
      d.NodeCount = h.nodes;
      d.ElementCount = h.elements;
      d.LiftStageTable = std::move(table);
      d.PicGaussPointXY.ReDim(2, 9, d.ElementCount);
      d.PicPrincipalStress.Reset(d.ElementCount, d.StepCount);
      d.PicMaxPrincipalStress = d.PicMaxPrincipalStressAllSteps = 0;

      part = "ステップの記録";
      double point[11];
      for (int i = 1; i <= d.LiftCount; ++i) {
        const int records = RecordsOfLift(d.LiftStageTable, i);
        const int elements = d.LiftStageTable(i, 3);
        for (int r = 1; r <= records; ++r) {
          const int step = d.StepCounter + 1;
          CheckCount(step, 1, d.StepCount, "ステップの記録の数");
          in.Skip(2);
          double stepMax = 0;
          // The step holds the elements of its lift stage only: its block is that long.
          d.PicPrincipalStress.PrepareStep(step, elements);
          for (int e = 1; e <= elements; ++e) {
            float* values = d.PicPrincipalStress.Element(e, step);
            for (int g = 1; g <= 9; ++g) {
              ReadValues(in, point, 11);
              d.PicGaussPointXY(1, g, e) = point[2];
              d.PicGaussPointXY(2, g, e) = point[3];
              const double s1 = point[8], s2 = point[9];
              float* c = values + (g - 1) * 3;
              c[0] = static_cast<float>(s1);
              c[1] = static_cast<float>(s2);
              c[2] = static_cast<float>(point[10]);
              if (std::fabs(s1) >= stepMax) stepMax = std::fabs(s1);
              if (std::fabs(s2) >= stepMax) stepMax = std::fabs(s2);
              if (s1 > high) high = s1;
              if (s1 < low) low = s1;
              any = true;
            }
          }
          d.StepCounter = static_cast<int16>(step);
          d.ResultLastStep = step;
          d.PicMaxPrincipalStress = stepMax;
          d.PicMaxPrincipalStressAllSteps = std::max(d.PicMaxPrincipalStressAllSteps, stepMax);
        }
      }
    });
  } catch (const platform::PlatformError&) {
    if (any) setRange();
    throw;
  }
  setRange();
  d.GaussStressLoaded = true;
}

bool ReadStress(const std::string& basePath, PictureData& d) {
  d.BasePath = basePath;
  return model::WithErrorNumberBox([&] {
    const platform::BusyCursor busy;
    d.GaussStressLoaded = false;
    d.PicPrincipalStress.Erase();
    platform::StreamReader in(basePath + ".sre");
    LoadStress(in, d);
  });
}

void LoadFEMCrackIndex(platform::StreamReader& in, PictureData& d) {
  d.FEMCrackIndexLoaded = false;
  d.ResultLastStep = 0;
  const char* part = "見出し";
  detail::ReadInFile(in, part, [&] {
    const FEMHeader h = ReadFEMHeader(in);
    // Nothing here fills the Gauss-point tables: a crack-index window has none.
    d.PicGaussPointXY.ReDim(2, 9, h.elements);
    d.PicPrincipalStress.Reset(h.elements, h.steps);
    Array2<int16> table = ReadLiftTable(in, h.lifts, h.steps, h.nodes, h.elements);
    d.LiftCount = h.lifts;
    d.StepCount = h.steps;
    d.FEMResultNodeCount = h.nodes;
    d.ElementCount = h.elements;
    d.LiftStageTable = std::move(table);
    const int n = h.nodes;
    d.FEMStressHistory.ReDim(n, d.StepCount);
    d.FEMStrengthHistory.ReDim(n, d.StepCount);
    d.CrackIndexHistory.ReDim(n, d.StepCount);
    d.ResultTime.ReDim(d.StepCount);
    // 20.0: no crack index given for the node at the step.
    for (int k = 0; k <= d.StepCount; ++k) std::fill_n(d.CrackIndexHistory.Row(k) + 1, n, 20.0f);

    part = "ステップの記録";
    double node[4];
    int k = 0;
    for (int i = 1; i <= d.LiftCount; ++i) {
      const int records = RecordsOfLift(d.LiftStageTable, i);
      const int nodes = d.LiftStageTable(i, 2);
      for (int r = 1; r <= records; ++r) {
        ++k;
        CheckCount(k, 1, d.StepCount, "ステップの記録の数");
        in.Skip();
        d.ResultTime(k) = in.ReadDouble();
        float* stress = d.FEMStressHistory.Row(k);
        float* strength = d.FEMStrengthHistory.Row(k);
        float* index = d.CrackIndexHistory.Row(k);
        for (int j = 1; j <= nodes; ++j) {
          ReadValues(in, node, 4);
          stress[j] = static_cast<float>(node[1]);
          strength[j] = static_cast<float>(node[2]);
          index[j] = static_cast<float>(node[3]);
        }
        d.ResultLastStep = k;
      }
    }
  });
  d.FEMCrackIndexLoaded = true;
}

bool ReadFEMCrackIndex(const std::string& basePath, PictureData& d) {
  d.BasePath = basePath;
  return workflow::RunWithFileErrorHandler([&] {
    d.FEMCrackIndexLoaded = false;
    platform::StreamReader in(basePath + ".fem");
    const platform::BusyCursor busy;
    LoadFEMCrackIndex(in, d);
  });
}

}  // namespace pictures
