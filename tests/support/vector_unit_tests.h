#pragma once
// Tests run once on the bodies of each vector unit (platform/vector_units.h): a suite
// derived from OnEachVectorUnit and instantiated with VARDELO_ON_EACH_VECTOR_UNIT runs each
// of its tests as <Suite>/Baseline, /Avx2 and /Avx512. A unit the processor cannot run is
// reported as skipped, by name; the active unit is the processor's best again afterwards.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "platform/vector_units.h"

namespace testsupport {

class OnEachVectorUnit : public ::testing::TestWithParam<platform::VectorUnit> {
 protected:
  void SetUp() override {
    if (!platform::UseVectorUnit(GetParam()))
      GTEST_SKIP() << "this processor cannot run the " << platform::VectorUnitName(GetParam()) << " bodies";
  }
  void TearDown() override { platform::UseVectorUnit(platform::BestVectorUnit()); }
};

inline std::string VectorUnitParamName(const ::testing::TestParamInfo<platform::VectorUnit>& info) {
  return platform::VectorUnitName(info.param);
}

}  // namespace testsupport

namespace platform {
inline void PrintTo(VectorUnit unit, std::ostream* out) { *out << VectorUnitName(unit); }
}  // namespace platform

#define VARDELO_ON_EACH_VECTOR_UNIT(Suite) \
  INSTANTIATE_TEST_SUITE_P(Units, Suite, ::testing::ValuesIn(platform::kVectorUnits), testsupport::VectorUnitParamName)
