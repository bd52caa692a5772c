// The basic conditions of the stress methods: the CP OK (model values and ".ci"), the
// ".s01" format with its three significant digits, its quiet reading at load, and the
// failures that leave the model and the earlier file as they were.
#include "stressinput/conditions_input.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "model/model.h"
#include "platform/fake_ui.h"
#include "platform/textfile.h"
#include "resultfiles/folder_names.h"
#include "support/test_support.h"

namespace {

using testsupport::ReadBytes;
using testsupport::WriteBytes;
namespace si = stressinput;

class ConditionsInputTest : public ::testing::Test {
 protected:
  void SetUp() override {
    model::ResetModel();
    model::Model().BasePath = dir.file("p");
  }
  std::string File(const char* ext) const { return dir.file(std::string("p") + ext); }

  testsupport::TempDir dir;
  platform::ScopedFakeUI ui;
};

TEST_F(ConditionsInputTest, CPOkStoresTheBoxesByTheirLeadingNumberAndWritesTheThreshold) {
  const struct {
    si::CPConditionInput in;
    double alpha, lc, ls, syng, limit;
    int16_t crackWidth;
    const char* ci;  // plain print: sign blank, general text, blank
  } cases[] = {
      {{}, 1e-5, 2200, 200, 200000, 1.0, 1, " 1 \r\n"},
      {{"1.2e-5", "2500mm", " 150", "2.1E5", "0.8", false}, 1.2e-5, 2500, 150, 210000, 0.8, 0, " .8 \r\n"},
      // Empty or non-numeric text is 0, without a message.
      {{"", "abc", "-", "200000", "x", true}, 0, 0, 0, 200000, 0, 1, " 0 \r\n"},
  };
  for (const auto& c : cases) {
    ASSERT_TRUE(si::AcceptCPConditions(c.in)) << c.in.lc;
    const model::ThermalMesh& m = model::Model();
    EXPECT_DOUBLE_EQ(m.ExpansionCoefficient, c.alpha);
    EXPECT_DOUBLE_EQ(m.StressReleaseLength, c.lc);
    EXPECT_DOUBLE_EQ(m.BondLossLength, c.ls);
    EXPECT_DOUBLE_EQ(m.SteelYoungModulus, c.syng);
    EXPECT_DOUBLE_EQ(m.CrackIndexLimit, c.limit);
    EXPECT_EQ(m.CrackWidthAnalysis, c.crackWidth);
    EXPECT_EQ(ReadBytes(File(".ci")), c.ci);
    // One line that a free-format reader reads back to the same threshold.
    platform::TextReader r(File(".ci"));
    EXPECT_DOUBLE_EQ(r.ReadDouble(), c.limit);
  }
  EXPECT_TRUE(ui->messages.empty());
}

TEST_F(ConditionsInputTest, SurfaceFileHoldsThreeSignificantDigitsInTenColumns) {
  si::SurfaceConditions c;
  c.expansion = 1e-5;
  c.tipRelease = 1234;      // 1.234E+03 keeps 1.23
  c.surfaceRelease = 2254;  // 2.254E+03 keeps 2.25
  c.tipBondLoss = 0;
  c.surfaceBondLoss = 0.5f;
  c.steelModulus = 200000;
  c.crackIndex = 1.0;
  EXPECT_EQ(si::SurfaceConditionsText(c),
            "  1.00E-05\r\n  1.23E+03\r\n  2.25E+03\r\n  0.00E+00\r\n  5.00E-01\r\n  2.00E+05\r\n  1.00E+00\r\n");
}

TEST_F(ConditionsInputTest, SurfaceOkRoundsOnDiskAndTheNextOpeningShowsTheRoundedValues) {
  model::ThermalMesh& m = model::Model();
  m.CrackIndexLimit = 0.7;
  ASSERT_TRUE(si::AcceptSurfaceConditions({"0.000012", "1234", "300", "100", "50", "205000", "0.9"}));
  // In memory the typed value, on disk three digits.
  EXPECT_FLOAT_EQ(m.TipReleaseLength, 1234.0f);
  EXPECT_DOUBLE_EQ(m.CrackIndexLimit, 0.9);
  EXPECT_EQ(ReadBytes(File(".s01")),
            "  1.20E-05\r\n  1.23E+03\r\n  3.00E+02\r\n  1.00E+02\r\n  5.00E+01\r\n  2.05E+05\r\n  9.00E-01\r\n");

  // The next opening reads six values back (1230, not 1234); the threshold box starts at
  // "1.0" and the threshold line is not read.
  m.CrackIndexLimit = 0.5;
  const si::SurfaceConditionInput boxes = si::LoadSurfaceConditionBoxes();
  EXPECT_EQ(boxes.alpha, "1.2E-05");
  EXPECT_EQ(boxes.lcb, "1230");
  EXPECT_EQ(boxes.lcu, "300");
  EXPECT_EQ(boxes.lsb, "100");
  EXPECT_EQ(boxes.lsu, "50");
  EXPECT_EQ(boxes.syng, "205000");
  EXPECT_EQ(boxes.crackIndex, "1.0");
  EXPECT_FLOAT_EQ(m.TipReleaseLength, 1230.0f);
  EXPECT_DOUBLE_EQ(m.CrackIndexLimit, 0.5);
}

TEST_F(ConditionsInputTest, LoadingSkipsWhatCannotBeReadAndShowsTheModel) {
  model::ThermalMesh& m = model::Model();
  const auto Prime = [&] {
    m.ExpansionCoefficient = 2e-5;  // confirmed in the CP dialog earlier
    m.TipReleaseLength = 0;
    m.SurfaceBondLossLength = 7;
    m.SteelYoungModulus = 0;
  };
  const struct {
    const char* what;
    const char* file;  // nullptr: no ".s01"
    int taken;
    const char* alpha;
    const char* lcb;
    const char* lsu;
    const char* syng;
  } cases[] = {
      // The CP dialog's coefficient is shown; zones as the model holds them.
      {"no file", nullptr, 0, "2E-05", "0", "7", "200000"},
      {"empty", "", 0, "2E-05", "0", "7", "200000"},
      {"cut after two values", "  3.00E-05\r\n  1.50E+03\r\n", 2, "3E-05", "1500", "7", "200000"},
      {"letters on the third line", "  3.00E-05\r\n  1.50E+03\r\nabc\r\n  1\r\n  2\r\n  3\r\n", 2, "3E-05", "1500", "7",
       "200000"},
      // A coefficient read as 0 shows the default text.
      {"a zone beyond a single", "  0\r\n  1E+39\r\n", 1, "0.00001", "0", "7", "200000"},
      {"whole", "4E-5\r\n1\r\n2\r\n3\r\n4\r\n210000\r\n", 6, "4E-05", "1", "4", "210000"},
  };
  for (const auto& c : cases) {
    Prime();
    resultfiles::RemoveFile(File(".s01"));
    if (c.file) WriteBytes(File(".s01"), c.file);
    const si::SurfaceConditionInput boxes = si::LoadSurfaceConditionBoxes();
    EXPECT_EQ(si::ReadSurfaceConditions(File(".s01"), m), c.taken) << c.what;
    EXPECT_EQ(boxes.alpha, c.alpha) << c.what;
    EXPECT_EQ(boxes.lcb, c.lcb) << c.what;
    EXPECT_EQ(boxes.lsu, c.lsu) << c.what;
    EXPECT_EQ(boxes.syng, c.syng) << c.what;
    EXPECT_EQ(boxes.crackIndex, "1.0") << c.what;
  }
  EXPECT_TRUE(ui->messages.empty());
}

TEST_F(ConditionsInputTest, FailedOkIsReportedAndChangesNothing) {
  model::ThermalMesh& m = model::Model();
  WriteBytes(File(".ci"), " .9 \r\n");
  WriteBytes(File(".s01"), "earlier\r\n");
  const auto Unchanged = [&](const char* what) {
    EXPECT_EQ(m.ExpansionCoefficient, 0.0) << what;
    EXPECT_EQ(m.SteelYoungModulus, 0.0) << what;
    EXPECT_EQ(m.CrackIndexLimit, 0.0) << what;
    EXPECT_EQ(m.TipReleaseLength, 0.0f) << what;
    EXPECT_EQ(ReadBytes(File(".ci")), " .9 \r\n") << what;
    EXPECT_EQ(ReadBytes(File(".s01")), "earlier\r\n") << what;
  };
  // A zone length beyond a single: overflow, nothing written.
  EXPECT_FALSE(si::AcceptSurfaceConditions({"1e-5", "1E+39", "1", "1", "1", "200000", "1"}));
  ASSERT_EQ(ui->messages.size(), 1u);
  EXPECT_EQ(ui->messages[0].text.rfind("Error Number =  6\r", 0), 0u) << ui->messages[0].text;
  Unchanged("overflow");

  // A project folder that cannot be written: the write fails, the model is left alone.
  m.BasePath = dir.file("missing/p");
  EXPECT_FALSE(si::AcceptCPConditions({}));
  EXPECT_FALSE(si::AcceptSurfaceConditions({"1e-5", "1", "1", "1", "1", "200000", "1"}));
  ASSERT_EQ(ui->messages.size(), 3u);
  for (std::size_t i = 1; i < 3; ++i)
    EXPECT_EQ(ui->messages[i].text.rfind("Error Number =  76\r", 0), 0u) << ui->messages[i].text;
  m.BasePath = dir.file("p");
  Unchanged("unwritable");

  // The target taken by a folder: the write cannot replace it.
  resultfiles::RemoveFile(File(".ci"));
  std::filesystem::create_directories(File(".ci") + "/x");
  EXPECT_FALSE(si::AcceptCPConditions({}));
  EXPECT_EQ(ui->messages.size(), 4u);
  EXPECT_EQ(m.StressReleaseLength, 0.0);
  EXPECT_TRUE(std::filesystem::is_directory(File(".ci")));
}

}  // namespace
