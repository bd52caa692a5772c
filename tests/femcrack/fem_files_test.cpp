// The small input files of the FEM crack-width run: their exact columns, the round trip
// through their readers, and what the readers do with damaged files.
#include "femcrack/fem_files.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/errors.h"
#include "platform/stream_reader.h"
#include "support/test_support.h"

namespace {

using testsupport::CrlfLines;
using testsupport::ReadBytes;
using testsupport::WriteBytes;
namespace fc = femcrack;

class FEMFiles : public ::testing::Test {
 protected:
  std::string File(const char* ext) const { return dir.file(std::string("p") + ext); }
  std::vector<std::string> Lines(const char* ext) const { return CrlfLines(ReadBytes(File(ext))); }
  testsupport::TempDir dir;
};

// The number of a failure raised by a reading step (0: none).
template <class F>
int FailureOf(F&& read) {
  try {
    read();
  } catch (const platform::PlatformError& e) {
    return e.number();
  }
  return 0;
}

TEST_F(FEMFiles, ConditionsAreOneLineOfTwoFiveColumnFlags) {
  fc::WriteFEMConditions(File(".djk"), 1, 0);
  EXPECT_EQ(ReadBytes(File(".djk")), "    1    0\r\n");
  fc::WriteFEMConditions(File(".djk"), 0, 1);
  EXPECT_EQ(Lines(".djk"), std::vector<std::string>{"    0    1"});
}

TEST_F(FEMFiles, PoissonAndExpansionKeepThreeAndSixDecimals) {
  // Rock 0.2 / 8e-6, concrete 0.16 / 1e-5, bar 0.3 / 1.2e-5; the joint always 0.
  const float poisson[5] = {0.2f, 0.16f, 0.16f, 0.3f, 0.0f};
  const float expansion[5] = {8e-6f, 1e-5f, 1e-5f, 1.2e-5f, 0.0f};
  fc::WriteFEMPoissonExpansion(File(".po"), poisson, expansion);
  const std::vector<std::string> expected = {"    5",      "     0.200", "     0.160", "     0.160",
                                             "     0.300", "     0.000", "  0.000008", "  0.000010",
                                             "  0.000010", "  0.000012", "  0.000000"};
  EXPECT_EQ(Lines(".po"), expected);

  const fc::PoissonExpansion back = fc::ReadFEMPoissonExpansion(File(".po"));
  ASSERT_EQ(back.poisson.size(), 5u);
  ASSERT_EQ(back.expansion.size(), 5u);
  EXPECT_FLOAT_EQ(back.poisson[1], 0.16f);
  EXPECT_FLOAT_EQ(back.expansion[3], 1.2e-5f);
}

TEST_F(FEMFiles, OneHundredTwentyStepsGive601And120And121Lines) {
  constexpr int kSteps = 120;
  // Young's modulus 1000 m + s of material m at step s; ft s / 100; step s is 6 s hours.
  fc::WriteFEMYoungModuli(File(".em"), kSteps, [](int m, int s) { return 1000.0 * m + s; });
  fc::WriteFEMTensileStrengths(File(".ten"), kSteps, [](int s) { return s / 100.0; });
  std::vector<double> days;
  for (int s = 0; s <= kSteps; ++s) days.push_back(6.0 * s / 24);
  fc::WriteFEMStepAges(File(".ti"), days);

  const std::vector<std::string> em = Lines(".em"), ten = Lines(".ten"), ti = Lines(".ti");
  ASSERT_EQ(em.size(), 601u);  // the count, then 5 x 120
  ASSERT_EQ(ten.size(), 120u);
  ASSERT_EQ(ti.size(), 121u);  // steps 0..120
  EXPECT_EQ(em[0], "    5");
  EXPECT_EQ(em[1], "        1001.00");    // material 1, step 1: 15 columns, two decimals
  EXPECT_EQ(em[120], "        1120.00");  // material 1, step 120
  EXPECT_EQ(em[121], "        2001.00");  // material 2 follows
  EXPECT_EQ(em[600], "        5120.00");
  EXPECT_EQ(ten[0], "     0.010");
  EXPECT_EQ(ten[119], "     1.200");
  EXPECT_EQ(ti[0], "  0.000");
  EXPECT_EQ(ti[1], "  0.250");    // 6 h
  EXPECT_EQ(ti[120], " 30.000");  // 720 h

  // The run's and the graphs' readers: step j's age is line j + 1.
  const std::vector<float> ages = fc::ReadFEMStepAges(File(".ti"), kSteps);
  ASSERT_EQ(ages.size(), 120u);
  EXPECT_FLOAT_EQ(ages[0], 0.25f);
  EXPECT_FLOAT_EQ(ages[119], 30.0f);
  const std::vector<std::vector<float>> young = fc::ReadFEMYoungModuli(File(".em"), kSteps);
  ASSERT_EQ(young.size(), 5u);
  EXPECT_FLOAT_EQ(young[2][9], 3010.0f);
  const std::vector<float> ft = fc::ReadFEMTensileStrengths(File(".ten"), kSteps);
  ASSERT_EQ(ft.size(), 120u);
  EXPECT_FLOAT_EQ(ft[49], 0.5f);
}

TEST_F(FEMFiles, WideValuesAreWrittenWhole) {
  // 1000 days and more no longer fit the seven columns of ".ti"; the line only grows.
  fc::WriteFEMStepAges(File(".ti"), {0.0, 1234.5});
  EXPECT_EQ(Lines(".ti"), (std::vector<std::string>{"  0.000", "1234.500"}));
  EXPECT_FLOAT_EQ(fc::ReadFEMStepAges(File(".ti"), 1).at(0), 1234.5f);
}

TEST_F(FEMFiles, CrossSectionRoundTrip) {
  fc::WriteFEMCrossSection(File(".ek"), {100, 100, 50.5, 2.865, 0.12345});
  const std::vector<std::string> expected = {"    5",      "   100.000", "   100.000",
                                             "    50.500", "     2.865", "     0.123"};
  EXPECT_EQ(Lines(".ek"), expected);
  const std::vector<float> back = fc::ReadFEMCrossSection(File(".ek"));
  EXPECT_EQ(back, (std::vector<float>{100, 100, 50.5f, 2.865f, 0.123f}));
}

TEST_F(FEMFiles, ConditionPrefillTakesWhatItCanRead) {
  const struct {
    const char* text;  // nullptr: no file
    int16_t plane, load;
  } cases[] = {
      {nullptr, 7, 8},  // missing: both kept
      {"    1    0\r\n", 1, 0},
      {"    2    2\r\n", 2, 2},  // read as they are; the dialog shows 2 as "not 1"
      {"    1\r\n", 1, 8},       // short: the second kept
      {"abc 1\r\n", 7, 1},       // not a number: that one kept, the next read
      {"", 7, 8},
      {"99999 1\r\n", 7, 1},  // beyond 16 bits
  };
  for (const auto& c : cases) {
    std::filesystem::remove(File(".djk"));
    if (c.text) WriteBytes(File(".djk"), c.text);
    int16_t plane = 7, load = 8;
    fc::ReadFEMConditionsPrefill(File(".djk"), plane, load);
    EXPECT_EQ(plane, c.plane) << (c.text ? c.text : "(none)");
    EXPECT_EQ(load, c.load) << (c.text ? c.text : "(none)");
  }
}

TEST_F(FEMFiles, CrossSectionPrefillStopsAtTheFirstFailure) {
  const struct {
    const char* text;  // nullptr: no file
    int count;
    std::vector<float> values;
  } cases[] = {
      {nullptr, -1, {}},
      {"5\r\n1\r\n2\r\n3\r\n4\r\n5\r\n", 5, {1, 2, 3, 4, 5}},
      {"5\r\n1\r\n2\r\n", 5, {1, 2}},                   // short: the count and the values read
      {"3\r\n1\r\nx\r\n3\r\n", 3, {1}},                 // a value that is no number ends it
      {"6\r\n1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n", -1, {}},  // more than the dialog's boxes
      {"-1\r\n", -1, {}},
      {"abc\r\n", -1, {}},
  };
  for (const auto& c : cases) {
    std::filesystem::remove(File(".ek"));
    if (c.text) WriteBytes(File(".ek"), c.text);
    const fc::CrossSectionPrefill p = fc::ReadFEMCrossSectionPrefill(File(".ek"));
    EXPECT_EQ(p.count, c.count) << (c.text ? c.text : "(none)");
    EXPECT_EQ(p.values, c.values) << (c.text ? c.text : "(none)");
  }
}

TEST_F(FEMFiles, RunReadersRefuseDamagedFiles) {
  const struct {
    const char* ext;
    const char* text;
    int failure;
  } cases[] = {
      {".po", "    6\r\n", platform::kErrSubscript},  // more materials than there are
      {".po", "   -1\r\n", platform::kErrSubscript},
      {".po", "    5\r\n 0.16\r\n", platform::kErrPastEndOfFile},
      {".ek", "    9\r\n", platform::kErrSubscript},
      {".em", "    5\r\n 1\r\n 2\r\n", platform::kErrPastEndOfFile},
      {".em", "    x\r\n", platform::kErrTypeMismatch},
      {".ten", " 1.0\r\n", platform::kErrPastEndOfFile},
      {".ti", "  0.000\r\n  1.000\r\n", platform::kErrPastEndOfFile},  // step 2 missing
  };
  for (const auto& c : cases) {
    WriteBytes(File(c.ext), c.text);
    const std::string path = File(c.ext);
    const std::string ext = c.ext;
    const int n = FailureOf([&] {
      if (ext == ".po") (void)fc::ReadFEMPoissonExpansion(path);
      if (ext == ".ek") (void)fc::ReadFEMCrossSection(path);
      if (ext == ".em") (void)fc::ReadFEMYoungModuli(path, 2);
      if (ext == ".ten") (void)fc::ReadFEMTensileStrengths(path, 2);
      if (ext == ".ti") (void)fc::ReadFEMStepAges(path, 2);
    });
    EXPECT_EQ(n, c.failure) << c.ext << " " << c.text;
  }
  EXPECT_EQ(FailureOf([&] { (void)fc::ReadFEMTensileStrengths(File(".none"), 1); }), platform::kErrFileNotFound);
}

TEST_F(FEMFiles, StepTableOfTheMaterialDialog) {
  // Two lifts, two steps; the hour field is written as a decimal ("06.00").
  const std::string stp =
      "    2\r\n    2\r\n   10\r\n    4\r\n"
      "    0   10    4\r\n    1   15    8\r\n"
      "    0      0.00  2024   4   1     00.00   10.00    0.0000    0.0000\r\n"
      "    1     30.00  2024   4   2     06.00   12.50    5.0000    0.0000\r\n"
      "    2     72.00  2024   4   4     00.00   14.00    8.0000    3.0000\r\n";
  platform::StreamReader in = platform::StreamReader::FromBytes(stp, "p.stp");
  const fc::ThermalStepTable t = fc::ReadThermalStepTable(in, 20, 10000);
  EXPECT_EQ(t.LiftCount, 2);
  EXPECT_EQ(t.StepCount, 2);
  EXPECT_EQ(t.LiftStage, (std::vector<int16_t>{0, 10, 4, 1, 15, 8}));
  EXPECT_EQ(t.StepHours, (std::vector<double>{0, 30, 72}));
  EXPECT_EQ(t.StepCalendar, (std::vector<int16_t>{2024, 4, 1, 0, 2024, 4, 2, 6, 2024, 4, 4, 0}));
  EXPECT_EQ(t.StepAmbient, (std::vector<double>{10, 12.5, 14}));

  const struct {
    std::string text;
    int failure;
    const char* says;  // part of the description
  } bad[] = {
      {"    2\r\n10001\r\n 0 0\r\n", platform::kErrSubscript, "ステップ数 10001"},
      {"   21\r\n    2\r\n 0 0\r\n", platform::kErrSubscript, "リフト数 21"},
      {"   -1\r\n", platform::kErrSubscript, "リフト数 -1"},
      {stp.substr(0, stp.size() - 40), platform::kErrPastEndOfFile, "ステップの記録"},
      {"    1\r\n    0\r\n 0 0\r\n a b c\r\n", platform::kErrTypeMismatch, "リフトの記録"},
  };
  for (const auto& c : bad) {
    platform::StreamReader r = platform::StreamReader::FromBytes(c.text, "p.stp");
    try {
      (void)fc::ReadThermalStepTable(r, 20, 10000);
      ADD_FAILURE() << "read: " << c.text;
    } catch (const platform::PlatformError& e) {
      EXPECT_EQ(e.number(), c.failure) << c.text;
      EXPECT_NE(e.description().find(c.says), std::string::npos) << e.description();
      EXPECT_NE(e.description().find("p.stp"), std::string::npos) << e.description();
    }
  }
}

}  // namespace
