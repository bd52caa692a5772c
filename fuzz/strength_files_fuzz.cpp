// The files of the strength inputs, each read as its reader is used, with the row count at
// the model's step capacity (the most a region mesh can ask of a table):
//   FUZZ_YOUNG_CORRECTION  ".wc1" read leniently by the correction-factor dialog
//   FUZZ_MANUAL_HISTORY    ".yng" read leniently by the manual E / ft table
//   FUZZ_MANUAL_TABLE      ".yng" read strictly for the CP data set
#include "fuzz_support.h"
#include "model/model.h"
#include "stressinput/strength_files.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::Project project;
  [[maybe_unused]] const int rows = model::Model().MaxSteps;
#if defined(FUZZ_YOUNG_CORRECTION)
  const std::string path = project.Write(stressinput::kYoungCorrectionExt, data, size);
  stressinput::YoungAgeFactors factors = stressinput::kDefaultYoungAgeFactors;
  fuzz::Tolerate([&] { stressinput::ReadYoungCorrection(path, factors); });
#elif defined(FUZZ_MANUAL_HISTORY)
  const std::string path = project.Write(stressinput::kManualStrengthHistoryExt, data, size);
  model::Array2<double> table(2, 2);
  fuzz::Tolerate([&] {
    const int positive = stressinput::ReadManualStrengthHistory(path, rows, table);
    if (positive < 0 || positive > rows || table.UBound1() != rows) __builtin_trap();
  });
#elif defined(FUZZ_MANUAL_TABLE)
  const std::string path = project.Write(stressinput::kManualStrengthHistoryExt, data, size);
  fuzz::Tolerate([&] {
    const stressinput::ManualStrengthTable t = stressinput::ReadManualStrengthTable(path, rows);
    if (t.E.size() != static_cast<std::size_t>(rows) + 1 || t.ft.size() != t.E.size()) __builtin_trap();
  });
#else
#error "one FUZZ_... reader is to be chosen"
#endif
  fuzz::CheckCapacities();
  return 0;
}
