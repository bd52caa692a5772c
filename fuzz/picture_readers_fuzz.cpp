// The picture window's readers and drawers:
//   FUZZ_STREAM_FREE_FORMAT  the streaming free-format reader against the whole-file reader
//                            over the same bytes: every value and every failure must agree,
//                            and the reading decoded ahead in small pieces must give what the
//                            one buffer gives, line numbers and end of file included (the
//                            first byte chooses lenient numbers and how many reads, the
//                            second the size of the pieces)
//   FUZZ_PICTURE_MESH        the picture's mesh reader over one file read as a region mesh,
//                            a thermal deck and a stress model, then the mesh picture
//   FUZZ_THERMAL_PICTURE     a temperature history (".tmp") with "@@.dat" and "@@.mtp": the
//                            three readers of the temperature picture, then its drawers at
//                            the first, a middle, the last and a step beyond the last
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "editors/drawing.h"
#include "fuzz_support.h"
#include "model/model.h"
#include "pictures/picture_data.h"
#include "pictures/picture_mesh.h"
#include "pictures/thermal_contours.h"
#include "pictures/thermal_results.h"
#include "platform/errors.h"
#include "platform/stream_reader.h"
#include "platform/textfile.h"

namespace {

[[noreturn]] [[maybe_unused]] void Fault(const char* what, const std::string& detail) {
  std::fprintf(stderr, "%s: %s\n", what, detail.c_str());
  std::abort();
}

// The result set never holds a table beyond the capacities, whatever the file said.
[[maybe_unused]] void CheckSet(const pictures::PictureData& d) {
  using namespace pictures;
  auto check = [](bool ok, const char* table) {
    if (!ok) Fault("capacity exceeded", table);
  };
  check(d.NodeCoordinate.UBound1() <= kMaxPictureNodes, "NodeCoordinate");
  check(d.ElementNodes.UBound1() <= kMaxPictureElements, "ElementNodes");
  check(d.PicCornerX.UBound1() <= kMaxPictureElements, "PicCornerX");
  check(d.ElementProperty.UBound1() <= kMaxPictureElements, "ElementProperty");
  check(d.SupportRestraint.UBound1() <= kMaxPictureNodes, "SupportRestraint");
  check(d.StressLiftSteps.UBound() <= kMaxPictureLifts, "StressLiftSteps");
  check(d.LiftStageTable.UBound1() <= kMaxPictureLifts + 1, "LiftStageTable");
  check(d.NodeTemperature.UBound1() <= kMaxPictureNodes, "NodeTemperature nodes");
  check(d.NodeTemperature.UBound2() <= kMaxPictureSteps, "NodeTemperature steps");
  check(d.ResultTime.UBound() <= kMaxPictureSteps, "ResultTime");
  check(d.NodeMaxTemperature.UBound1() <= kMaxPictureNodes, "NodeMaxTemperature");
}

[[maybe_unused]] void DrawAll(const pictures::PictureData& d, pictures::PictureView& view) {
  editors::DrawList out;
  pictures::PictureDrawOptions options;
  options.plotElementNo = options.plotNodalNo = true;
  (void)pictures::DrawPictureMesh(out, d, view, options);
  for (const int step : {0, d.StepCount / 2, static_cast<int>(d.StepCount), 99999})
    (void)pictures::DrawThermalColor(out, d, view, options, step);
  (void)pictures::DrawMaxTemp(out, d, view, options);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
#if defined(FUZZ_STREAM_FREE_FORMAT)
  if (size < 2) return 0;
  const bool lenient = data[0] & 0x80;
  const int reads = 1 + (data[0] & 0x7F) * 4;
  platform::StreamOptions serial, pieces;
  serial.parallelFrom = ~std::size_t{0};
  pieces.parallelFrom = 0;
  pieces.pieceBytes = 1 + data[1] % 64;
  pieces.workers = 2;
  fuzz::Project project(false);
  const std::string path = project.Write(".tmp", data + 2, size - 2);
  platform::StreamReader streamed(path, serial);
  platform::StreamReader ahead(path, pieces);
  platform::TextReader whole(path);
  streamed.SetLenientNumbers(lenient);
  ahead.SetLenientNumbers(lenient);
  whole.SetLenientNumbers(lenient);
  auto read = [](auto& reader, double& v) {
    try {
      v = reader.ReadDouble();
    } catch (const platform::PlatformError& e) {
      return e.number();
    }
    return 0;
  };
  for (int i = 0; i < reads; ++i) {
    double a = 0, b = 0, c = 0;
    const int fa = read(streamed, a), fb = read(whole, b), fc = read(ahead, c);
    if (fa != fb || (fa == 0 && !(a == b)))
      Fault("readers disagree", "value " + std::to_string(i) + ": " + std::to_string(a) + " / " + std::to_string(b) +
                                    ", failures " + std::to_string(fa) + " / " + std::to_string(fb));
    if (fa != fc || (fa == 0 && !(a == c)) || streamed.Line() != ahead.Line() || streamed.Eof() != ahead.Eof())
      Fault("decoding ahead disagrees", "value " + std::to_string(i) + ": " + std::to_string(a) + " / " +
                                            std::to_string(c) + ", line " + std::to_string(streamed.Line()) + " / " +
                                            std::to_string(ahead.Line()));
    if (fa == platform::kErrPastEndOfFile) break;
  }
  if (streamed.Eof() != whole.Eof()) Fault("readers disagree", "end of file");
#elif defined(FUZZ_PICTURE_MESH)
  fuzz::Project project;
  for (const char* mode : {"CPMStressMesh", "FEMThermalMesh", "FEMStressColor"}) {
    const pictures::MeshSource source = pictures::MeshSourceOf(mode);
    project.Write(pictures::MeshFileName(source, project.base()).substr(project.base().size()), data, size);
    pictures::PictureData d;
    pictures::PictureView view;
    fuzz::Tolerate([&] { (void)pictures::ReadPictureMesh(mode, project.base(), d, view); });
    CheckSet(d);
    fuzz::Tolerate([&] { DrawAll(d, view); });
  }
#elif defined(FUZZ_THERMAL_PICTURE)
  fuzz::Project project;
  project.WriteBundle(".tmp", data, size);
  pictures::PictureData d;
  pictures::PictureView view;
  fuzz::Tolerate([&] {
    (void)pictures::ReadPictureMesh("FEMThermalColor", project.base(), d, view);
    (void)pictures::ReadTemperatureHistory(project.base(), d);
    (void)pictures::ReadMaxTemp(project.base(), d);
  });
  CheckSet(d);
  fuzz::Tolerate([&] { DrawAll(d, view); });
#else
#error "one FUZZ_... reader is to be chosen"
#endif
  return 0;
}
