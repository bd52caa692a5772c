#include "heat/temp_rise.h"

#include <gtest/gtest.h>

#include <string>

#include "model/model.h"
#include "model/time_steps.h"
#include "platform/dates.h"
#include "platform/errors.h"
#include "resultfiles/folder_names.h"
#include "resultfiles/text_writer.h"
#include "support/test_support.h"

using namespace model;

namespace {

// Steps every 12 h from 0 to 72 h; lifts placed at steps 0, 2, 4 and 0.
const char* kSchedule =
    "    4\r\n"
    "    6\r\n"
    "    0    0    0\r\n"
    "    2    0    0\r\n"
    "    4    0    0\r\n"
    "    0    0    0\r\n"
    " 0.00\r\n"
    "12.00\r\n"
    "24.00\r\n"
    "36.00\r\n"
    "48.00\r\n"
    "60.00\r\n"
    "72.00\r\n";

const char* kParameters =
    "リフト番号,年,月,日,Ｋ(Ｑ∞),α\r\n"
    " 1 , 2004 , 5 , 10 , 50 , 1 \r\n"
    " 2 , 2004 , 5 , 11 , 999 , 999 \r\n"
    " 3 , 2004 , 5 , 12 , 999 , 10 \r\n"
    " 4 , 2004 , 5 , 10 , 40 , 0 \r\n";

class TempRiseTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetModel();
    InitConstants();
    InitModelArrays();
    Model().BasePath = dir.file("wall");
  }
  void Write(const std::string& ext, const std::string& utf8) {
    resultfiles::WriteTextFile(dir.file("wall" + ext), utf8);
  }
  testsupport::TempDir dir;
};

TEST_F(TempRiseTest, RiseOfEachLiftFromItsFirstStep) {
  Write(".wk5", kSchedule);
  Write(".lf2", kParameters);
  ThermalMesh& m = Model();
  // Hours left in memory by some other table must not matter.
  for (int s = 0; s <= m.MaxSteps; ++s) m.StepHours(s) = 1000.0 * s;
  m.CompositeHeatModel = 0;

  heat::CalcTempRiseTable();

  EXPECT_EQ(m.LiftCount, 4);
  EXPECT_EQ(m.StepCount, 6);
  EXPECT_EQ(m.AdiabaticRise.UBound1(), 6);
  EXPECT_EQ(m.AdiabaticRise.UBound2(), 4);
  EXPECT_EQ(m.LiftStageTable(3, 1), 4);
  EXPECT_EQ(m.LiftData(3, 4), 999);
  EXPECT_EQ(m.StepHours(2), 24);  // the memory now holds the file's hours

  // K = 50, alpha = 1/day: 50 (1 - e^-1) = 31.606028 one day on, 50 (1 - e^-2) = 43.233236 two days on.
  EXPECT_EQ(m.AdiabaticRise(0, 1), 0);
  EXPECT_NEAR(m.AdiabaticRise(1, 1), 50 * (1 - 0.6065306597), 1e-8);
  EXPECT_NEAR(m.AdiabaticRise(2, 1), 31.606027941, 1e-8);
  EXPECT_NEAR(m.AdiabaticRise(4, 1), 43.233235838, 1e-8);
  // 999/999 is the composite model: its row stays 0 and the flag is raised.
  for (int s = 0; s <= 6; ++s) EXPECT_EQ(m.AdiabaticRise(s, 2), 0) << s;
  EXPECT_EQ(m.CompositeHeatModel, 1);
  // K = 999, alpha = 10 is an ordinary lift placed at step 4.
  for (int s = 0; s <= 4; ++s) EXPECT_EQ(m.AdiabaticRise(s, 3), 0) << s;
  EXPECT_NEAR(m.AdiabaticRise(5, 3), 999 * (1 - 0.006737946999), 1e-6);  // half a day
  EXPECT_NEAR(m.AdiabaticRise(6, 3), 998.95464547, 1e-6);
  // alpha = 0 never rises.
  for (int s = 0; s <= 6; ++s) EXPECT_EQ(m.AdiabaticRise(s, 4), 0) << s;
}

TEST_F(TempRiseTest, CompositeFlagIsNeverLoweredHere) {
  Write(".wk5", "    1\r\n    2\r\n    0    0    0\r\n 0.00\r\n12.00\r\n24.00\r\n");
  Write(".lf2", "リフト番号,年,月,日,Ｋ(Ｑ∞),α\r\n 1 , 2004 , 5 , 10 , 50 , 1 \r\n");
  Model().CompositeHeatModel = 1;
  heat::CalcTempRiseTable();
  EXPECT_EQ(Model().CompositeHeatModel, 1);
  EXPECT_NEAR(Model().AdiabaticRise(2, 1), 31.606027941, 1e-8);
}

TEST_F(TempRiseTest, UsesTheStepTableJustBuilt) {
  ThermalMesh& m = Model();
  m.LiftCount = 1;
  m.LiftData(1, 1) = 2004;
  m.LiftData(1, 2) = 5;
  m.LiftData(1, 3) = 10;
  m.StepMode = 1;
  ASSERT_TRUE(CreateTimeSteps(platform::DateSerial(2004, 5, 12)));
  Write(".lf2", "リフト番号,年,月,日,Ｋ(Ｑ∞),α\r\n 1 , 2004 , 5 , 10 , 50 , 1 \r\n");
  heat::CalcTempRiseTable();
  // Detailed steps reach 24 h at step 12 and 48 h at the last step (16).
  EXPECT_NEAR(m.AdiabaticRise(12, 1), 31.606027941, 1e-8);
  EXPECT_NEAR(m.AdiabaticRise(16, 1), 43.233235838, 1e-8);
}

TEST_F(TempRiseTest, MissingOrShortFilesFailAndChangeNothing) {
  struct Case {
    const char* what;
    const char* schedule;
    const char* parameters;
    int error;
  };
  const Case cases[] = {
      {"no step schedule", nullptr, kParameters, platform::kErrFileNotFound},
      {"no lift parameters", kSchedule, nullptr, platform::kErrFileNotFound},
      {"short lift parameters", kSchedule, "header\r\n 1 , 2004 , 5 , 10 , 50 , 1 \r\n", platform::kErrPastEndOfFile},
      {"short step schedule", "    1\r\n    3\r\n    0    0    0\r\n 0.00\r\n", kParameters,
       platform::kErrPastEndOfFile},
      {"first step outside the table", "    1\r\n    1\r\n    5    0    0\r\n 0.00\r\n 1.00\r\n", kParameters,
       platform::kErrSubscript},
      {"more steps than the model holds", "    1\r\n10001\r\n    0    0    0\r\n 0.00\r\n", kParameters,
       platform::kErrSubscript},
      {"more lifts than the model holds", "   21\r\n    1\r\n", kParameters, platform::kErrSubscript},
  };
  for (const Case& c : cases) {
    SetUp();
    resultfiles::RemoveFile(dir.file("wall.wk5"));
    resultfiles::RemoveFile(dir.file("wall.lf2"));
    if (c.schedule) Write(".wk5", c.schedule);
    if (c.parameters) Write(".lf2", c.parameters);
    ThermalMesh& m = Model();
    m.LiftCount = 9;
    m.AdiabaticRise.ReDim(2, 2);
    m.AdiabaticRise(1, 1) = 5;
    try {
      heat::CalcTempRiseTable();
      ADD_FAILURE() << c.what;
    } catch (const platform::PlatformError& e) {
      EXPECT_EQ(e.number(), c.error) << c.what;
    }
    EXPECT_EQ(m.LiftCount, 9) << c.what;
    EXPECT_EQ(m.AdiabaticRise(1, 1), 5) << c.what;
  }
}

}  // namespace
