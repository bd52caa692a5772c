// The hybrid method's ".par" as its two dialogs open and save it: the reader against
// several lift counts, both loads (with the ".cm" and ".bar" they may read, given as
// "@@.cm" and "@@.bar" parts), and both saves of what was loaded, after which the file
// must read back whole with the other section carried over.
//   FUZZ_HYBRID_PAR  ".par" (a project bundle)
#include <array>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "model/format.h"
#include "model/model.h"
#include "platform/numtext.h"
#include "platform/textfile.h"
#include "stressinput/hybrid_control.h"

namespace si = stressinput;

namespace {

void CheckRead(const si::HybridControlRead& r) {
  if (r.valuesRead < 0 || r.valuesRead > 6) __builtin_trap();
  if (r.a.liftPairs.size() > std::size_t(si::kHybridMaxLiftPairs)) __builtin_trap();
  if (r.bars.size() > std::size_t(si::kHybridBarPairRows)) __builtin_trap();
}

// A grid cell as the dialogs fill it: the blank-led form, or "##0.000" in 10.
std::string Cell(double v) { return si::HybridBlankLed(v); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
#if defined(FUZZ_HYBRID_PAR)
  fuzz::Project project;
  model::ThermalMesh& m = model::Model();
  m.BasePath = project.base();
  project.WriteBundle(si::kHybridControlExt, data, size);
  const std::string par = project.base() + si::kHybridControlExt;
  const std::string text = platform::FileExists(par) ? platform::ReadTextFile(par) : std::string();
  for (int lifts : {-1, 0, 1, 3, 20, 32767}) CheckRead(si::ParseHybridControl(text, lifts));

  fuzz::Tolerate([&] {
    const si::HybridControlForm form = si::LoadHybridControlForm();
    if (form.pairs.empty() || form.pairs.size() > std::size_t(si::kHybridLiftPairRows)) __builtin_trap();
    const std::vector<si::HybridBarPair> barsBefore = si::ReadHybridControl(par, m.LiftCount).bars;
    std::vector<std::array<std::string, 3>> rows;
    for (const si::HybridLiftPair& p : form.pairs)
      rows.push_back({Cell(p.first), Cell(p.last), si::HybridValueCell(p.poisson)});
    if (si::SaveHybridControl(form.boxes, rows)) {
      const si::HybridControlRead back = si::ReadHybridControl(par, m.LiftCount);
      CheckRead(back);
      // Saved means readable: section A ends where the lift count says, section B whole.
      if (!back.sectionAComplete || back.bars.size() != barsBefore.size()) __builtin_trap();
    }
  });
  fuzz::Tolerate([&] {
    const si::HyBarPropForm form = si::LoadHyBarPropForm();
    if (form.pairs.empty() || form.pairs.size() > std::size_t(si::kHybridBarPairRows)) __builtin_trap();
    std::vector<std::array<std::string, 8>> rows;
    for (const si::HybridBarPair& p : form.pairs) {
      std::array<std::string, 8> row{Cell(p.first), Cell(p.last)};
      for (std::size_t k = 0; k < 6; ++k) row[k + 2] = si::HybridValueCell(p.value[k]);
      rows.push_back(row);
    }
    if (si::SaveHyBarProp(rows)) {
      const si::HybridControlRead back = si::ReadHybridControl(par, m.LiftCount);
      CheckRead(back);
      if (!back.sectionAComplete || back.bars.empty()) __builtin_trap();
    }
  });
#else
#error "one FUZZ_... reader is to be chosen"
#endif
  fuzz::CheckCapacities();
  return 0;
}
