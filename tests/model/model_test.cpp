#include "model/model.h"

#include <gtest/gtest.h>

#include "platform/errors.h"

using namespace model;

class SharedModel : public ::testing::Test {
 protected:
  void SetUp() override { ResetModel(); }
};

TEST_F(SharedModel, InitConstantsSetsCapacitiesAndViewDefaultsOnly) {
  ThermalMesh& m = Model();
  m.NodeCount = 12;
  m.BasePath = "/p/x";
  InitConstants();
  EXPECT_EQ(m.MaxNodes, 3000);
  EXPECT_EQ(m.MaxElements, 3000);
  EXPECT_EQ(m.MaxLifts, 20);
  EXPECT_EQ(m.MaxBlocks, 20);
  EXPECT_EQ(m.MaxSteps, 10000);
  EXPECT_EQ(m.NodesPerElement, 4);
  EXPECT_EQ(m.MaterialConstantCount, 4);
  EXPECT_EQ(m.ElementDofCount, 4);
  EXPECT_EQ(m.DofPerNode, 1);
  EXPECT_EQ(m.GaussPointsPerAxis, 3);
  EXPECT_EQ(m.GaussPointCount, 9);
  EXPECT_EQ(m.SpaceDimensions, 2);
  EXPECT_EQ(m.StressHeaderValueA, 3);
  EXPECT_EQ(m.StressHeaderValueB, 2);
  // The view defaults are singles: compare with the single values exactly.
  EXPECT_EQ(m.ViewWidthFactor, 1.3f);
  EXPECT_EQ(m.ViewHeightFactor, 1.2f);
  EXPECT_EQ(m.PanOffsetY, 0.0f);
  EXPECT_EQ(m.PanOffsetX, 0.0f);
  EXPECT_EQ(m.TitleXFactor, 0.95f);
  EXPECT_EQ(m.LegendLeftFactor, 1.02f);
  EXPECT_EQ(m.LegendRightFactor, 1.06f);
  EXPECT_EQ(m.NodeCount, 12);
  EXPECT_EQ(m.BasePath, "/p/x");
  EXPECT_FALSE(m.NodeX.Allocated());
}

TEST_F(SharedModel, NewProjectRestoresDefaultsAndLeavesArraysAndCounts) {
  ThermalMesh& m = Model();
  InitConstants();
  InitModelArrays();
  m.NodeCount = 5;
  m.NodeX(5) = 42.0;
  m.DofPerNode = 2;
  m.ViewWidthFactor = 0.65f;
  m.PanOffsetX = 300;
  InitConstants();
  EXPECT_EQ(m.DofPerNode, 1);
  EXPECT_FLOAT_EQ(m.ViewWidthFactor, 1.3f);
  EXPECT_FLOAT_EQ(m.PanOffsetX, 0.0f);
  EXPECT_EQ(m.NodeCount, 5);
  EXPECT_DOUBLE_EQ(m.NodeX(5), 42.0);
}

TEST_F(SharedModel, InitModelArraysClearsArraysButKeepsCountsAndCalendar) {
  ThermalMesh& m = Model();
  InitConstants();
  InitModelArrays();
  m.NodeCount = 7;
  m.ElementCount = 3;
  m.NodeX(7) = 1.5;
  m.ElementNodes(3, 4) = 7;
  m.LiftCount = 2;
  m.StepCount = 1;
  m.LiftData(2, 4) = 45.3;
  m.StepHours(1) = 24;
  m.StepDate.ReDim(2);
  m.StepDate(1) = 38117.0;
  m.LiftPlacingDate.ReDim(3);
  m.LiftPlacingDate(3) = 38200.0;
  m.AdiabaticRise.ReDim(1, 2);
  m.AdiabaticRise(1, 2) = 12.5;
  InitModelArrays();
  EXPECT_EQ(m.NodeCount, 7);
  EXPECT_EQ(m.ElementCount, 3);
  EXPECT_EQ(m.LiftCount, 2);
  EXPECT_EQ(m.StepCount, 1);
  EXPECT_DOUBLE_EQ(m.NodeX(7), 0.0);
  EXPECT_EQ(m.ElementNodes(3, 4), 0);
  EXPECT_DOUBLE_EQ(m.LiftData(2, 4), 0.0);
  EXPECT_DOUBLE_EQ(m.StepHours(1), 0.0);
  // The calendar and the temperature-rise table are neither allocated nor cleared.
  EXPECT_DOUBLE_EQ(m.StepDate(1), 38117.0);
  EXPECT_DOUBLE_EQ(m.LiftPlacingDate(3), 38200.0);
  EXPECT_DOUBLE_EQ(m.AdiabaticRise(1, 2), 12.5);

  EXPECT_EQ(m.NodeX.UBound(), 3000);
  EXPECT_EQ(m.ElementNodes.UBound2(), 4);
  EXPECT_EQ(m.StepHours.UBound(), 10000);
  // 750 heat-transfer records per lift, records 1 to 750.
  EXPECT_EQ(m.BoundaryEdge.UBound2(), 750);
  EXPECT_EQ(m.BoundaryCoefficient.UBound3(), 3);
  EXPECT_NO_THROW(m.BoundaryEdge(20, 750, 5) = 1);
  try {
    m.BoundaryEdge(1, 751, 1) = 1;
    FAIL() << "record 751 must be out of range";
  } catch (const platform::PlatformError& e) {
    EXPECT_EQ(e.number(), platform::kErrSubscript);
  }
}

TEST_F(SharedModel, HeatTransferRecordsPerLiftAreAQuarterOfTheNodesRoundedHalfToEven) {
  ThermalMesh& m = Model();
  const struct {
    int16 maxNodes;
    int records;
  } cases[] = {{3000, 750}, {3002, 750} /* 750.5 */, {3006, 752} /* 751.5 */, {3001, 750}, {3003, 751}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.maxNodes);
    m.MaxNodes = c.maxNodes;
    EXPECT_EQ(BoundaryRecordCapacity(), c.records);
  }
}

TEST(Arrays, InclusiveBoundsAndChecks) {
  Array2<int16> a(3, 2);
  a(3, 2) = 7;
  a.ReDimPreserve(4, 1);
  EXPECT_EQ(a.UBound1(), 4);
  EXPECT_EQ(a(3, 1), 0);
  a(4, 1) = 5;
  a.ReDimPreserve(4, 3);
  EXPECT_EQ(a(4, 1), 5);
  EXPECT_EQ(a(4, 3), 0);

  Array1<double> v(2);
  v(2) = 1.5;
  v.ReDimPreserve(5);
  EXPECT_EQ(v(2), 1.5);
  v.ReDim(5);
  EXPECT_EQ(v(2), 0.0);
  for (int bad : {-1, 6}) {
    try {
      v(bad) = 1;
      ADD_FAILURE() << bad;
    } catch (const platform::PlatformError& e) {
      EXPECT_EQ(e.number(), platform::kErrSubscript);
    }
  }
}

TEST(Arrays, BoundsTooLargeToAllocateAreFailureSevenAndKeepTheOldArray) {
  // Bounds such as a damaged file could carry: the slot count overflows what memory can
  // hold, so nothing is allocated and the array keeps its old bounds and values.
  Array3<double> a(1, 1, 1);
  a(1, 1, 1) = 2.5;
  Array4<double> b;
  Array2<int16> c(2, 2);
  c(2, 2) = 9;
  const auto failure = [](auto&& f) {
    try {
      f();
    } catch (const platform::PlatformError& e) {
      return e.number();
    }
    return 0;
  };
  EXPECT_EQ(failure([&] { a.ReDim(2147483647, 2147483647, 2147483647); }), platform::kErrOutOfMemory);
  EXPECT_EQ(failure([&] { b.ReDim(32767, 32767, 32767, 32767); }), platform::kErrOutOfMemory);
  EXPECT_EQ(failure([&] { c.ReDimPreserve(2147483647, 2147483647); }), platform::kErrOutOfMemory);
  EXPECT_EQ(a.UBound1(), 1);
  EXPECT_EQ(a(1, 1, 1), 2.5);
  EXPECT_FALSE(b.Allocated());
  EXPECT_EQ(c.UBound2(), 2);
  EXPECT_EQ(c(2, 2), 9);
  EXPECT_EQ(platform::ErrorDescription(platform::kErrOutOfMemory), "メモリが不足しています。");
}
