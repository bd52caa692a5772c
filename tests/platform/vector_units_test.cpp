#include "platform/vector_units.h"

#include <gtest/gtest.h>

#include <string>

#include "support/vector_unit_tests.h"

namespace {

using platform::VectorUnit;

// Tells which unit's function it was run in.
struct UnitOfTheBody {
  template <VectorUnit unit>
  [[gnu::always_inline]] static VectorUnit Run(int& calls) {
    ++calls;
    return unit;
  }
};

class VectorUnitChoice : public testsupport::OnEachVectorUnit {};
VARDELO_ON_EACH_VECTOR_UNIT(VectorUnitChoice);

TEST_P(VectorUnitChoice, CallsRunTheBodyOfTheChosenUnit) {
  EXPECT_EQ(platform::ActiveVectorUnit(), GetParam());
  int calls = 0;
  EXPECT_EQ(platform::RunOnActiveUnit<UnitOfTheBody>(calls), GetParam());
  EXPECT_EQ(calls, 1);
}

TEST(VectorUnits, TheBestIsActiveAndAProcessorLacksNoNarrowerUnit) {
  EXPECT_EQ(platform::ActiveVectorUnit(), platform::BestVectorUnit());
  EXPECT_TRUE(platform::ProcessorHas(VectorUnit::Baseline));
  for (const VectorUnit unit : platform::kVectorUnits) {
    SCOPED_TRACE(platform::VectorUnitName(unit));
    EXPECT_EQ(platform::ProcessorHas(unit), unit <= platform::BestVectorUnit());
  }
#if !VARDELO_X86_UNITS
  EXPECT_EQ(platform::BestVectorUnit(), VectorUnit::Baseline);
#endif
}

TEST(VectorUnits, AUnitTheProcessorLacksIsRefusedAndChangesNothing) {
  for (const VectorUnit unit : platform::kVectorUnits) {
    if (platform::ProcessorHas(unit)) continue;
    EXPECT_FALSE(platform::UseVectorUnit(unit)) << platform::VectorUnitName(unit);
    EXPECT_EQ(platform::ActiveVectorUnit(), platform::BestVectorUnit());
  }
  ASSERT_TRUE(platform::UseVectorUnit(VectorUnit::Baseline));
  EXPECT_EQ(platform::ActiveVectorUnit(), VectorUnit::Baseline);
  ASSERT_TRUE(platform::UseVectorUnit(platform::BestVectorUnit()));
}

}  // namespace
