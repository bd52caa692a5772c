// The attribute editor's files as written from memory: exact records and headers, and read
// back by the readers the deck builder uses.
#include <gtest/gtest.h>

#include <string>

#include "model/attribute_files.h"
#include "model/model.h"
#include "platform/errors.h"
#include "platform/textfile.h"
#include "support/test_support.h"

using namespace model;

namespace {

class AttributeWriters : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetModel();
    InitConstants();
    InitModelArrays();
  }
  std::string Base() const { return dir.file("wall"); }
  // The file as UTF-8 text (CP932 on disk).
  std::string Text(const char* ext) const { return platform::ReadTextFile(Base() + ext); }
  testsupport::TempDir dir;
};

// Line `n` (0 = the header) of a CRLF text.
std::string Line(const std::string& text, int n) {
  std::size_t start = 0;
  for (int i = 0; i < n; ++i) start = text.find("\r\n", start) + 2;
  return text.substr(start, text.find("\r\n", start) - start);
}

}  // namespace

TEST_F(AttributeWriters, InitialTemperaturesRecordsAsPrintedPlainly) {
  ThermalMesh& m = Model();
  m.NodeCount = 12;
  m.NodeInitialTemperature(4) = -3.5;
  m.NodeFixedTemperature(4) = 0;
  m.NodeInitialTemperature(12) = 20.5;
  m.NodeInitialTemperature(7) = 18;
  m.NodeFixedTemperature(7) = 1;
  WriteInitialTemperatures(Base() + ".ini");
  const std::string text = Text(".ini");
  EXPECT_EQ(Line(text, 0), "節点番号,初期温度,温度固定");
  EXPECT_EQ(Line(text, 4), " 4 ,-3.5 , 0 ");
  EXPECT_EQ(Line(text, 7), " 7 , 18 , 1 ");
  EXPECT_EQ(Line(text, 12), " 12 , 20.5 , 0 ");
  EXPECT_TRUE(text.ends_with(" 12 , 20.5 , 0 \r\n"));
  // CP932 on disk: the header's first character is 節 = 0x90DF.
  EXPECT_EQ(testsupport::ReadBytes(Base() + ".ini").substr(0, 2), "\x90\xDF");
}

TEST_F(AttributeWriters, LiftFilesCoverEveryLiftUpToTheHighestInUse) {
  ThermalMesh& m = Model();
  m.ElementCount = 4;
  const int16_t lifts[] = {0, 0, 2, 0, 3};  // from element 1
  for (int e = 1; e <= 4; ++e) m.ElementLiftNo(e) = lifts[e];
  const double data[4][5] = {{}, {2004, 5, 10, 45.3, 1.2}, {2004, 5, 17, 999, 999}, {2004, 6, 1, 40, 0.585}};
  for (int l = 1; l <= 3; ++l)
    for (int k = 1; k <= 5; ++k) m.LiftData(l, k) = data[l][k - 1];
  m.LiftCount = 9;  // whatever it held: the files set it
  WriteLiftFiles(Base());
  EXPECT_EQ(m.LiftCount, 3);
  EXPECT_EQ(Text(".lf1"), "要素番号,リフト番号\r\n 1 , 0 \r\n 2 , 2 \r\n 3 , 0 \r\n 4 , 3 \r\n");
  // No element in lift 1: its record is written all the same, from what LiftData holds.
  EXPECT_EQ(Text(".lf2"),
            "リフト番号,年,月,日,Ｋ(Ｑ∞),α\r\n"
            " 1 , 2004 , 5 , 10 , 45.3 , 1.2 \r\n"
            " 2 , 2004 , 5 , 17 , 999 , 999 \r\n"
            " 3 , 2004 , 6 , 1 , 40 , .585 \r\n");

  for (int e = 1; e <= 4; ++e) m.ElementLiftNo(e) = 0;
  WriteLiftFiles(Base());
  EXPECT_EQ(m.LiftCount, 0);
  EXPECT_EQ(Text(".lf2"), "リフト番号,年,月,日,Ｋ(Ｑ∞),α\r\n");
}

TEST_F(AttributeWriters, HeatFlagsAndMaterialsRecords) {
  ThermalMesh& m = Model();
  m.ElementCount = 5;
  m.ElementHeatGeneration(1) = 1;
  const double props[] = {2.7, 2400, 1.15, 1};
  for (int k = 1; k <= 4; ++k) m.ElementProperty(5, k) = props[k - 1];
  WriteHeatGenerationFlags(Base() + ".wk6");
  WriteThermalMaterials(Base() + ".mat");
  EXPECT_EQ(Text(".wk6"), " 1 \r\n 0 \r\n 0 \r\n 0 \r\n 0 \r\n");
  const std::string mat = Text(".mat");
  EXPECT_EQ(Line(mat, 0), "要素番号,熱伝導率,密度,比熱,数字の１");
  EXPECT_EQ(Line(mat, 1), " 1 , 0 , 0 , 0 , 0 ");
  EXPECT_EQ(Line(mat, 5), " 5 , 2.7 , 2400 , 1.15 , 1 ");
}

TEST_F(AttributeWriters, WhatIsWrittenReadsBackUnchanged) {
  ThermalMesh& m = Model();
  m.NodeCount = 300;
  m.ElementCount = 250;
  for (int i = 1; i <= m.NodeCount; ++i) {
    m.NodeInitialTemperature(i) = (i % 7 - 3) * 2.125 + (i == 5 ? 1e-7 : 0) + (i == 6 ? 123456789.25 : 0);
    m.NodeFixedTemperature(i) = static_cast<int16_t>(i % 3 == 0);
  }
  for (int e = 1; e <= m.ElementCount; ++e) {
    m.ElementLiftNo(e) = static_cast<int16_t>(e % 11);
    m.ElementHeatGeneration(e) = static_cast<int16_t>(e % 11 != 0);
    m.ElementProperty(e, 1) = (2600 + e) / 1000.0;
    m.ElementProperty(e, 2) = 2300 + e;
    m.ElementProperty(e, 3) = 1.05;
    m.ElementProperty(e, 4) = 1;
  }
  for (int l = 1; l <= 10; ++l) {
    m.LiftData(l, 1) = 2004;
    m.LiftData(l, 2) = 5;
    m.LiftData(l, 3) = l;
    m.LiftData(l, 4) = 40 + l * 0.5;
    m.LiftData(l, 5) = (3000 + l * 125) / 10000.0;
  }
  const ThermalMesh written = m;
  WriteInitialTemperatures(Base() + ".ini");
  WriteLiftFiles(Base());
  WriteHeatGenerationFlags(Base() + ".wk6");
  WriteThermalMaterials(Base() + ".mat");

  InitModelArrays();
  ReadInitialTemperatures(Base() + ".ini", written.NodeCount);
  EXPECT_EQ(ReadElementLifts(Base() + ".lf1", written.ElementCount), 10);
  ReadLiftParameters(Base() + ".lf2", 10);
  ReadHeatGenerationFlags(Base() + ".wk6", written.ElementCount);
  ReadThermalMaterials(Base() + ".mat", written.ElementCount);
  for (int i = 1; i <= written.NodeCount; ++i) {
    ASSERT_EQ(m.NodeInitialTemperature(i), written.NodeInitialTemperature(i)) << "node " << i;
    ASSERT_EQ(m.NodeFixedTemperature(i), written.NodeFixedTemperature(i)) << "node " << i;
  }
  for (int e = 1; e <= written.ElementCount; ++e) {
    ASSERT_EQ(m.ElementLiftNo(e), written.ElementLiftNo(e)) << "element " << e;
    ASSERT_EQ(m.ElementHeatGeneration(e), written.ElementHeatGeneration(e)) << "element " << e;
    for (int k = 1; k <= 4; ++k) ASSERT_EQ(m.ElementProperty(e, k), written.ElementProperty(e, k)) << "element " << e;
  }
  for (int l = 1; l <= 10; ++l)
    for (int k = 1; k <= 5; ++k) ASSERT_EQ(m.LiftData(l, k), written.LiftData(l, k)) << "lift " << l;
}

TEST_F(AttributeWriters, AFailedWriteLeavesTheEarlierFiles) {
  ThermalMesh& m = Model();
  m.ElementCount = 2;
  m.ElementLiftNo(1) = 1;
  WriteLiftFiles(Base());
  const std::string lf1 = Text(".lf1"), lf2 = Text(".lf2");

  // A lift number beyond the lift table (from a damaged file): neither lift file is replaced.
  m.ElementLiftNo(2) = static_cast<int16_t>(m.LiftData.UBound1() + 1);
  try {
    WriteLiftFiles(Base());
    ADD_FAILURE() << "a lift beyond the table was written";
  } catch (const platform::PlatformError& e) {
    EXPECT_EQ(e.number(), platform::kErrSubscript);
  }
  EXPECT_EQ(Text(".lf1"), lf1);
  EXPECT_EQ(Text(".lf2"), lf2);

  try {
    WriteThermalMaterials(dir.file("no-such-folder/wall.mat"));
    ADD_FAILURE() << "no failure for a missing folder";
  } catch (const platform::PlatformError& e) {
    EXPECT_EQ(e.number(), 76);
  }
}
