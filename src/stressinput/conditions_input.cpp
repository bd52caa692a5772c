#include "stressinput/conditions_input.h"

#include "model/errorbox.h"
#include "model/format.h"
#include "model/model.h"
#include "platform/errors.h"
#include "platform/numtext.h"
#include "platform/textfile.h"
#include "resultfiles/text_writer.h"

namespace stressinput {
namespace {

constexpr const char* kS01Pattern = "0.00E+00";
constexpr double kS01Width = 10;

std::string ProjectFile(const char* ext) { return model::Model().BasePath + ext; }

// The leading-number rule of the boxes; a single is narrowed as the platform does, an
// overflow of its range being failure 6 rather than an infinity.
float Single(const std::string& text) {
  const double v = platform::Val(text);
  if (v > 3.4028234663852886e38 || v < -3.4028234663852886e38) platform::Raise(platform::kErrOverflow);
  return static_cast<float>(v);
}

}  // namespace

std::string CrackIndexThresholdText(double limit) { return platform::PlainNumber(limit); }

void WriteCrackIndexThreshold(const std::string& path, double limit) {
  resultfiles::TextWriter w(path);
  w.PutLine(CrackIndexThresholdText(limit));
  w.Close();
}

std::string SurfaceConditionsText(const SurfaceConditions& c) {
  std::string out;
  const auto line = [&](auto value) {
    out += model::FormatField(value, kS01Pattern, kS01Width);
    out += "\r\n";
  };
  line(c.expansion);
  line(c.tipRelease);
  line(c.surfaceRelease);
  line(c.tipBondLoss);
  line(c.surfaceBondLoss);
  line(c.steelModulus);
  line(c.crackIndex);
  return out;
}

void WriteSurfaceConditions(const std::string& path, const SurfaceConditions& c) {
  resultfiles::TextWriter w(path);
  w.AsciiBuffer() += SurfaceConditionsText(c);
  w.Close();
}

int ReadSurfaceConditions(const std::string& path, model::ThermalMesh& m) {
  if (!platform::FileExists(path)) return 0;
  int taken = 0;
  try {
    platform::TextReader r(path);
    // Each value goes to the model as soon as it is read: a short file leaves the rest.
    m.ExpansionCoefficient = r.ReadDouble();
    ++taken;
    for (float* zone : {&m.TipReleaseLength, &m.SurfaceReleaseLength, &m.TipBondLossLength, &m.SurfaceBondLossLength}) {
      *zone = r.ReadSingle();
      ++taken;
    }
    m.SteelYoungModulus = r.ReadDouble();
    ++taken;
  } catch (const platform::PlatformError&) {
    // Not reported: the dialog shows what the model holds.
  }
  return taken;
}

bool AcceptCPConditions(const CPConditionInput& input) {
  return model::WithErrorNumberBox([&] {
    const double alpha = platform::Val(input.alpha);
    const double lc = platform::Val(input.lc);
    const double ls = platform::Val(input.ls);
    const double syng = platform::Val(input.syng);
    const double limit = platform::Val(input.crackIndex);
    WriteCrackIndexThreshold(ProjectFile(kCrackIndexThresholdExt), limit);
    model::ThermalMesh& m = model::Model();
    m.ExpansionCoefficient = alpha;
    m.StressReleaseLength = lc;
    m.BondLossLength = ls;
    m.SteelYoungModulus = syng;
    m.CrackWidthAnalysis = input.crackWidth ? 1 : 0;
    m.CrackIndexLimit = limit;
  });
}

SurfaceConditionInput LoadSurfaceConditionBoxes() {
  model::ThermalMesh& m = model::Model();
  (void)ReadSurfaceConditions(ProjectFile(kSurfaceConditionsExt), m);
  SurfaceConditionInput boxes;
  boxes.alpha = m.ExpansionCoefficient != 0 ? platform::GeneralText(m.ExpansionCoefficient) : kDefaultExpansionText;
  boxes.lcb = platform::GeneralText(m.TipReleaseLength);
  boxes.lcu = platform::GeneralText(m.SurfaceReleaseLength);
  boxes.lsb = platform::GeneralText(m.TipBondLossLength);
  boxes.lsu = platform::GeneralText(m.SurfaceBondLossLength);
  boxes.syng = m.SteelYoungModulus != 0 ? platform::GeneralText(m.SteelYoungModulus) : kDefaultSteelModulusText;
  boxes.crackIndex = kDefaultCrackIndexText;
  return boxes;
}

bool AcceptSurfaceConditions(const SurfaceConditionInput& input) {
  return model::WithErrorNumberBox([&] {
    SurfaceConditions c;
    c.expansion = platform::Val(input.alpha);
    c.tipRelease = Single(input.lcb);
    c.surfaceRelease = Single(input.lcu);
    c.tipBondLoss = Single(input.lsb);
    c.surfaceBondLoss = Single(input.lsu);
    c.steelModulus = platform::Val(input.syng);
    c.crackIndex = platform::Val(input.crackIndex);
    WriteSurfaceConditions(ProjectFile(kSurfaceConditionsExt), c);
    model::ThermalMesh& m = model::Model();
    m.ExpansionCoefficient = c.expansion;
    m.TipReleaseLength = c.tipRelease;
    m.SurfaceReleaseLength = c.surfaceRelease;
    m.TipBondLossLength = c.tipBondLoss;
    m.SurfaceBondLossLength = c.surfaceBondLoss;
    m.SteelYoungModulus = c.steelModulus;
    m.CrackIndexLimit = c.crackIndex;
  });
}

}  // namespace stressinput
