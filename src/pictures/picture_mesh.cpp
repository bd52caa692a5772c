#include "pictures/picture_mesh.h"

#include <algorithm>
#include <string>

#include "model/colors.h"
#include "model/errorbox.h"
#include "pictures/reader_support.h"
#include "platform/numtext.h"
#include "platform/stream_reader.h"
#include "platform/ui.h"

namespace pictures {

using detail::CheckCount;
using editors::DrawList;
using editors::TextAnchor;
using model::Color;
using model::PaletteColor;

MeshSource MeshSourceOf(std::string_view mode) {
  for (std::string_view m : {"CPMStressMesh", "CPMTensileStrength", "CPMStressColor", "CPMCrackIndex", "SurfaceMesh",
                             "HyCPStressColor", "HyCPCrackColor"})
    if (mode == m) return MeshSource::RegionMesh;
  if (mode == "FEMThermalMesh" || mode == "FEMThermalColor") return MeshSource::ThermalDeck;
  for (std::string_view m : {"FEMStressDeformation", "FEMStressColor", "FEMStressArrow", "FEMCrackIndex"})
    if (mode == m) return MeshSource::StressModel;
  return MeshSource::None;
}

std::string MeshFileName(MeshSource source, const std::string& basePath) {
  switch (source) {
    case MeshSource::RegionMesh: return basePath + ".cm";
    case MeshSource::ThermalDeck: return basePath + ".dat";
    case MeshSource::StressModel: return basePath + ".sdt";
    case MeshSource::None: break;
  }
  return {};
}

namespace {

// Element tables of one mesh (or stage), sized once its counts have been checked.
void CheckMeshCounts(int nodes, int elements) {
  CheckCount(nodes, 0, kMaxPictureNodes, "節点数");
  CheckCount(elements, 0, kMaxPictureElements, "要素数");
}

void CheckCornersPerElement(int npe) { CheckCount(npe, 1, 8, "要素の節点数"); }

// Corners 1..NodesPerElement of elements 1..n from the node table, and the closing corner.
void BuildCorners(PictureData& d, int n) {
  const int npe = d.NodesPerElement;
  for (int e = 1; e <= n; ++e) {
    for (int k = 1; k <= npe; ++k) {
      const int node = d.ElementNodes(e, k);
      if (node < 0 || node > d.NodeCoordinate.UBound1())
        platform::Raise(platform::kErrSubscript, "要素 " + std::to_string(e) + " の節点番号 " + std::to_string(node) +
                                                     " は節点表（0～" + std::to_string(d.NodeCoordinate.UBound1()) +
                                                     "）にありません。");
      d.PicCornerX(e, k) = d.NodeCoordinate(node, 1);
      d.PicCornerY(e, k) = d.NodeCoordinate(node, 2);
    }
    d.PicCornerX(e, npe + 1) = d.PicCornerX(e, 1);
    d.PicCornerY(e, npe + 1) = d.PicCornerY(e, 1);
  }
}

void SizeCorners(PictureData& d, int elements) {
  d.PicCornerX.ReDim(elements, d.NodesPerElement + 1);
  d.PicCornerY.ReDim(elements, d.NodesPerElement + 1);
}

void ReadRegionMesh(platform::StreamReader& in, PictureData& d, const char*& part) {
  part = "見出し";
  const int16 lifts = in.ReadInt16();
  CheckCount(lifts, 0, kMaxPictureLifts, "リフト数");
  d.LiftCount = lifts;
  d.StressStepCount = in.ReadInt16();
  d.StressLiftSteps.ReDim(d.LiftCount);
  for (int i = 1; i <= d.LiftCount; ++i) d.StressLiftSteps(i) = in.ReadInt16();
  const int16 nodes = in.ReadInt16();
  const int16 elements = in.ReadInt16();
  CheckMeshCounts(nodes, elements);
  d.NodeCount = nodes;
  d.ElementCount = elements;
  // The region mesh keeps the corner count the set already has.
  CheckCornersPerElement(d.NodesPerElement);
  d.NodeCoordinate.ReDim(d.NodeCount, 2);
  d.ElementNodes.ReDim(d.ElementCount, d.NodesPerElement);
  d.ElementLiftNo.ReDim(d.ElementCount);
  SizeCorners(d, d.ElementCount);
  part = "節点の記録";
  for (int i = 1; i <= d.NodeCount; ++i) {
    in.Skip();
    d.NodeCoordinate(i, 1) = in.ReadDouble();
    d.NodeCoordinate(i, 2) = in.ReadDouble();
  }
  part = "要素の記録";
  for (int e = 1; e <= d.ElementCount; ++e) {
    in.Skip();
    for (int k = 1; k <= 4; ++k) d.ElementNodes(e, k) = in.ReadInt16();
    d.ElementLiftNo(e) = in.ReadInt16();
  }
  part = "要素の節点";
  BuildCorners(d, d.ElementCount);
}

void ReadThermalDeck(platform::StreamReader& in, PictureData& d, const char*& part) {
  part = "見出し";
  const int16 lifts = in.ReadInt16();
  CheckCount(lifts, 0, kMaxPictureLifts, "リフト数");
  d.LiftCount = lifts;
  int ns = 0, ne = 0;
  for (int stage = 1; stage <= d.LiftCount; ++stage) {
    part = "段階の見出し";
    ns = in.ReadInt16();
    ne = in.ReadInt16();
    CheckMeshCounts(ns, ne);
    const int16 npe = in.ReadInt16();
    CheckCornersPerElement(npe);
    d.NodesPerElement = npe;
    d.DofPerNode = in.ReadInt16();
    d.GaussPointsPerAxis = in.ReadInt16();
    d.GaussPointCount = in.ReadInt16();
    const int16 dims = in.ReadInt16();
    CheckCount(dims, 2, 3, "座標の次元");
    d.SpaceDimensions = dims;
    for (int i = 1; i <= 3; ++i) d.StageBoundaryCount[i] = in.ReadInt16();
    d.NodeCoordinate.ReDim(ns, d.SpaceDimensions);
    d.ElementNodes.ReDim(ne, d.NodesPerElement);
    d.ElementLiftNo.ReDim(ne);
    d.ElementMaterial.ReDim(ne);
    d.ElementProperty.ReDim(ne, 4);
    SizeCorners(d, ne);
    part = "節点の記録";
    for (int i = 1; i <= ns; ++i) {
      in.Skip();
      d.NodeCoordinate(i, 1) = in.ReadDouble();
      d.NodeCoordinate(i, 2) = in.ReadDouble();
    }
    part = "要素の記録";
    for (int e = 1; e <= ne; ++e) {
      in.Skip();
      for (int k = 1; k <= d.NodesPerElement; ++k) d.ElementNodes(e, k) = in.ReadInt16();
      d.ElementLiftNo(e) = in.ReadInt16();
      for (int k = 1; k <= 4; ++k) d.ElementProperty(e, k) = in.ReadDouble();
    }
    part = "境界条件と初期温度";
    const long long skipped = 2LL * std::max<int>(d.StageBoundaryCount[1], 0) +
                              std::max<int>(d.StageBoundaryCount[2], 0) +
                              8LL * std::max<int>(d.StageBoundaryCount[3], 0) + ns;
    in.Skip(skipped);
  }
  part = "要素の節点";
  BuildCorners(d, ne);
  d.StageElementCount = static_cast<int16>(ne);
  d.ElementCount = static_cast<int16>(ne);
  d.NodeCount = static_cast<int16>(ns);
}

void ReadStressModel(platform::StreamReader& in, PictureData& d, const char*& part) {
  part = "見出し";
  const int16 lifts = in.ReadInt16();
  CheckCount(lifts, 0, kMaxPictureLifts, "リフト数");
  d.LiftCount = lifts;
  for (int stage = 1; stage <= d.LiftCount; ++stage) {
    part = "段階の見出し";
    const int16 ns = in.ReadInt16();
    const int16 ne = in.ReadInt16();
    CheckMeshCounts(ns, ne);
    const int16 supported = in.ReadInt16();
    CheckCount(supported, 0, kMaxPictureNodes, "支点数");
    const int16 npe = in.ReadInt16();
    CheckCornersPerElement(npe);
    const int16 dof = in.ReadInt16();
    CheckCount(dof, 0, 8, "節点の自由度");
    const int16 constants = in.ReadInt16();
    CheckCount(constants, 0, 100, "材料定数の数");
    d.StageNodeCount = ns;
    d.StageElementCount = ne;
    d.StageSupportedNodeCount = supported;
    d.NodesPerElement = npe;
    d.DofPerNode = dof;
    d.MaterialConstantCount = constants;
    d.GaussPointsPerAxis = in.ReadInt16();
    d.GaussPointCount = in.ReadInt16();
    const int16 dims = in.ReadInt16();
    CheckCount(dims, 2, 3, "座標の次元");
    d.SpaceDimensions = dims;
    d.StressHeaderValueA = in.ReadInt16();
    d.StressHeaderValueB = in.ReadInt16();
    d.ElementDofCount = platform::CInt(static_cast<double>(d.DofPerNode) * d.NodesPerElement);
    d.NodeCoordinate.ReDim(ns, d.SpaceDimensions);
    d.ElementNodes.ReDim(ne, d.NodesPerElement);
    d.ElementLiftNo.ReDim(ne);
    d.ElementMaterial.ReDim(ne);
    d.ElementProperty.ReDim(ne, d.MaterialConstantCount);
    SizeCorners(d, ne);
    d.PicShapeValue.ReDim(8);
    d.SupportedNodes.ReDim(supported);
    d.SupportRestraint.ReDim(supported, d.DofPerNode);
    part = "節点の記録";
    for (int i = 1; i <= ns; ++i) {
      in.Skip();
      for (int a = 1; a <= d.SpaceDimensions; ++a) d.NodeCoordinate(i, a) = in.ReadDouble();
    }
    part = "要素の記録";
    for (int e = 1; e <= ne; ++e) {
      in.Skip();
      for (int k = 1; k <= d.NodesPerElement; ++k) d.ElementNodes(e, k) = in.ReadInt16();
      d.ElementLiftNo(e) = in.ReadInt16();
      d.ElementMaterial(e) = in.ReadInt16();
      for (int k = 1; k <= d.MaterialConstantCount; ++k) d.ElementProperty(e, k) = in.ReadDouble();
      in.Skip(6);
    }
    part = "支点の記録";
    for (int i = 1; i <= supported; ++i) {
      d.SupportedNodes(i) = in.ReadInt16();
      for (int k = 1; k <= d.DofPerNode; ++k) d.SupportRestraint(i, k) = in.ReadInt16();
    }
  }
  part = "要素の節点";
  BuildCorners(d, d.StageElementCount);
}

}  // namespace

void LoadPictureMesh(MeshSource source, platform::StreamReader& in, PictureData& data) {
  const char* part = "";
  detail::ReadInFile(in, part, [&] {
    switch (source) {
      case MeshSource::RegionMesh: ReadRegionMesh(in, data, part); break;
      case MeshSource::ThermalDeck: ReadThermalDeck(in, data, part); break;
      case MeshSource::StressModel: ReadStressModel(in, data, part); break;
      case MeshSource::None: return;
    }
    data.MeshLoaded = true;
  });
}

bool ReadPictureMesh(const std::string& pictureMode, const std::string& basePath, PictureData& data,
                     PictureView& view) {
  const MeshSource source = MeshSourceOf(pictureMode);
  if (source == MeshSource::None) return true;
  const std::string file = MeshFileName(source, basePath);
  if (source != MeshSource::RegionMesh) data.DataFileName = file;
  data.BasePath = basePath;
  return model::WithErrorNumberBox([&] {
    platform::StreamReader in(file);
    const platform::BusyCursor busy;
    LoadPictureMesh(source, in, data);
    view.PicFirstElement = 1;
    view.PicLastElement = source == MeshSource::StressModel ? data.StageElementCount : data.ElementCount;
  });
}

bool DrawPictureMesh(DrawList& out, const PictureData& data, PictureView& view, const PictureDrawOptions& options) {
  out.Clear(PaletteColor(-1));
  const std::optional<editors::UserScale> scale = PictureViewport(data, view, options.caption);
  if (!scale) return false;
  out.SetScale(*scale);
  out.SetLineWidth(1);
  const Color lines = PaletteColor(0);
  const Color elementNumber = PaletteColor(1);
  const Color nodeNumber = PaletteColor(3);
  const Color background = PaletteColor(-1);
  const int npe = data.NodesPerElement;
  const auto& cx = data.PicCornerX;
  const auto& cy = data.PicCornerY;
  // Elements outside the corner tables are passed over, as their statements would fail.
  const int first = std::max<int>(view.PicFirstElement, 0);
  const int last = std::min({static_cast<int>(view.PicLastElement), cx.UBound1(), cy.UBound1()});
  const int lastCorner = std::min(cx.UBound2(), cy.UBound2());
  for (int e = first; e <= last; ++e) {
    for (int k = 1; k <= npe && k + 1 <= lastCorner; ++k)
      out.Line(cx(e, k), cy(e, k), cx(e, k + 1), cy(e, k + 1), lines);
    if (options.plotElementNo && npe > 0 && npe <= lastCorner) {
      double sx = 0, sy = 0;
      for (int k = 1; k <= npe; ++k) {
        sx += cx(e, k);
        sy += cy(e, k);
      }
      out.Text(sx / npe, sy / npe, std::to_string(e), elementNumber, TextAnchor::Center);
    }
    if (options.plotNodalNo) {
      for (int k = 1; k <= npe; ++k) {
        if (e > data.ElementNodes.UBound1() || k > data.ElementNodes.UBound2()) continue;
        const int n = data.ElementNodes(e, k);
        if (n < 0 || n > data.NodeCoordinate.UBound1() || data.NodeCoordinate.UBound2() < 2) continue;
        out.Text(data.NodeCoordinate(n, 1), data.NodeCoordinate(n, 2), std::to_string(n), nodeNumber,
                 TextAnchor::Center, true, background);
      }
    }
  }
  platform::UI().SetBusyCursor(false);
  return true;
}

}  // namespace pictures
