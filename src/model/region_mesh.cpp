#include "model/region_mesh.h"

#include <algorithm>

#include "model/errorbox.h"
#include "model/model.h"
#include "platform/errors.h"
#include "platform/numtext.h"
#include "platform/textfile.h"
#include "platform/ui.h"

namespace model {
namespace {

using platform::PlatformError;
using platform::Raise;
using platform::TextReader;

// Adds the file to a failure's description, so that the box says which of the three files
// of the region is at fault.
template <class F>
void InFile(const std::string& path, F&& steps) {
  try {
    steps();
  } catch (const PlatformError& e) {
    const std::string what = e.description().empty() ? platform::ErrorDescription(e.number()) : e.description();
    Raise(e.number(), what + "\r" + path);
  }
}

[[noreturn]] void RaiseRange(const std::string& what, long long value, long long low, long long high) {
  Raise(platform::kErrSubscript, what + "（" + std::to_string(value) + "）が " + std::to_string(low) + "～" +
                                     std::to_string(high) + " の範囲にありません。");
}

// Reads one value where a record may start; false when only blanks and line ends are left,
// which ends the file as its last line end does.
bool ReadRecordStart(TextReader& in, double& value) {
  if (in.Eof()) return false;
  try {
    value = in.ReadDouble();
  } catch (const PlatformError& e) {
    if (e.number() == platform::kErrPastEndOfFile) return false;
    throw;
  }
  return true;
}

// The readers fill the shared model or a mesh of a window's own (RegionMeshData): the same
// member names, the capacities of the shared model.
template <class Mesh>
void ReadRegionMeshFile(Mesh& m, const std::string& path) {
  const ThermalMesh& caps = Model();
  TextReader in(path);
  const int16 lifts = in.ReadInt16();
  if (lifts < 0 || lifts > caps.MaxLifts) RaiseRange("リフト数", lifts, 0, caps.MaxLifts);
  const int16 steps = in.ReadInt16();
  // A region of every step holds MaxSteps + 1 of them (steps 0..MaxSteps).
  if (steps < 0 || steps > caps.MaxSteps + 1) RaiseRange("ステップ数", steps, 0, caps.MaxSteps + 1);
  m.LiftCount = lifts;
  m.StressStepCount = steps;
  m.StressLiftSteps.ReDim(m.LiftCount);
  for (int i = 1; i <= m.LiftCount; ++i) m.StressLiftSteps(i) = in.ReadInt16();

  const int16 nodes = in.ReadInt16();
  const int16 elements = in.ReadInt16();
  if (nodes < 0) RaiseRange("節点数", nodes, 0, caps.MaxNodes);
  if (elements < 0) RaiseRange("要素数", elements, 0, caps.MaxElements);
  // The records that fit the tables are loaded before a count beyond them is reported, and
  // the counts never say more than the tables hold.
  const int nodeRoom = std::min(m.NodeX.UBound(), m.NodeY.UBound());
  const int elementRoom = std::min(m.ElementNodes.UBound1(), m.ElementLiftNo.UBound());
  if (m.ElementNodes.UBound2() < 4) Raise(platform::kErrSubscript);
  m.NodeCount = static_cast<int16>(std::clamp<int>(nodes, 0, std::max(nodeRoom, 0)));
  m.ElementCount = static_cast<int16>(std::clamp<int>(elements, 0, std::max(elementRoom, 0)));
  for (int u = 1; u <= nodes; ++u) {
    if (u > nodeRoom) RaiseRange("節点数", nodes, 0, nodeRoom);
    (void)in.ReadDouble();
    m.NodeX(u) = in.ReadDouble();
    m.NodeY(u) = in.ReadDouble();
  }

  for (int e = 1; e <= elements; ++e) {
    if (e > elementRoom) RaiseRange("要素数", elements, 0, elementRoom);
    (void)in.ReadDouble();
    for (int k = 1; k <= 4; ++k) {
      const int16 node = in.ReadInt16();
      if (node < 1 || node > m.NodeCount) RaiseRange("要素" + std::to_string(e) + "の節点番号", node, 1, m.NodeCount);
      m.ElementNodes(e, k) = node;
    }
    // The surface method's mesh keeps every element's own lift under a header of one lift,
    // so the lift is checked against the lift tables, not the header.
    const int16 lift = in.ReadInt16();
    if (lift < 0 || lift > caps.MaxLifts)
      RaiseRange("要素" + std::to_string(e) + "のリフト番号", lift, 0, caps.MaxLifts);
    m.ElementLiftNo(e) = lift;
  }
}

// One age per region step, in days, stored from StepHours(1) in hours.
template <class Mesh>
void ReadStepAges(Mesh& m, const std::string& path) {
  const int maxSteps = Model().MaxSteps;
  TextReader in(path);
  double age = 0;
  for (int k = 1; ReadRecordStart(in, age); ++k) {
    if (k > m.StepHours.UBound()) {
      // The ages of a region of every step (0..MaxSteps) reach index MaxSteps + 1.
      if (k > maxSteps + 1) RaiseRange("ステップ数", k, 0, maxSteps + 1);
      m.StepHours.ReDimPreserve(maxSteps + 1);
    }
    m.StepHours(k) = 24 * age;
  }
}

template <class F>
bool LoadRegion(F&& steps) {
  return WithErrorNumberBox([&] {
    // Restored before the box is shown: the guard ends with the steps.
    const platform::BusyCursor busy;
    steps();
  });
}

template <class Mesh>
void ReadBars(Mesh& m, const std::string& path) {
  TextReader in(path);
  double number = 0;
  while (ReadRecordStart(in, number)) {
    const int16 bar = platform::CInt(number);
    if (bar < 0 || bar > m.BarTable.UBound1()) RaiseRange("鉄筋番号", bar, 0, m.BarTable.UBound1());
    m.BarCount = bar;
    for (int k = 1; k <= 3; ++k) m.BarTable(bar, k) = in.ReadDouble();
  }
}

template <class Mesh>
bool LoadRegionFiles(Mesh& m, const std::string& base, bool withSteps) {
  return LoadRegion([&] {
    InFile(base + kRegionMeshExt, [&] { ReadRegionMeshFile(m, base + kRegionMeshExt); });
    if (withSteps) InFile(base + kRegionStepAgesExt, [&] { ReadStepAges(m, base + kRegionStepAgesExt); });
    InFile(base + kRebarTableExt, [&] { ReadBars(m, base + kRebarTableExt); });
  });
}

// A mesh of a window's own starts empty, with tables at the capacities as InitModelArrays
// leaves the shared ones.
void SizeAtCapacities(RegionMeshData& into) {
  const ThermalMesh& caps = Model();
  into = RegionMeshData{};
  into.NodeX.ReDim(caps.MaxNodes);
  into.NodeY.ReDim(caps.MaxNodes);
  into.ElementNodes.ReDim(caps.MaxElements, 4);
  into.ElementLiftNo.ReDim(caps.MaxElements);
  into.StepHours.ReDim(caps.MaxSteps);
}

}  // namespace

void ReadRebarTable(const std::string& path) { ReadBars(Model(), path); }

bool ReadRegionMeshSteps() { return LoadRegionFiles(Model(), Model().BasePath, true); }

bool ReadRegionMesh() { return LoadRegionFiles(Model(), Model().BasePath, false); }

bool ReadRegionMeshSteps(RegionMeshData& into, const std::string& basePath) {
  SizeAtCapacities(into);
  return LoadRegionFiles(into, basePath, true);
}

bool ReadRegionMesh(RegionMeshData& into, const std::string& basePath) {
  SizeAtCapacities(into);
  return LoadRegionFiles(into, basePath, false);
}

}  // namespace model
