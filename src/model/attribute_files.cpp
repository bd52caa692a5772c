#include "model/attribute_files.h"

#include <algorithm>

#include "model/format.h"
#include "model/model.h"
#include "platform/errors.h"
#include "platform/numtext.h"
#include "platform/textfile.h"
#include "resultfiles/text_writer.h"

namespace model {

using platform::TextReader;

void ReadBlockCorners(const std::string& path) {
  ThermalMesh& m = Model();
  TextReader in(path);
  const int16 count = in.ReadInt16();
  // The count sizes the block tables: no more blocks than the model holds.
  if (count < 0 || count > m.MaxBlocks) platform::Raise(platform::kErrSubscript);
  m.MeshBlockCount = count;
  m.BlockCornerPoint.ReDim(m.MeshBlockCount, 4, 2);
  for (int b = 1; b <= m.MeshBlockCount; ++b)
    for (int c = 1; c <= 4; ++c) {
      m.BlockCornerPoint(b, c, 1) = in.ReadDouble();
      m.BlockCornerPoint(b, c, 2) = in.ReadDouble();
    }
}

void ReadBlockDivisions(const std::string& path) {
  ThermalMesh& m = Model();
  m.DivisionCount.ReDim(m.MeshBlockCount, 2);
  m.DivisionPointA.ReDim(m.MeshBlockCount, 100, 2);
  m.DivisionPointB.ReDim(m.MeshBlockCount, 100, 2);
  TextReader in(path);
  (void)in.ReadDouble();              // the block count when the file was written; the current one rules
  constexpr int kMostDivisions = 99;  // points 1..100 of the tables
  for (int b = 1; b <= m.MeshBlockCount; ++b)
    for (int d = 1; d <= 2; ++d) {
      const int16_t n = in.ReadInt16();
      if (n < 0 || n > kMostDivisions) platform::Raise(platform::kErrSubscript);
      // A direction is taken only with all its points: a short or damaged file leaves the
      // directions it could not read whole undivided.
      double first[kMostDivisions + 2] = {};
      double second[kMostDivisions + 2] = {};
      for (int k = 1; k <= n + 1; ++k) {
        first[k] = in.ReadDouble();
        second[k] = in.ReadDouble();
      }
      m.DivisionCount(b, d) = n;
      for (int k = 1; k <= n + 1; ++k) {
        m.DivisionPointA(b, k, d) = first[k];
        m.DivisionPointB(b, k, d) = second[k];
      }
    }
}

void ReadInitialTemperatures(const std::string& path, int nodeCount) {
  ThermalMesh& m = Model();
  TextReader in(path);
  in.SkipLine();
  for (int u = 1; u <= nodeCount; ++u) {
    (void)in.ReadInt16();
    m.NodeInitialTemperature(u) = in.ReadDouble();
    m.NodeFixedTemperature(u) = in.ReadInt16();
  }
}

int16_t ReadElementLifts(const std::string& path, int elementCount) {
  ThermalMesh& m = Model();
  TextReader in(path);
  in.SkipLine();
  int16_t largest = 0;
  for (int e = 1; e <= elementCount; ++e) {
    (void)in.ReadInt16();
    m.ElementLiftNo(e) = in.ReadInt16();
    largest = std::max(largest, m.ElementLiftNo(e));
  }
  return largest;
}

void ReadLiftParameters(const std::string& path, int liftCount) {
  ThermalMesh& m = Model();
  TextReader in(path);
  in.SkipLine();
  for (int l = 1; l <= liftCount; ++l) {
    (void)in.ReadInt16();
    for (int k = 1; k <= 5; ++k) m.LiftData(l, k) = in.ReadDouble();
  }
}

void ReadHeatGenerationFlags(const std::string& path, int elementCount) {
  ThermalMesh& m = Model();
  TextReader in(path);
  for (int e = 1; e <= elementCount; ++e) m.ElementHeatGeneration(e) = in.ReadInt16();
}

void ReadThermalMaterials(const std::string& path, int elementCount) {
  ThermalMesh& m = Model();
  TextReader in(path);
  in.SkipLine();
  for (int e = 1; e <= elementCount; ++e) {
    (void)in.ReadInt16();
    for (int k = 1; k <= 4; ++k) m.ElementProperty(e, k) = in.ReadDouble();
  }
}

void ReadHeatTransferBoundaries(const std::string& path, int liftCount) {
  ThermalMesh& m = Model();
  TextReader in(path);
  for (int l = 1; l <= liftCount; ++l) {
    m.BoundaryEdgeCount(l) = in.ReadInt16();
    for (int r = 1; r <= m.BoundaryEdgeCount(l); ++r) {
      for (int k = 1; k <= 5; ++k) m.BoundaryEdge(l, r, k) = in.ReadInt16();
      for (int k = 1; k <= 3; ++k) m.BoundaryCoefficient(l, r, k) = in.ReadDouble();
    }
  }
}

void ReadAmbientTemperatures(const std::string& path, int stepCount) {
  ThermalMesh& m = Model();
  TextReader in(path);
  (void)in.ReadDouble();
  for (int k = 0; k <= stepCount; ++k) {
    (void)in.ReadDouble();
    m.StepAmbientTemperature(k) = in.ReadDouble();
  }
}

void WriteInitialTemperatures(const std::string& path) {
  const ThermalMesh& m = Model();
  resultfiles::TextWriter out(path);
  out.PutLine("節点番号,初期温度,温度固定");
  for (int i = 1; i <= m.NodeCount; ++i) {
    out.PutLine(platform::CommaRecord(i, m.NodeInitialTemperature(i), m.NodeFixedTemperature(i)));
    out.MaybeFlush();
  }
  out.Close();
}

void WriteLiftFiles(const std::string& basePath) {
  ThermalMesh& m = Model();
  resultfiles::FileSet set;  // the two files are replaced together, or neither
  resultfiles::TextWriter& lifts = set.Add(basePath + kElementLiftsExt);
  resultfiles::TextWriter& parameters = set.Add(basePath + kLiftParametersExt);
  lifts.PutLine("要素番号,リフト番号");
  for (int e = 1; e <= m.ElementCount; ++e) {
    lifts.PutLine(platform::CommaRecord(e, m.ElementLiftNo(e)));
    lifts.MaybeFlush();
  }
  int16_t highest = 0;
  for (int e = 1; e <= m.ElementCount; ++e) highest = std::max(highest, m.ElementLiftNo(e));
  m.LiftCount = highest;
  parameters.PutLine("リフト番号,年,月,日,Ｋ(Ｑ∞),α");
  for (int l = 1; l <= m.LiftCount; ++l)
    parameters.PutLine(platform::CommaRecord(l, m.LiftData(l, 1), m.LiftData(l, 2), m.LiftData(l, 3), m.LiftData(l, 4),
                                             m.LiftData(l, 5)));
  set.Commit();
}

void WriteHeatGenerationFlags(const std::string& path) {
  const ThermalMesh& m = Model();
  resultfiles::TextWriter out(path);
  for (int e = 1; e <= m.ElementCount; ++e) {
    out.PutLine(platform::PlainNumber(static_cast<int>(m.ElementHeatGeneration(e))));
    out.MaybeFlush();
  }
  out.Close();
}

void WriteThermalMaterials(const std::string& path) {
  const ThermalMesh& m = Model();
  resultfiles::TextWriter out(path);
  out.PutLine("要素番号,熱伝導率,密度,比熱,数字の１");
  for (int e = 1; e <= m.ElementCount; ++e) {
    out.PutLine(platform::CommaRecord(e, m.ElementProperty(e, 1), m.ElementProperty(e, 2), m.ElementProperty(e, 3),
                                      m.ElementProperty(e, 4)));
    out.MaybeFlush();
  }
  out.Close();
}

void WriteHeatTransferBoundaries(const std::string& path) {
  const ThermalMesh& m = Model();
  resultfiles::TextWriter out(path);
  for (int l = 1; l <= m.LiftCount; ++l) {
    const int count = m.BoundaryEdgeCount(l);
    out.PutLine(platform::PlainNumber(count));
    for (int r = 1; r <= count; ++r) {
      std::string& line = out.Buffer();
      for (int k = 1; k <= 5; ++k) AppendField(line, m.BoundaryEdge(l, r, k), "##0", 6);
      for (int k = 1; k <= 3; ++k) AppendField(line, m.BoundaryCoefficient(l, r, k), "0.0000", 15);
      out.PutLine();
    }
    out.MaybeFlush();
  }
  out.Close();
}

void WriteAmbientTemperatures(const std::string& path) {
  const ThermalMesh& m = Model();
  resultfiles::TextWriter out(path);
  out.PutLine(platform::PlainNumber(static_cast<int>(m.StepCount)));
  for (int k = 0; k <= m.StepCount; ++k) {
    out.Put(platform::PlainNumber(k)).Zone();
    AppendField(out.Buffer(), m.StepAmbientTemperature(k), "##0.00", 10);
    out.PutLine();
  }
  out.Close();
}

}  // namespace model
