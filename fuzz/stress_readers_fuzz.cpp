// The picture window's readers of the stress methods' results:
//   FUZZ_REGION_RESULTS  a region mesh (".cm") with "@@.pst", "@@.pci", "@@.nnn", "@@.scs",
//                        "@@.dis" and the surface files "@@.inp", "@@.tmp", "@@.dat",
//                        "@@.hci": the CP, hybrid (stresses and crack widths) and surface
//                        readers, each CP or hybrid read followed by the CP maxima
//   FUZZ_FEM_RESULTS     a Gauss-stress file (".sre") with "@@.fem", the crack mesh
//                        "@@.cns", "@@.f15" and its displacements "@@p3.WJ2": the FEM
//                        stress mesh of both modes, the displacements, the Gauss stresses,
//                        the FEM crack indices
//   FUZZ_MAX_STRESS      a FEM maxima file (".fmx")
#include <cstdio>
#include <cstdlib>
#include <string>

#include "fuzz_support.h"
#include "pictures/fem_results.h"
#include "pictures/max_stress.h"
#include "pictures/picture_data.h"
#include "pictures/picture_mesh.h"
#include "pictures/stress_results.h"

namespace {

[[noreturn]] void Fault(const char* what) {
  std::fprintf(stderr, "capacity exceeded: %s\n", what);
  std::abort();
}

// No table of the result set is larger than the capacities allow, whatever the files said.
[[maybe_unused]] void CheckSet(const pictures::PictureData& d) {
  using namespace pictures;
  auto check = [](bool ok, const char* table) {
    if (!ok) Fault(table);
  };
  check(d.StressHistory.UBound1() <= kMaxPictureNodes && d.StressHistory.UBound2() <= kMaxPictureSteps,
        "StressHistory");
  check(d.CrackIndexHistory.UBound1() <= kMaxPictureNodes && d.CrackIndexHistory.UBound2() <= kMaxPictureSteps + 2,
        "CrackIndexHistory");
  check(d.FEMStressHistory.UBound1() <= kMaxPictureNodes && d.FEMStressHistory.UBound2() <= kMaxPictureSteps,
        "FEMStressHistory");
  check(d.ResultTime.UBound() <= kMaxPictureSteps, "ResultTime");
  check(d.RegionLiftStageTable.UBound1() <= kMaxPictureLifts, "RegionLiftStageTable");
  check(d.LiftStageTable.UBound1() <= kMaxPictureLifts + 1, "LiftStageTable");
  check(d.NodeMaxStress.UBound1() <= kMaxPictureNodes, "NodeMaxStress");
  check(d.NodeMinCrackIndex.UBound1() <= kMaxPictureNodes, "NodeMinCrackIndex");
  check(d.ReplacedRowMaxStress.UBound1() <= kMaxPictureNodes, "ReplacedRowMaxStress");
  check(d.PicPrincipalStress.LastElement() <= kMaxPictureElements, "PicPrincipalStress elements");
  check(d.PicPrincipalStress.LastStep() <= kMaxPictureSteps, "PicPrincipalStress steps");
  check(d.PicGaussPointXY.UBound3() <= kMaxPictureElements, "PicGaussPointXY");
  check(d.NodeDisplacement.LastStep() <= kMaxPictureSteps, "NodeDisplacement steps");
  // The FEM stress mesh is as large as the crack mesh its loader read, no larger.
  const bool crackMesh = d.CrackMesh.CrackNodeX.Allocated();
  check(d.PicCornerX.UBound1() <= (crackMesh ? d.CrackMesh.ElementCount : kMaxPictureElements), "PicCornerX");
  check(d.NodeCoordinate.UBound1() <= (crackMesh ? d.CrackMesh.NodeCount : kMaxPictureNodes), "NodeCoordinate");
  check(d.ResultLastStep <= kMaxPictureSteps, "ResultLastStep");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
#if defined(FUZZ_REGION_RESULTS)
  fuzz::Project project;
  project.WriteBundle(".cm", data, size);
  const std::string& base = project.base();
  for (int reader = 0; reader < 4; ++reader) {
    pictures::PictureData d;
    pictures::PictureView view;
    fuzz::Tolerate([&] {
      if (reader == 3) {
        (void)pictures::ReadSurfaceCrackIndex(base, d);
        return;
      }
      (void)pictures::ReadPictureMesh("CPMStressColor", base, d, view);
      if (reader == 0)
        (void)pictures::ReadCPMStress(base, d);
      else
        (void)pictures::ReadHyCPPost(base, static_cast<int16_t>(reader - 1), d);
      (void)pictures::ReadMaxStressC(base, d);
    });
    CheckSet(d);
  }
#elif defined(FUZZ_FEM_RESULTS)
  fuzz::Project project;
  project.WriteBundle(".sre", data, size);
  const std::string& base = project.base();
  for (const bool deformation : {true, false}) {
    pictures::PictureData d;
    pictures::PictureView view;
    fuzz::Tolerate([&] {
      (void)pictures::ReadFEMStressMesh(base, deformation, d, view);
      if (deformation) (void)pictures::ReadDisplacement(base, d);
    });
    CheckSet(d);
  }
  pictures::PictureData d;
  fuzz::Tolerate([&] {
    (void)pictures::ReadStress(base, d);
    (void)pictures::ReadFEMCrackIndex(base, d);
  });
  CheckSet(d);
#elif defined(FUZZ_MAX_STRESS)
  fuzz::Project project(false);
  project.Write(".fmx", data, size);
  pictures::PictureData d;
  fuzz::Tolerate([&] { (void)pictures::ReadMaxStressF(project.base(), d); });
  CheckSet(d);
#else
#error "one FUZZ_... reader is to be chosen"
#endif
  return 0;
}
