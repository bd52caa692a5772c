#pragma once
// Small meshes and result files for the picture tests, and readers of the drawing
// commands a picture holds.
#include <string>
#include <vector>

#include "editors/drawing.h"
#include "heat/result_files.h"
#include "model/format.h"
#include "pictures/picture_data.h"
#include "platform/stream_reader.h"

namespace picturetest {

using editors::DrawCommand;
using editors::DrawList;

// A result set holding a mesh given by its nodes (X, Y) and elements (four corner nodes,
// lift), with corner tables built as the mesh reader builds them.
struct MeshElement {
  int n1, n2, n3, n4, lift;
};
inline pictures::PictureData MeshData(const std::vector<std::pair<double, double>>& nodes,
                                      const std::vector<MeshElement>& elements) {
  pictures::PictureData d;
  d.NodeCount = static_cast<int16_t>(nodes.size());
  d.ElementCount = static_cast<int16_t>(elements.size());
  d.NodeCoordinate.ReDim(d.NodeCount, 2);
  for (int i = 1; i <= d.NodeCount; ++i) {
    d.NodeCoordinate(i, 1) = nodes[i - 1].first;
    d.NodeCoordinate(i, 2) = nodes[i - 1].second;
  }
  d.ElementNodes.ReDim(d.ElementCount, 4);
  d.ElementLiftNo.ReDim(d.ElementCount);
  d.PicCornerX.ReDim(d.ElementCount, 5);
  d.PicCornerY.ReDim(d.ElementCount, 5);
  for (int e = 1; e <= d.ElementCount; ++e) {
    const MeshElement& m = elements[e - 1];
    const int n[5] = {0, m.n1, m.n2, m.n3, m.n4};
    for (int k = 1; k <= 4; ++k) {
      d.ElementNodes(e, k) = static_cast<int16_t>(n[k]);
      d.PicCornerX(e, k) = d.NodeCoordinate(n[k], 1);
      d.PicCornerY(e, k) = d.NodeCoordinate(n[k], 2);
    }
    d.PicCornerX(e, 5) = d.PicCornerX(e, 1);
    d.PicCornerY(e, 5) = d.PicCornerY(e, 1);
    d.ElementLiftNo(e) = static_cast<int16_t>(m.lift);
  }
  d.MeshLoaded = true;
  return d;
}

// A row of nx rectangles of w x h from (x0, y0), lift 1.
inline pictures::PictureData RowMesh(int nx, double x0, double y0, double w, double h) {
  std::vector<std::pair<double, double>> nodes;
  for (int i = 0; i <= nx; ++i) nodes.push_back({x0 + i * w, y0});
  for (int i = 0; i <= nx; ++i) nodes.push_back({x0 + i * w, y0 + h});
  std::vector<MeshElement> elements;
  for (int i = 0; i < nx; ++i) elements.push_back({i + 1, i + 2, nx + i + 3, nx + i + 2, 1});
  return MeshData(nodes, elements);
}

inline std::vector<DrawCommand> OfKind(const DrawList& list, DrawCommand::Kind kind) {
  std::vector<DrawCommand> out;
  for (const DrawCommand& c : list.Commands())
    if (c.kind == kind) out.push_back(c);
  return out;
}

// A temperature history in the heat run's layout: header lines as the run writes them,
// records through its record writer.
struct HistoryRecord {
  int step;
  double age;
  std::vector<double> temperatures;  // nodes 1..
};
struct LiftRow {
  int firstStep, nodes, elements;
};
inline std::string HistoryText(int stepCount, const std::vector<LiftRow>& lifts,
                               const std::vector<HistoryRecord>& records) {
  std::string s;
  model::AppendField(s, static_cast<int>(lifts.size()), "###0", 5);
  s += "\r\n";
  model::AppendField(s, stepCount, "###0", 5);
  s += "\r\n";
  for (const LiftRow& l : lifts) {
    model::AppendField(s, l.firstStep, "###0", 5);
    model::AppendField(s, l.nodes, "###0", 5);
    model::AppendField(s, l.elements, "###0", 5);
    s += "\r\n";
  }
  for (const HistoryRecord& r : records) {
    std::vector<double> values(1, 0.0);
    values.insert(values.end(), r.temperatures.begin(), r.temperatures.end());
    heat::AppendTemperatureRecord(s, r.step, 5, r.age, values.data(), static_cast<int>(r.temperatures.size()));
  }
  return s;
}

// Every record a history of these lifts needs, node j at step k holding value(j, k).
template <class F>
std::vector<HistoryRecord> AllRecords(int stepCount, const std::vector<LiftRow>& lifts, F value) {
  std::vector<HistoryRecord> out;
  for (std::size_t i = 0; i < lifts.size(); ++i) {
    const int next = i + 1 < lifts.size() ? lifts[i + 1].firstStep : stepCount;
    for (int k = lifts[i].firstStep; k < next; ++k) {
      HistoryRecord r{k, k * 0.25, {}};
      for (int j = 1; j <= lifts[i].nodes; ++j) r.temperatures.push_back(value(j, k));
      out.push_back(r);
    }
  }
  HistoryRecord last{stepCount, stepCount * 0.25, {}};
  for (int j = 1; j <= lifts.back().nodes; ++j) last.temperatures.push_back(value(j, stepCount));
  out.push_back(last);
  return out;
}

}  // namespace picturetest
