#include "fuzz_support.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <initializer_list>

#include "heat/heat_engine.h"
#include "model/model.h"
#include "platform/errors.h"
#include "platform/paths.h"

namespace fuzz {
namespace {

namespace fs = std::filesystem;

// One scratch folder per process, removed when it ends.
struct Scratch {
  std::string folder;
  std::string base;
  Scratch() {
    std::string pattern = (fs::temp_directory_path() / "vardelo-fuzz-XXXXXX").string();
    if (!mkdtemp(pattern.data())) {
      std::perror("mkdtemp");
      std::abort();
    }
    folder = pattern;
    base = folder + "/p";
  }
  ~Scratch() {
    std::error_code ec;
    fs::remove_all(folder, ec);
  }
  void Empty() const {
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(folder, ec)) fs::remove_all(entry.path(), ec);
  }
};

const Scratch& TheScratch() {
  static const Scratch scratch;
  return scratch;
}

[[noreturn]] void Fault(const char* what, long long value, long long limit) {
  std::fprintf(stderr, "capacity exceeded: %s = %lld (limit %lld)\n", what, value, limit);
  std::abort();
}

void AtMost(const char* what, long long value, long long limit) {
  if (value > limit) Fault(what, value, limit);
}

}  // namespace

Project::Project(bool arrays) {
  const Scratch& s = TheScratch();
  s.Empty();
  platform::SetExecutableFolder(s.folder);  // set.dat and rnrm.dat come from the input too
  model::ResetModel();
  model::InitConstants();
  if (arrays) model::InitModelArrays();
  model::Model().BasePath = s.base;
}

const std::string& Project::folder() const { return TheScratch().folder; }
const std::string& Project::base() const { return TheScratch().base; }

std::string Project::Write(std::string_view name, std::string_view bytes) const {
  const std::string path = name.starts_with(".") ? base() + std::string(name) : folder() + "/" + std::string(name);
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return path;
}

void Project::WriteBundle(std::string_view mainName, const std::uint8_t* data, std::size_t size) const {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  // A name that is a path or empty would leave the scratch folder: such parts are dropped.
  const auto usable = [](std::string_view n) {
    return !n.empty() && n.find('/') == std::string_view::npos && n != "." && n != "..";
  };
  std::string_view name = mainName;
  std::size_t pos = 0;
  for (;;) {
    std::size_t marker = std::string_view::npos;
    if (pos == 0 && text.starts_with("@@")) {
      marker = 0;
    } else if (const std::size_t nl = text.find("\n@@", pos); nl != std::string_view::npos) {
      marker = nl + 1;
    }
    const std::size_t end = marker == std::string_view::npos ? text.size() : marker;
    if (usable(name) && !(pos == 0 && marker == 0)) Write(name, text.substr(pos, end - pos));
    if (marker == std::string_view::npos) break;
    const std::size_t eol = std::min(text.find('\n', marker), text.size());
    name = text.substr(marker + 2, eol - marker - 2);
    if (name.ends_with("\r")) name.remove_suffix(1);
    pos = eol < text.size() ? eol + 1 : eol;
  }
}

void Tolerate(const std::function<void()>& read) {
  try {
    read();
  } catch (const platform::PlatformError&) {
  } catch (const heat::HeatRunError&) {
  }
}

void CheckCapacities() {
  const model::ThermalMesh& m = model::Model();
  const long long nodes = m.MaxNodes, elements = m.MaxElements, lifts = m.MaxLifts, steps = m.MaxSteps;
  const long long blocks = m.MaxBlocks, records = model::BoundaryRecordCapacity();
  // Tables of nodes.
  AtMost("NodeX", m.NodeX.UBound(), nodes);
  AtMost("NodeY", m.NodeY.UBound(), nodes);
  AtMost("NodeInitialTemperature", m.NodeInitialTemperature.UBound(), nodes);
  AtMost("NodeFixedTemperature", m.NodeFixedTemperature.UBound(), nodes);
  AtMost("NodeCoordinate", m.NodeCoordinate.UBound1(), nodes);
  AtMost("NodeMaxTemperature", m.NodeMaxTemperature.UBound1(), nodes);
  // Tables of elements.
  AtMost("ElementNodes", m.ElementNodes.UBound1(), elements);
  AtMost("ElementNodes corners", m.ElementNodes.UBound2(), 4);
  AtMost("ElementLiftNo", m.ElementLiftNo.UBound(), elements);
  AtMost("ElementProperty", m.ElementProperty.UBound1(), elements);
  AtMost("ElementHeatGeneration", m.ElementHeatGeneration.UBound(), elements);
  // Tables of lifts and steps (the heat run keeps one row past the last lift).
  AtMost("LiftData", m.LiftData.UBound1(), lifts);
  AtMost("LiftStageTable", m.LiftStageTable.UBound1(), lifts + 1);
  AtMost("BoundaryEdgeCount", m.BoundaryEdgeCount.UBound(), lifts);
  AtMost("BoundaryEdge", m.BoundaryEdge.UBound1(), lifts);
  AtMost("BoundaryEdge records", m.BoundaryEdge.UBound2(), records);
  // A region's step ages run from index 1, so a full region takes one slot more.
  AtMost("StepHours", m.StepHours.UBound(), steps + 1);
  AtMost("StepAmbientTemperature", m.StepAmbientTemperature.UBound(), steps);
  AtMost("StepCalendar", m.StepCalendar.UBound1(), steps);
  AtMost("AdiabaticRise steps", m.AdiabaticRise.UBound1(), steps);
  AtMost("AdiabaticRise lifts", m.AdiabaticRise.UBound2(), lifts);
  // The section's blocks.
  AtMost("BlockCornerPoint", m.BlockCornerPoint.UBound1(), blocks);
  AtMost("DivisionCount", m.DivisionCount.UBound1(), blocks);
  AtMost("DivisionPointA", m.DivisionPointA.UBound1(), blocks);
  AtMost("DivisionPointB", m.DivisionPointB.UBound1(), blocks);
  // The heat engine's stage (its tables are sized with the model's from the same counts).
  const heat::HeatEngine& E = heat::Engine();
  AtMost("engine StepStartTemperature", static_cast<long long>(E.StepStartTemperature.size()), nodes + 1);
  AtMost("engine SolutionTemperature", static_cast<long long>(E.SolutionTemperature.size()), nodes + 1);
  AtMost("engine ElementLiftNo", static_cast<long long>(E.ElementLiftNo.size()), elements + 1);
  AtMost("engine FixedNodeNumber", static_cast<long long>(E.FixedNodeNumber.size()), nodes + 1);
  AtMost("engine HeatElementNumber", static_cast<long long>(E.HeatElementNumber.size()), elements + 1);
  AtMost("engine StepFilm", static_cast<long long>(E.StepFilm.size()), records + 1);
  for (const heat::BandMatrix* band : {&E.ConductivityMatrix, &E.CapacityMatrix, &E.EffectiveMatrix, &E.StepStartMatrix,
                                       &E.StageConductivity, &E.GaussMultiplier})
    AtMost("engine band matrix", static_cast<long long>(band->values().capacity()), nodes * nodes);
}

}  // namespace fuzz
