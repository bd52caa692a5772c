// The restraint dialog's readers: the bar file copied into the surface program's input (the
// whole OK of the surface chain, so the writing is exercised too), and the restraint charts
// as the calculator interpolates them at points inside, on and beyond their edges.
#include "app/restraint_charts.h"
#include "fuzz_support.h"
#include "model/model.h"
#include "platform/textfile.h"
#include "stressinput/restraint_charts_calc.h"
#include "stressinput/restraint_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::Project project;
  model::ThermalMesh& m = model::Model();
#if defined(FUZZ_RESTRAINT_BARS)
  project.Write(stressinput::kRestraintBarExt, data, size);
  m.BasePath = project.base();
  m.InputMode = stressinput::kSurfaceRestraintMode;
  fuzz::Tolerate([&] { (void)stressinput::SaveRestraint(m, {{"1", "0.5", "-0.1"}, {"2.2", "x", "0"}}); });
#elif defined(FUZZ_RESTRAINT_CHARTS)
  const std::string path = project.Write("rnrm.dat", data, size);
  app::PrepareRestraintCharts(m);
  fuzz::Tolerate([&] {
    platform::TextReader in(path);
    app::ReadRestraintCharts(in, m);
  });
  m.RestraintChartsLoaded = true;  // half-read tables too: the calculator must stay inside them
  const float points[][2] = {{-5, 60}, {0, 50}, {1, 25}, {20, 0}, {21, -3}, {1e30f, 1}, {-1e30f, -1e30f}};
  for (int t = 0; t <= 2; ++t)
    for (const auto& p : points) (void)stressinput::CalculateRestraint(m, t, p[0], p[1]);
#else
#error "one FUZZ_RESTRAINT_... target is to be chosen"
#endif
  fuzz::CheckCapacities();
  return 0;
}
