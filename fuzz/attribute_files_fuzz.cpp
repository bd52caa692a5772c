// The attribute files of the thermal model, each read as the deck builder reads it, with
// the counts at the model's capacities (the most a mesh can ask of a file).
#include "fuzz_support.h"
#include "model/attribute_files.h"
#include "model/model.h"
#include "model/section_mesh.h"

namespace {

#if defined(FUZZ_SECTION_MESH)
constexpr const char* kExt = ".wme";
void Read(const std::string& path) {
  model::Model().MeshFileName = path;
  if (!model::ReadSectionMesh()) platform::Raise(platform::kErrInvalidCall);
}
#elif defined(FUZZ_INITIAL_TEMPERATURES)
constexpr const char* kExt = model::kInitialTemperaturesExt;
void Read(const std::string& path) { model::ReadInitialTemperatures(path, model::Model().MaxNodes); }
#elif defined(FUZZ_ELEMENT_LIFTS)
constexpr const char* kExt = model::kElementLiftsExt;
void Read(const std::string& path) { (void)model::ReadElementLifts(path, model::Model().MaxElements); }
#elif defined(FUZZ_LIFT_PARAMETERS)
constexpr const char* kExt = model::kLiftParametersExt;
void Read(const std::string& path) { model::ReadLiftParameters(path, model::Model().MaxLifts); }
#elif defined(FUZZ_HEAT_GENERATION_FLAGS)
constexpr const char* kExt = model::kHeatGenerationFlagsExt;
void Read(const std::string& path) { model::ReadHeatGenerationFlags(path, model::Model().MaxElements); }
#elif defined(FUZZ_THERMAL_MATERIALS)
constexpr const char* kExt = model::kThermalMaterialsExt;
void Read(const std::string& path) { model::ReadThermalMaterials(path, model::Model().MaxElements); }
#elif defined(FUZZ_HEAT_TRANSFER_BOUNDARIES)
constexpr const char* kExt = model::kHeatTransferBoundariesExt;
void Read(const std::string& path) { model::ReadHeatTransferBoundaries(path, model::Model().MaxLifts); }
#elif defined(FUZZ_AMBIENT_TEMPERATURES)
constexpr const char* kExt = model::kAmbientTemperaturesExt;
void Read(const std::string& path) { model::ReadAmbientTemperatures(path, model::Model().MaxSteps); }
#else
#error "one FUZZ_... reader is to be chosen"
#endif

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::Project project;
  const std::string path = project.Write(kExt, data, size);
  fuzz::Tolerate([&] { Read(path); });
  fuzz::CheckCapacities();
  return 0;
}
