// The five readers of the time-history graph, on small hand-made projects laid out as the
// runs and companion programs write them.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "histories/history_data.h"
#include "model/model.h"
#include "pictures/picture_test_support.h"
#include "platform/errors.h"
#include "platform/fake_ui.h"
#include "support/test_support.h"

namespace {

using histories::HistoryData;
using ::testing::HasSubstr;

class HistoryReaders : public ::testing::Test {
 protected:
  void SetUp() override { model::ResetModel(); }
  std::string Base() const { return dir.file("p"); }
  void Write(const std::string& suffix, const std::string& text) const {
    testsupport::WriteBytes(Base() + suffix, text);
  }
  void WriteAll(const std::map<std::string, std::string>& files) const {
    for (const auto& [suffix, text] : files) Write(suffix, text);
  }
  // The failure of a reader that must fail.
  template <class F>
  platform::PlatformError Failure(F&& read) {
    try {
      read(Base(), data);
    } catch (const platform::PlatformError& e) {
      return e;
    }
    ADD_FAILURE() << "the reader did not fail";
    return platform::PlatformError(0);
  }

  testsupport::TempDir dir;
  platform::ScopedFakeUI ui;
  HistoryData data;
};

// ---------------------------------------------------------------- temperature

TEST_F(HistoryReaders, TemperatureRecordsFollowTheLiftStages) {
  // Lift 1 from step 1 (step 0 carries no temperatures), lift 2 from step 2 with four
  // nodes; node j at step k holds 10k + j.
  const std::vector<picturetest::LiftRow> lifts = {{1, 2, 1}, {2, 4, 3}};
  std::vector<picturetest::HistoryRecord> records = {{0, 0.0, {}}};
  for (const auto& r : picturetest::AllRecords(3, lifts, [](int j, int k) { return 10.0 * k + j; }))
    records.push_back(r);
  records.push_back({3, 0.75, {31, 32, 33, 34}});
  Write(".tmp", picturetest::HistoryText(3, lifts, records));

  histories::ReadTemperatureData(Base(), data);
  EXPECT_TRUE(data.Complete);
  EXPECT_EQ(data.LiftCount, 2);
  EXPECT_EQ(data.StepCount, 3);
  EXPECT_EQ(data.PointCount, 4);
  EXPECT_EQ(data.HistoryLiftTable(3, histories::kLiftFirstStep), 3);  // row LiftCount + 1
  EXPECT_DOUBLE_EQ(data.ResultTime(3), 0.75);
  EXPECT_DOUBLE_EQ(data.ResultTime(2), 0.5);  // 0.25 k
  EXPECT_FLOAT_EQ(data.NodeTemperature(2, 1), 12.0f);
  EXPECT_FLOAT_EQ(data.NodeTemperature(3, 1), 0.0f);  // node 3 does not exist yet
  EXPECT_FLOAT_EQ(data.NodeTemperature(4, 2), 24.0f);
  EXPECT_FLOAT_EQ(data.NodeTemperature(4, 3), 34.0f);
}

TEST_F(HistoryReaders, TruncatedTemperatureHistoryKeepsWhatWasRead) {
  const std::vector<picturetest::LiftRow> lifts = {{0, 2, 1}};
  const std::string text =
      picturetest::HistoryText(4, lifts, picturetest::AllRecords(4, lifts, [](int j, int k) { return 10.0 * k + j; }));
  // Cut after the age of step 2 (0.5 days), before its temperatures.
  Write(".tmp", text.substr(0, text.find("0.5") + 3));
  const platform::PlatformError e = Failure(histories::ReadTemperatureData);
  EXPECT_EQ(e.number(), platform::kErrPastEndOfFile);
  EXPECT_THAT(e.description(), HasSubstr("p.tmp"));
  EXPECT_THAT(e.description(), HasSubstr("ステップの記録"));
  EXPECT_FALSE(data.Complete);
  EXPECT_FLOAT_EQ(data.NodeTemperature(2, 1), 12.0f);
  EXPECT_EQ(data.StepCount, 4);
}

// A heat run stopped part-way keeps whole records: a history ending at the start of one is
// read without a failure, as far as it goes.
TEST_F(HistoryReaders, TemperatureHistoryOfAStoppedRunEndsAtItsLastRecord) {
  const std::vector<picturetest::LiftRow> lifts = {{0, 2, 1}, {3, 4, 2}};
  const auto records = picturetest::AllRecords(5, lifts, [](int j, int k) { return 10.0 * k + j; });
  for (const int kept : {6, 5, 4, 1}) {
    SCOPED_TRACE(kept);
    const std::vector<picturetest::HistoryRecord> first(records.begin(), records.begin() + kept);
    Write(".tmp", picturetest::HistoryText(5, lifts, first) + "\r\n");
    histories::ReadTemperatureData(Base(), data);
    EXPECT_TRUE(data.Complete);
    EXPECT_EQ(data.PartialResults, kept < 6);
    EXPECT_EQ(data.StepCount, kept - 1);  // steps 0..kept - 1
    EXPECT_EQ(data.PointCount, 4);
    EXPECT_DOUBLE_EQ(data.ResultTime(kept - 1), 0.25 * (kept - 1));
    EXPECT_FLOAT_EQ(data.NodeTemperature(2, kept - 1), 10.0f * (kept - 1) + 2);
  }
}

// ---------------------------------------------------------------- CP method

// A CP project: lifts with their placing steps and the nodes and bars of their groups, one
// group per lift (or none), and the four result files from the records given.
struct CPLift {
  int mk;
  std::vector<int> nodes, bars;
};
struct CPRecord {
  double age;
  int points, bars;  // values written: stress 100 r + p, index 200 r + p, width r + b/10, steel 300 r + b
};

std::map<std::string, std::string> CPProject(int nodes, int bars, int steps, const std::vector<CPLift>& lifts,
                                             const std::vector<CPRecord>& records, int regionSteps = 0) {
  std::map<std::string, std::string> f;
  int nodeGroups = 0, barGroups = 0;
  for (const CPLift& l : lifts) {
    nodeGroups += !l.nodes.empty();
    barGroups += !l.bars.empty();
  }
  f[".-pj"] = "C:\\data\\my project\r\n" + std::to_string(nodes) + "\r\n" + std::to_string(nodeGroups) + "\r\n" +
              std::to_string(bars) + "\r\n" + std::to_string(barGroups) + "\r\n    5\r\n" +
              std::to_string(lifts.size()) + "\r\n    1\r\n    9\r\n" + std::to_string(steps) +
              "\r\n0.00001\r\n   100.0\r\n   200.0\r\n    1\r\n210000.0\r\n";
  std::string pn, ps1, ps2, ph1, ph2;
  int level = 0, barLevel = 0;
  for (const CPLift& l : lifts) {
    pn += "1000.00 2000.00 24.00 " + std::to_string(!l.nodes.empty()) + " " + std::to_string(l.mk) + " " +
          std::to_string(!l.bars.empty()) + "\r\n";
    if (!l.nodes.empty()) {
      ps1 += std::to_string(++level) + " " + std::to_string(l.nodes.size()) + "\r\n";
      for (int n : l.nodes) ps2 += std::to_string(n) + " ";
      ps2 += "\r\n";
    }
    if (!l.bars.empty()) {
      ph1 += std::to_string(++barLevel) + " " + std::to_string(l.bars.size()) + "\r\n";
      for (int b : l.bars) ph2 += std::to_string(b) + " ";
      ph2 += "\r\n";
    }
  }
  f[".-pn"] = pn;
  f[".-ps"] = ps1 + ps2;
  f[".-ph"] = ph1 + ph2;
  if (regionSteps) f[".cm"] = "1 " + std::to_string(regionSteps) + " " + std::to_string(regionSteps) + " 0 0\r\n";
  int r = 0;
  for (const CPRecord& c : records) {
    ++r;
    const std::string age = model::FormatField(c.age, "##0.00", 7);
    std::string pst = age, pci = age, pss = age, pwd = age;
    for (int p = 1; p <= c.points; ++p) {
      pst += " " + std::to_string(100 * r + p);
      pci += " " + std::to_string(200 * r + p);
    }
    for (int b = 1; b <= c.bars; ++b) {
      pwd += model::FormatField(r + b / 10.0, "##0.000", 10);
      pss += " " + std::to_string(300 * r + b);
    }
    f[".pst"] += pst + "\r\n";
    f[".pci"] += pci + "\r\n";
    f[".pss"] += pss + "\r\n";
    f[".pwd"] += pwd + "\r\n";
  }
  return f;
}

// Records of ages start, start + 1, ... for every lift, rows as wide as the lift.
std::vector<CPRecord> Records(int count, int points, int bars, double start) {
  std::vector<CPRecord> out;
  for (int i = 0; i < count; ++i) out.push_back({start + i, points, bars});
  return out;
}

TEST_F(HistoryReaders, CPOneLiftTakesItsRecordCountFromTheRegionMesh) {
  // Region of 5 steps: steps 2..5 have a record, 4 in all.
  WriteAll(CPProject(2, 1, 5, {{0, {1, 2}, {1}}}, Records(4, 2, 1, 1.0), 5));
  histories::ReadCPMStressData(Base(), data);
  EXPECT_EQ(data.StepCount, 4);
  EXPECT_EQ(data.PointCount, 2);
  EXPECT_EQ(data.BarCount, 1);
  EXPECT_DOUBLE_EQ(data.ResultTime(4), 4.0);
  EXPECT_FLOAT_EQ(data.StressHistory(2, 3), 302.0f);       // 100 r + p
  EXPECT_FLOAT_EQ(data.CrackIndexHistory(1, 4), 801.0f);   // 200 r + p
  EXPECT_FLOAT_EQ(data.SteelStressHistory(1, 2), 601.0f);  // 300 r + b
  EXPECT_FLOAT_EQ(data.CrackWidthHistory(1, 2), 2.1f);     // r + b/10
}

TEST_F(HistoryReaders, CPRecordCountsPerLiftFromThePlacingSteps) {
  // Placing steps 0, 11, 23 of 30: lift 1 has 11 - 0 - 2 = 9 records, lift 2 23 - 11 = 12,
  // lift 3 30 - 23 + 1 = 8 (StepCount - 22). Each lift's rows are as wide as its highest
  // node and bar, so a wrong count reads them out of step.
  std::vector<CPRecord> records = Records(9, 2, 1, 1.0);
  for (const CPRecord& r : Records(12, 4, 2, 10.0)) records.push_back(r);
  for (const CPRecord& r : Records(8, 6, 3, 22.0)) records.push_back(r);
  WriteAll(CPProject(6, 3, 30, {{0, {1, 2}, {1}}, {11, {3, 4}, {2}}, {23, {5, 6}, {3}}}, records));
  histories::ReadCPMStressData(Base(), data);
  EXPECT_EQ(data.StepCount, 29);
  EXPECT_EQ(data.LiftPointCount(1), 2);
  EXPECT_EQ(data.LiftPointCount(3), 6);
  EXPECT_DOUBLE_EQ(data.ResultTime(9), 9.0);    // last record of lift 1
  EXPECT_DOUBLE_EQ(data.ResultTime(10), 10.0);  // first of lift 2
  EXPECT_FLOAT_EQ(data.StressHistory(3, 9), 0.0f);
  EXPECT_FLOAT_EQ(data.StressHistory(4, 10), 1004.0f);
  EXPECT_FLOAT_EQ(data.StressHistory(4, 21), 2104.0f);
  EXPECT_FLOAT_EQ(data.StressHistory(5, 21), 0.0f);
  EXPECT_FLOAT_EQ(data.StressHistory(6, 29), 2906.0f);
  EXPECT_FLOAT_EQ(data.SteelStressHistory(3, 29), 8703.0f);
}

TEST_F(HistoryReaders, CPCrackStepsSecondRecordIsReadOnTop) {
  // One lift, region of 5 steps: 4 counted records. Ages 1, 2, 2, 2, 3: the third record
  // repeats the second, so the fourth is read on top without being compared; the fifth
  // counts as the fourth. A fourth age of 2 compared again would read a sixth record.
  std::vector<CPRecord> records = {{1, 1, 0}, {2, 1, 0}, {2, 1, 0}, {2, 1, 0}, {3, 1, 0}, {4, 1, 0}};
  WriteAll(CPProject(1, 0, 5, {{0, {1}, {}}}, records, 5));
  histories::ReadCPMStressData(Base(), data);
  EXPECT_EQ(data.StepCount, 5);
  EXPECT_DOUBLE_EQ(data.ResultTime(5), 3.0);
  EXPECT_FLOAT_EQ(data.StressHistory(1, 4), 401.0f);
}

// A CP run stopped part-way keeps the steps before the stop, whole in each of its four
// files: they end together at the start of a record and are read as far as they go. One
// file ending alone, or inside a record, is damaged and fails naming it.
TEST_F(HistoryReaders, CPFilesEndingTogetherAreAStoppedRunsSet) {
  // Placing steps 0 and 6 of 10: lift 1 has 4 records, lift 2 5.
  const std::vector<CPLift> lifts = {{0, {1, 2}, {1}}, {6, {3, 4}, {2}}};
  std::vector<CPRecord> records = Records(4, 2, 1, 1.0);
  for (const CPRecord& r : Records(5, 4, 2, 5.0)) records.push_back(r);
  auto kept = [&](int n) {
    auto f = CPProject(4, 2, 10, lifts, std::vector<CPRecord>(records.begin(), records.begin() + n));
    for (const char* ext : {".pst", ".pci", ".pss", ".pwd"}) f[ext];  // empty without a record
    return f;
  };
  const auto whole = kept(9);
  // A set with one file replaced.
  auto with = [](std::map<std::string, std::string> files, const char* ext, const std::string& bytes) {
    files[ext] = bytes;
    return files;
  };
  // The widths of six records without the last value of the sixth.
  std::string cutWidths = kept(6)[".pwd"];
  cutWidths.resize(cutWidths.size() - 12);
  const struct {
    const char* what;
    std::map<std::string, std::string> files;
    int steps;            // records read (a failure reads none to show)
    const char* failure;  // the file named, or nullptr
  } cases[] = {
      {"whole", whole, 9, nullptr},
      {"stopped in lift 2", kept(6), 6, nullptr},
      {"stopped in lift 1", kept(2), 2, nullptr},
      {"stopped before its first record", kept(0), 0, nullptr},
      {"the stresses alone a record short", with(whole, ".pst", kept(8)[".pst"]), 0, "p.pst"},
      {"the steel stresses alone a record short", with(kept(8), ".pss", kept(7)[".pss"]), 0, "p.pss"},
      {"the widths cut inside the last record", with(kept(6), ".pwd", cutWidths), 0, "p.pwd"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    WriteAll(c.files);
    if (c.failure) {
      const platform::PlatformError e = Failure(histories::ReadCPMStressData);
      EXPECT_EQ(e.number(), platform::kErrPastEndOfFile);
      EXPECT_THAT(e.description(), HasSubstr(c.failure));
      EXPECT_FALSE(data.Complete);
      continue;
    }
    histories::ReadCPMStressData(Base(), data);
    EXPECT_TRUE(data.Complete);
    EXPECT_EQ(data.PartialResults, c.steps < 9);
    EXPECT_EQ(data.StepCount, c.steps);
    if (c.steps == 0) continue;
    EXPECT_DOUBLE_EQ(data.ResultTime(c.steps), records[static_cast<std::size_t>(c.steps - 1)].age);
    EXPECT_FLOAT_EQ(data.StressHistory(2, c.steps), 100.0f * c.steps + 2);
    EXPECT_FLOAT_EQ(data.SteelStressHistory(1, c.steps), 300.0f * c.steps + 1);
  }
}

TEST_F(HistoryReaders, CPLiftWithoutPointsReadsAgesOnly) {
  // Lift 1 lists no nodes and no bars: its 2 records (4 - 0 - 2) are ages alone.
  std::vector<CPRecord> records = Records(2, 0, 0, 1.0);
  for (const CPRecord& r : Records(3, 2, 1, 3.0)) records.push_back(r);  // 6 - 4 + 1
  WriteAll(CPProject(2, 1, 6, {{0, {}, {}}, {4, {1, 2}, {1}}}, records));
  histories::ReadCPMStressData(Base(), data);
  EXPECT_EQ(data.StepCount, 5);
  EXPECT_DOUBLE_EQ(data.ResultTime(2), 2.0);
  EXPECT_FLOAT_EQ(data.StressHistory(2, 3), 302.0f);
  EXPECT_FLOAT_EQ(data.StressHistory(1, 2), 0.0f);
}

TEST_F(HistoryReaders, CPBadFilesFailNamingTheFile) {
  std::map<std::string, std::string> files = CPProject(2, 1, 5, {{0, {1, 2}, {1}}}, Records(4, 2, 1, 1.0), 5);
  {
    auto f = files;
    f[".pst"] = f[".pst"].substr(0, f[".pst"].size() - 8);  // truncated
    WriteAll(f);
    const platform::PlatformError e = Failure(histories::ReadCPMStressData);
    EXPECT_EQ(e.number(), platform::kErrPastEndOfFile);
    EXPECT_THAT(e.description(), HasSubstr("p.pst"));
  }
  {
    auto f = files;
    f[".-ps"] = "1 2\r\n1 7\r\n";  // node 7 of a project of 2
    WriteAll(f);
    const platform::PlatformError e = Failure(histories::ReadCPMStressData);
    EXPECT_EQ(e.number(), platform::kErrSubscript);
    EXPECT_THAT(e.description(), HasSubstr("p.-ps"));
  }
  {
    auto f = files;
    f[".-pj"] = "name\r\n2\r\n1\r\n1\r\n1\r\n5\r\n1\r\n1\r\n9\r\n32000\r\n";  // steps beyond the capacity
    WriteAll(f);
    const platform::PlatformError e = Failure(histories::ReadCPMStressData);
    EXPECT_THAT(e.description(), HasSubstr("32000"));
    EXPECT_THAT(e.description(), HasSubstr("p.-pj"));
    EXPECT_FALSE(data.StressHistory.Allocated());
  }
}

// ---------------------------------------------------------------- surface method

TEST_F(HistoryReaders, SurfaceReadsOneWidthMoreThanTheBars) {
  // B = 2 bars, the heat run's 4 steps give S = 3, P = 3 result points.
  std::map<std::string, std::string> f;
  f[".inp"] = "    0    0\r\n    2\r\n";
  f[".tmp"] = "    1\r\n    4\r\n    0    9    4\r\n";
  f[".dat"] = "    1\r\n    9    3\r\n";
  for (int s = 1; s <= 3; ++s) {
    const std::string age = std::to_string(s) + ".5";
    f[".hst"] += age + " " + std::to_string(s) + ".1 " + std::to_string(s) + ".2 " + std::to_string(s) + ".3\r\n";
    f[".hss"] += age + " " + std::to_string(10 * s + 1) + " " + std::to_string(10 * s + 2) + "\r\n";
    f[".hci"] += age + " 1 2 3\r\n";
    f[".hwd"] += age + " 9.9 0." + std::to_string(s) + "1 0." + std::to_string(s) + "2\r\n";
    f[".hdp"] += std::to_string(s) + ".25 " + std::to_string(100 * s) + "\r\n";  // its ages remain
  }
  WriteAll(f);
  histories::ReadSurfaceStressData(Base(), data);
  EXPECT_EQ(data.StepCount, 3);
  EXPECT_EQ(data.BarCount, 2);
  EXPECT_EQ(data.PointCount, 3);
  EXPECT_DOUBLE_EQ(data.ResultTime(2), 2.25);
  EXPECT_FLOAT_EQ(data.StressHistory(3, 2), 2.3f);
  EXPECT_FLOAT_EQ(data.SteelStressHistory(2, 3), 32.0f);
  EXPECT_FLOAT_EQ(data.CrackWidthHistory(0, 3), 9.9f);
  EXPECT_FLOAT_EQ(data.CrackWidthHistory(2, 3), 0.32f);
  EXPECT_DOUBLE_EQ(data.CrackDepthHistory(3), 300.0);

  // One value short in ".hst": a clear failure naming it.
  f[".hst"] = f[".hst"].substr(0, f[".hst"].rfind(' '));
  WriteAll(f);
  const platform::PlatformError e = Failure(histories::ReadSurfaceStressData);
  EXPECT_EQ(e.number(), platform::kErrPastEndOfFile);
  EXPECT_THAT(e.description(), HasSubstr("p.hst"));
}

// ---------------------------------------------------------------- hybrid method

TEST_F(HistoryReaders, HybridDoublesWidthsAndStopsOneStepShort) {
  std::map<std::string, std::string> f;
  // Region: 1 lift, 4 steps, 3 nodes, 2 elements (the records are not read).
  f[".cm"] = "    1    4\r\n    4\r\n    3    2\r\n";
  f[".bar"] = "    1     10.0     20.0    100.0\r\n    2     30.0     20.0    100.0\r\n";
  for (int r = 1; r <= 3; ++r) {
    const std::string age = std::to_string(r) + ".0";
    f[".scs"] += age + " " + std::to_string(r) + ".1 " + std::to_string(r) + ".2 " + std::to_string(r) + ".3\r\n";
    f[".dis"] += age + " 0.01 0.02 0.0" + std::to_string(r) + "\r\n";
    f[".sss"] += age + " " + std::to_string(100 * r) + " " + std::to_string(100 * r + 1) + "\r\n";
  }
  WriteAll(f);
  histories::ReadHybridCPData(Base(), data);
  EXPECT_EQ(data.StepCount, 3);
  EXPECT_EQ(data.BarCount, 2);
  EXPECT_EQ(data.PointCount, 3);
  EXPECT_FLOAT_EQ(data.StressHistory(2, 3), 3.2f);
  EXPECT_FLOAT_EQ(data.CrackWidthHistory(3, 3), 0.06f);  // twice 0.03
  EXPECT_FLOAT_EQ(data.SteelStressHistory(2, 2), 201.0f);
}

// ---------------------------------------------------------------- FEM

// A crack mesh of one section, one lower layer, no inner new-concrete rows, two half-width
// divisions: (1 + 0 + 3) x (1 x 2 + 1) = 12 nodes, 12 + 1 x (0 + 2) = 14 computational
// nodes, so 2 crack-line nodes; 2 elements are enough for the reader.
std::string Cns(int steps) {
  return "    1    1    0    2 " + std::to_string(steps) + "    0   12    2    2    0    1   14\r\n";
}

TEST_F(HistoryReaders, FEMIndexIsStrengthOverStressAndWidthsInMillimetres) {
  std::map<std::string, std::string> f;
  f[".cns"] = Cns(3);  // the run wrote 2 of the 3 steps
  f[".ti"] = "  0.000\r\n  0.500\r\n  1.000\r\n  1.500\r\n";
  f[".ten"] = "1.5\r\n2.0\r\n2.5\r\n";
  f["1.WJ2"] =
      "    1         0.75         0.00         0.00\r\n    2        -0.30         0.00         0.00\r\n"
      "    1         0.00         0.00         0.00\r\n    2         1.00         0.00         0.00\r\n";
  f["2.WJ2"] = "    5  1.2000E-02\r\n    9  0.0000E+00\r\n    5  2.5000E-02\r\n    9  1.0000E-03\r\n";
  WriteAll(f);
  histories::ReadFEMStressData(Base(), data);
  EXPECT_EQ(data.CrackStepCount, 3);
  EXPECT_EQ(data.StepCount, 2);
  EXPECT_DOUBLE_EQ(data.ResultTime(1), 0.5);  // line 2: step 0 comes first
  EXPECT_DOUBLE_EQ(data.ResultTime(2), 1.0);
  EXPECT_FLOAT_EQ(data.FEMStressHistory(2, 1), -0.30f);
  EXPECT_FLOAT_EQ(data.CrackIndexHistory(1, 1), 2.0f);   // 1.5 / 0.75
  EXPECT_FLOAT_EQ(data.CrackIndexHistory(2, 1), 20.0f);  // compression
  EXPECT_FLOAT_EQ(data.CrackIndexHistory(1, 2), 20.0f);  // no stress
  EXPECT_FLOAT_EQ(data.CrackIndexHistory(2, 2), 2.0f);   // 2.0 / 1.0
  EXPECT_FLOAT_EQ(data.CrackIndexHistory(1, 0), 20.0f);
  EXPECT_FLOAT_EQ(data.CrackWidthHistory(5, 1), 0.12f);  // 0.012 cm
  EXPECT_FLOAT_EQ(data.CrackWidthHistory(9, 2), 0.01f);
}

TEST_F(HistoryReaders, FEMBadHeadersFailBeforeSizingAnything) {
  const struct {
    std::string cns;
    int number;
    const char* says;
  } cases[] = {
      {Cns(30000), platform::kErrSubscript, "30000"},
      {"    1    1    0    2    3    0   12    2    2    0    1   99\r\n", platform::kErrSubscript, "99"},
      {"    1    1    0    2 40000", platform::kErrOverflow, "p.cns"},
      {"    1    1    0", platform::kErrPastEndOfFile, "p.cns"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.cns);
    Write(".cns", c.cns);
    const platform::PlatformError e = Failure(histories::ReadFEMStressData);
    EXPECT_EQ(e.number(), c.number);
    EXPECT_THAT(e.description(), HasSubstr(c.says));
    EXPECT_FALSE(data.FEMStressHistory.Allocated());
  }
}

TEST_F(HistoryReaders, ModeTableChoosesTheReader) {
  ASSERT_EQ(histories::HistoryModes().size(), 16u);
  EXPECT_EQ(histories::FindHistoryMode("temperature"), nullptr);  // exact case
  const histories::HistoryModeRow* hybrid = histories::FindHistoryMode("HybridCPSteelStress");
  ASSERT_NE(hybrid, nullptr);
  EXPECT_TRUE(hybrid->nodePicker);
  EXPECT_FALSE(hybrid->elementPicker);
  EXPECT_FALSE(hybrid->crackDepthItem);
  const histories::HistoryModeRow* depth = histories::FindHistoryMode("SurfaceCrackDepth");
  EXPECT_FALSE(depth->nodePicker || depth->elementPicker);
  EXPECT_TRUE(depth->crackDepthItem);

  // A missing file reaches the caller as failure 53, with the mode recorded.
  EXPECT_THROW(histories::ReadHistoryData(histories::FindHistoryMode("CPMStress"), Base(), data),
               platform::PlatformError);
  EXPECT_EQ(data.LoadedMode, "CPMStress");
  EXPECT_EQ(data.LoadedReader, histories::HistoryReader::CPMStress);
}

}  // namespace
