#include "model/attribute_files.h"

#include <gtest/gtest.h>

#include "model/model.h"
#include "platform/errors.h"
#include "resultfiles/text_writer.h"
#include "support/test_support.h"

using namespace model;

namespace {

class AttributeFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetModel();
    InitConstants();
    InitModelArrays();
  }
  // Hand-made project file: UTF-8 text here, CP932 on disk.
  std::string Put(const std::string& name, const std::string& text) {
    const std::string path = dir.file(name);
    resultfiles::WriteTextFile(path, text);
    return path;
  }
  testsupport::TempDir dir;
};

int ErrorOf(auto&& f) {
  try {
    f();
  } catch (const platform::PlatformError& e) {
    return e.number();
  }
  return 0;
}

}  // namespace

TEST_F(AttributeFiles, BlockCornersAsTheCornerDialogWritesThem) {
  // Two blocks side by side, X and Y in print zones 1 and 2.
  const std::string path = Put("p.wk2",
                               " 2 \r\n"
                               " 0            0 \r\n"
                               " 1000         0 \r\n"
                               " 1000         500 \r\n"
                               " 0            500 \r\n"
                               " 1000         0 \r\n"
                               " 2000         0 \r\n"
                               " 2000         500 \r\n"
                               " 1000         500 \r\n");
  ReadBlockCorners(path);
  ThermalMesh& m = Model();
  EXPECT_EQ(m.MeshBlockCount, 2);
  EXPECT_EQ(m.BlockCornerPoint.UBound1(), 2);
  const double expected[3][5][3] = {{},
                                    {{}, {0, 0, 0}, {0, 1000, 0}, {0, 1000, 500}, {0, 0, 500}},
                                    {{}, {0, 1000, 0}, {0, 2000, 0}, {0, 2000, 500}, {0, 1000, 500}}};
  for (int b = 1; b <= 2; ++b)
    for (int c = 1; c <= 4; ++c)
      for (int a = 1; a <= 2; ++a) EXPECT_EQ(m.BlockCornerPoint(b, c, a), expected[b][c][a]) << b << c << a;

  // A block count beyond the model's tables (or below 0) is refused before anything is sized.
  for (const char* count : {" 21 \r\n", " -1 \r\n", " 32767 \r\n"}) {
    EXPECT_EQ(ErrorOf([&] { ReadBlockCorners(Put("big.wk2", count)); }), platform::kErrSubscript) << count;
    EXPECT_EQ(m.MeshBlockCount, 2) << count;
    EXPECT_EQ(m.BlockCornerPoint.UBound1(), 2) << count;
  }
}

TEST_F(AttributeFiles, BlockDivisionsReadByTheCurrentBlockCount) {
  ThermalMesh& m = Model();
  // One block, 2 X divisions and 1 Y division: 13 lines.
  m.MeshBlockCount = 1;
  ReadBlockDivisions(Put("one.wk3",
                         " 1 \r\n 2 \r\n 0 \r\n 0 \r\n 400 \r\n 500 \r\n 1000 \r\n 1000 \r\n"
                         " 1 \r\n 0 \r\n 0 \r\n 800 \r\n 800 \r\n"));
  EXPECT_EQ(m.DivisionCount(1, 1), 2);
  EXPECT_EQ(m.DivisionCount(1, 2), 1);
  EXPECT_EQ(m.DivisionPointA(1, 2, 1), 400);
  EXPECT_EQ(m.DivisionPointB(1, 2, 1), 500);
  EXPECT_EQ(m.DivisionPointB(1, 3, 1), 1000);
  EXPECT_EQ(m.DivisionPointA(1, 2, 2), 800);
  EXPECT_EQ(m.DivisionPointA.UBound2(), 100);

  // Stored count 3 read while two blocks exist: two blocks from the start of the data; an
  // undivided direction still carries one pair.
  m.MeshBlockCount = 2;
  ReadBlockDivisions(Put("three.wk3",
                         "3\r\n1\r\n0\r\n0\r\n10\r\n10\r\n0\r\n0\r\n0\r\n"
                         "1\r\n10\r\n10\r\n20\r\n20\r\n0\r\n5\r\n5\r\n"
                         "9\r\n"));
  EXPECT_EQ(m.DivisionCount(1, 1), 1);
  EXPECT_EQ(m.DivisionCount(1, 2), 0);
  EXPECT_EQ(m.DivisionCount(2, 1), 1);
  EXPECT_EQ(m.DivisionPointB(2, 2, 1), 20);
  EXPECT_EQ(m.DivisionCount(2, 2), 0);
  EXPECT_EQ(m.DivisionPointA(2, 1, 2), 5);

  // A missing file still leaves freshly cleared tables behind.
  EXPECT_EQ(ErrorOf([&] { ReadBlockDivisions(dir.file("none.wk3")); }), 53);
  EXPECT_EQ(m.DivisionCount(1, 1), 0);
  EXPECT_EQ(m.DivisionPointB(2, 2, 1), 0);
}

TEST_F(AttributeFiles, CommaSeparatedAttributeFilesWithTheirHeaders) {
  ThermalMesh& m = Model();
  ReadInitialTemperatures(
      Put("p.ini", "節点番号,初期温度,温度固定\r\n 1 , 20.5 , 0 \r\n 2 ,-3.5 , 1 \r\n 3 , 15 , 0 \r\n"), 3);
  EXPECT_EQ(m.NodeInitialTemperature(1), 20.5);
  EXPECT_EQ(m.NodeInitialTemperature(2), -3.5);
  EXPECT_EQ(m.NodeFixedTemperature(2), 1);
  EXPECT_EQ(m.NodeInitialTemperature(3), 15);
  EXPECT_EQ(m.NodeFixedTemperature(3), 0);

  // Lifts 0, 2 and 3 in use: the largest is 3.
  EXPECT_EQ(ReadElementLifts(Put("p.lf1", "要素番号,リフト番号\r\n 1 , 0 \r\n 2 , 3 \r\n 3 , 2 \r\n"), 3), 3);
  EXPECT_EQ(m.ElementLiftNo(1), 0);
  EXPECT_EQ(m.ElementLiftNo(2), 3);
  EXPECT_EQ(ReadElementLifts(Put("zero.lf1", "要素番号,リフト番号\r\n 1 , 0 \r\n"), 1), 0);

  ReadLiftParameters(Put("p.lf2",
                         "リフト番号,年,月,日,Ｋ(Ｑ∞),α\r\n"
                         " 1 , 2004 , 5 , 10 , 45.3 , 1.2 \r\n"
                         " 2 , 2004 , 5 , 17 , 999 , 999 \r\n"),
                     2);
  EXPECT_EQ(m.LiftData(1, 1), 2004);
  EXPECT_EQ(m.LiftData(1, 3), 10);
  EXPECT_EQ(m.LiftData(1, 4), 45.3);
  EXPECT_EQ(m.LiftData(1, 5), 1.2);
  EXPECT_EQ(m.LiftData(2, 4), 999);

  ReadHeatGenerationFlags(Put("p.wk6", " 1 \r\n 0 \r\n 1 \r\n"), 3);
  EXPECT_EQ(m.ElementHeatGeneration(1), 1);
  EXPECT_EQ(m.ElementHeatGeneration(2), 0);
  EXPECT_EQ(m.ElementHeatGeneration(3), 1);

  ReadThermalMaterials(Put("p.mat",
                           "要素番号,熱伝導率,密度,比熱,数字の１\r\n"
                           " 1 , 2.7 , 2400 , 1.15 , 1 \r\n"
                           " 2 , 2.6 , 2350 , 1.05 , 1 \r\n"),
                       2);
  EXPECT_EQ(m.ElementProperty(1, 1), 2.7);
  EXPECT_EQ(m.ElementProperty(1, 2), 2400);
  EXPECT_EQ(m.ElementProperty(2, 3), 1.05);
  EXPECT_EQ(m.ElementProperty(2, 4), 1);
}

TEST_F(AttributeFiles, HeatTransferEdgesGoToTheRowsOfTheirLift) {
  ThermalMesh& m = Model();
  ReadHeatTransferBoundaries(Put("p.wk7",
                                 "2\r\n"
                                 "     1     4     3     3  9999        14.0000         8.5000         0.0000\r\n"
                                 "     2     6     5    12    40        12.0000         6.0000         3.2500\r\n"
                                 "0\r\n"
                                 "1\r\n"
                                 "     7    15    16  9999  9999         9.5000         0.0000         0.0000\r\n"),
                             3);
  EXPECT_EQ(m.BoundaryEdgeCount(1), 2);
  EXPECT_EQ(m.BoundaryEdgeCount(2), 0);
  EXPECT_EQ(m.BoundaryEdgeCount(3), 1);
  const int edge1[6] = {0, 1, 4, 3, 3, 9999};
  const int edge2[6] = {0, 2, 6, 5, 12, 40};
  for (int k = 1; k <= 5; ++k) {
    EXPECT_EQ(m.BoundaryEdge(1, 1, k), edge1[k]);
    EXPECT_EQ(m.BoundaryEdge(1, 2, k), edge2[k]);
  }
  EXPECT_EQ(m.BoundaryCoefficient(1, 1, 2), 8.5);
  EXPECT_EQ(m.BoundaryCoefficient(1, 2, 3), 3.25);
  EXPECT_EQ(m.BoundaryEdge(3, 1, 1), 7);
  EXPECT_EQ(m.BoundaryEdge(3, 1, 3), 16);
  EXPECT_EQ(m.BoundaryCoefficient(3, 1, 1), 9.5);
  EXPECT_EQ(m.BoundaryEdge(2, 1, 1), 0);
}

TEST_F(AttributeFiles, FailuresCarryTheirNumberAndKeepWhatWasRead) {
  ThermalMesh& m = Model();
  // Cut after the first material record.
  const std::string cut =
      Put("cut.mat", "要素番号,熱伝導率,密度,比熱,数字の１\r\n 1 , 2.7 , 2400 , 1.15 , 1 \r\n 2 , 2.6 \r\n");
  EXPECT_EQ(ErrorOf([&] { ReadThermalMaterials(cut, 3); }), 62);
  EXPECT_EQ(m.ElementProperty(1, 3), 1.15);
  EXPECT_EQ(m.ElementProperty(2, 1), 2.6);
  EXPECT_EQ(m.ElementProperty(2, 2), 0);

  EXPECT_EQ(ErrorOf([&] { ReadInitialTemperatures(dir.file("missing.ini"), 1); }), 53);
  EXPECT_EQ(ErrorOf([&] { ReadHeatGenerationFlags(Put("bad.wk6", " 1 \r\n x \r\n"), 2); }), 13);
  // More records than a lift can hold: index out of range, not a write past the table.
  EXPECT_EQ(ErrorOf([&] {
              std::string text = "751\r\n";
              for (int r = 1; r <= 751; ++r) text += "1 1 2 9999 9999 1 0 0\r\n";
              ReadHeatTransferBoundaries(Put("big2.wk7", text), 1);
            }),
            9);
}

TEST_F(AttributeFiles, AmbientTemperaturesFileLayoutAndReadBack) {
  ThermalMesh& m = Model();
  m.StepCount = 2;
  m.StepAmbientTemperature(0) = 12.3;
  m.StepAmbientTemperature(1) = -3.25;
  m.StepAmbientTemperature(2) = 1234.5;
  const std::string path = dir.file("p.wk8");
  WriteAmbientTemperatures(path);
  EXPECT_EQ(testsupport::ReadBytes(path),
            // count; step number in a 14-column zone; temperature in 10 columns
            " 2 \r\n"
            " 0 "
            "           "
            "     12.30\r\n"
            " 1 "
            "           "
            "     -3.25\r\n"
            " 2 "
            "           "
            "   1234.50\r\n");

  InitModelArrays();
  ReadAmbientTemperatures(path, 2);
  EXPECT_EQ(m.StepAmbientTemperature(0), 12.3);
  EXPECT_EQ(m.StepAmbientTemperature(1), -3.25);
  EXPECT_EQ(m.StepAmbientTemperature(2), 1234.5);
}
