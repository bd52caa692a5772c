// The heat run with the composite hydration-heat model plugged in: per-lift models, the
// record numbering of the fine steps, the adiabatic rise through the engine, and the
// hydration state each element keeps for the whole run.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "heat/cement_composition.h"
#include "heat/composite_heat_source.h"
#include "heat/heat_deck_writer.h"
#include "heat/heat_engine.h"
#include "heat/heat_result_records.h"
#include "heat/heat_run.h"
#include "heat/hydration_heat_source.h"
#include "heat/hydration_model.h"
#include "model/errorbox.h"
#include "model/model.h"
#include "platform/fake_ui.h"
#include "platform/paths.h"
#include "resultfiles/text_writer.h"
#include "support/test_support.h"

namespace {

using heattest::DeckModel;
using ::testing::HasSubstr;

constexpr double kDensity = 2400;       // kg/m³
constexpr double kSpecificHeat = 1.05;  // kJ/kg°C

// An ordinary Portland cement concrete (the composition the model's own tests use):
// 300 kg/m³ of cement, w/c 50 %, compounds within the usual ranges of the cement.
heat::CementComposition Opc() {
  heat::CementComposition c;
  c.UnitPowderContent = 300;
  c.WaterPowderRatio = 50;
  c.AluminateContent = 9;
  c.FerriteContent = 9;
  c.AliteContent = 55;
  c.BeliteContent = 18;
  c.GypsumContent = 4.3;
  c.CementPowderRatio = 100;
  c.CementBlaine = 3380;
  c.AdmixtureFactor = 0;  // kind 2, standard AE water reducer
  return c;
}

heat::CementComposition Blend(double slag, double flyAsh) {
  heat::CementComposition c = Opc();
  c.CementPowderRatio = 100 - slag - flyAsh;
  c.SlagPowderRatio = slag;
  c.FlyAshPowderRatio = flyAsh;
  c.SlagBlaine = 4330;
  c.FlyAshBlaine = 3280;
  return c;
}

// What an insulated element of the composition does, integrated by hand with the model
// alone: per step a first estimate from the step-start temperature, then the step from the
// weighted mean of that estimate and the start, committed. The engine must reproduce it.
double IntegrateByHand(const heat::CementComposition& c, double t0, const std::vector<double>& stepHours) {
  const heat::HydrationModelConstants k = heat::ReadHydrationModelConstants(std::string(VARDELO_DATA) + "/set.dat");
  const double w = k.MeanTemperatureWeight;
  heat::ElementHydration e;
  double t = t0;
  for (double dt : stepHours) {
    if (dt == 0) continue;
    const double q1 = heat::CompositeHeatRate(heat::EvaluateHydration(e, c, k, t, dt).HydrationHeatResult);
    const double t1 = t + q1 * dt / (kDensity * kSpecificHeat);
    const heat::HydrationStep s = heat::EvaluateHydration(e, c, k, (1 - w) * t1 + w * t, dt);
    heat::CommitHydration(e, s);
    t += heat::CompositeHeatRate(s.HydrationHeatResult) * dt / (kDensity * kSpecificHeat);
  }
  return t;
}

std::vector<double> Differences(const std::vector<double>& hours, std::size_t from, std::size_t to) {
  std::vector<double> out;
  for (std::size_t k = from + 1; k <= to; ++k) out.push_back(hours[k] - hours[k - 1]);
  return out;
}

// Hours as the step table carries them (two decimals).
double Hours(double h) { return std::round(h * 100) / 100; }

using heattest::Record;
using heattest::Records;

class CompositeRun : public ::testing::Test {
 protected:
  void SetUp() override {
    model::ResetModel();
    model::InitConstants();
    heat::ResetEngine();
    heat::ResetCompositionValues();
    heat::SetCompositeHeatSource(nullptr);
    std::filesystem::create_directory(dir.file("program"));
    std::filesystem::copy_file(std::string(VARDELO_DATA) + "/set.dat", dir.file("program/set.dat"));
    platform::SetExecutableFolder(dir.file("program"));
  }
  void TearDown() override {
    heat::Engine().StepObserver = nullptr;
    platform::SetExecutableFolder("");
  }

  std::string Base(const std::string& name) const { return dir.file(name); }
  std::string Read(const std::string& name) const { return testsupport::ReadBytes(dir.file(name)); }
  bool Run(const std::string& name) { return heat::RunThermalAnalysisHeadless(Base(name), 0); }
  std::string LastMessage() { return ui->messages.empty() ? std::string() : ui->messages.back().text; }

  // One insulated heat-generating element of 1 m x 1 m at x0 (no films, nothing prescribed).
  static int AddBlock(DeckModel& d, double x0, int lift, double t0) {
    const heattest::Grid g = heattest::AddGrid(d, x0, 0, 1000, 1000, 1, 1, lift, t0);
    heattest::DeckElement& e = d.elements[g.element[0] - 1];
    e.heat = true;
    e.density = kDensity;
    e.specificHeat = kSpecificHeat;
    return g.element[0];
  }

  // The fine step table (".kis"), the deck and the lift files that choose each lift's model:
  // "999,999" selects the composite model, anything else the rise table.
  void WriteProject(const std::string& name, DeckModel& d, const std::vector<double>& hours,
                    const std::vector<int>& firstSteps, const std::vector<std::string>& liftConstants,
                    const std::vector<std::vector<double>>& rise = {}) {
    d.liftCount = static_cast<int>(firstSteps.size());
    d.hours = hours;
    d.liftFirstStep = firstSteps;
    d.ambient.assign(hours.size(), 20.0);
    d.rise =
        rise.empty() ? std::vector<std::vector<double>>(hours.size(), std::vector<double>(d.liftCount, 0.0)) : rise;
    heattest::WriteDeck(d, Base(name), true);
    resultfiles::WriteTextFile(Base(name + ".wk4"), std::to_string(d.liftCount) + "\r\n");
    std::string lf2 = "リフト,年,月,日,K,α\r\n";
    for (int j = 1; j <= d.liftCount; ++j) lf2 += std::to_string(j) + ",2024,4,1," + liftConstants[j - 1] + "\r\n";
    resultfiles::WriteTextFile(Base(name + ".lf2"), lf2);
  }

  void WriteComposition(const std::string& name, int lift, const heat::CementComposition& c) {
    heat::WriteCompositionFile(heat::CompositionFileName(Base(name), lift), c, 2);
  }

  // Records the temperature of node 1 after each step whose time is one of `hours`.
  void Observe(const std::vector<double>& hours) {
    auto seen = std::make_shared<std::vector<double>>(hours.size(), NAN);
    heat::Engine().StepObserver = [seen, hours] {
      const heat::HeatEngine& E = heat::Engine();
      for (std::size_t i = 0; i < hours.size(); ++i)
        if (std::fabs(E.CurrentHours - hours[i]) < 1e-6) (*seen)[i] = E.SolutionTemperature[1];
    };
    observed_ = seen;
  }
  std::vector<double> Observed() const { return *observed_; }

  testsupport::TempDir dir;
  platform::ScopedFakeUI ui;
  std::shared_ptr<std::vector<double>> observed_;
};

// A table lift and a composite lift in one run, and a heat-generating element of lift 0:
// 20 fine steps of 0.24 h, lift 2 placed at step 10.
TEST_F(CompositeRun, TableAndCompositeLiftsInOneRun) {
  DeckModel d;
  const int table = AddBlock(d, 0, 1, 20);         // element 1, nodes 1..4
  const int noLift = AddBlock(d, 2000, 0, 10);     // element 2, nodes 5..8
  const int composite = AddBlock(d, 4000, 2, 15);  // element 3, nodes 9..12
  std::vector<double> hours;
  std::vector<std::vector<double>> rise;
  for (int k = 0; k <= 20; ++k) {
    hours.push_back(Hours(0.24 * k));
    // Lift 1 rises 0.25 °C a step. Lift 2's column is nonsense that must not be used.
    rise.push_back({0.25 * k, 100.0 * k});
  }
  WriteProject("mixed", d, hours, {0, 10}, {"30,1.0", "999,999"}, rise);
  WriteComposition("mixed", 2, Opc());  // no ".a00" or ".a01": they must not be read

  ASSERT_TRUE(Run("mixed")) << LastMessage();
  EXPECT_EQ(LastMessage(), "計算終了");

  // Record numbering of the fine steps: records 0..4, record 2 stage 2's start.
  const std::string history = Read("mixed.tmp");
  EXPECT_EQ(history.substr(0, 36), "    2\r\n    4\r\n    0    8    2\r\n    2");
  EXPECT_THAT(history, HasSubstr("\r\n    2   12    3\r\n"));
  const auto th = Records(history, 4);
  ASSERT_EQ(th.size(), 5u);
  for (int k = 0; k <= 4; ++k) {
    EXPECT_EQ(th[k].number, k);
    EXPECT_NEAR(th[k].age, 5 * k * 0.24 / 24, 1e-9);
    EXPECT_EQ(th[k].values.size(), k < 2 ? 8u : 12u) << k;
  }
  for (int u = 1; u <= 4; ++u) EXPECT_EQ(th[2].values[u - 1], 22.5);  // 10 steps of the table
  for (int u = 5; u <= 8; ++u) EXPECT_EQ(th[2].values[u - 1], 10.0);
  for (int u = 9; u <= 12; ++u) EXPECT_EQ(th[2].values[u - 1], 15.0);  // placed now
  const auto ti = Records(Read("mixed.del"), 0);
  ASSERT_EQ(ti.size(), 4u);
  for (int k = 1; k <= 4; ++k) EXPECT_EQ(ti[k - 1].number, k);
  EXPECT_EQ(ti[1].values.size(), 8u);  // the last step of lift 1, with stage 1's nodes
  EXPECT_EQ(ti[1].values[0], 0.25);

  // The table lift follows its rise, lift 0 has no heat, the composite lift the model.
  const heat::HeatEngine& E = heat::Engine();
  const double byHand = IntegrateByHand(Opc(), 15, Differences(hours, 10, 20));
  EXPECT_GT(byHand, 15.5);
  for (int u = 1; u <= 4; ++u) EXPECT_NEAR(E.StepStartTemperature[u], 25.0, 1e-9);
  for (int u = 5; u <= 8; ++u) EXPECT_NEAR(E.StepStartTemperature[u], 10.0, 1e-9);
  for (int u = 9; u <= 12; ++u) EXPECT_NEAR(E.StepStartTemperature[u], byHand, 1e-9);
  const heat::HydrationHeatSource& source = heat::DefaultHydrationHeatSource();
  EXPECT_FALSE(source.ElementState(table).Started);
  EXPECT_FALSE(source.ElementState(noLift).Started);
  EXPECT_TRUE(source.ElementState(composite).Started);
}

// Through the engine: an insulated block of ordinary Portland cement concrete, 28 days.
// Large pours of such concrete rise at least 12 °C per 100 kg/m³ of cement, and the total
// heat of hydration is at most about 500 kJ/kg (Thomas, Supplementary Cementing Materials in
// Concrete, CRC Press 2013, after FitzGibbon 1976). The heat of a step does not depend on
// the step's length: halving the fine step changes the rise by discretisation error only.
TEST_F(CompositeRun, AdiabaticRiseIsPublishedAndIndependentOfTheStepLength) {
  const std::vector<double> days = {1, 3, 7, 28};
  std::vector<double> at;
  for (double d : days) at.push_back(d * 24);
  std::vector<std::vector<double>> rise;  // [0.24 h, 0.12 h][day]
  for (const int hundredths : {24, 12}) {
    const std::string name = "block" + std::to_string(hundredths);
    DeckModel d;
    AddBlock(d, 0, 1, 20);
    std::vector<double> hours;
    const int steps = 28 * 2400 / hundredths;
    for (int k = 0; k <= steps; ++k) hours.push_back(k * hundredths / 100.0);
    WriteProject(name, d, hours, {0}, {"999,999"});
    WriteComposition(name, 1, Opc());
    Observe(at);
    ASSERT_TRUE(Run(name)) << LastMessage();
    EXPECT_EQ(model::Model().StepCount, steps);
    std::vector<double> r;
    for (double t : Observed()) r.push_back(t - 20);
    rise.push_back(r);
  }
  const double capacity = kDensity * kSpecificHeat / 1000;  // MJ/m³°C
  EXPECT_GE(rise[0][3], 12.0 * 3);
  EXPECT_LE(rise[0][3], 300 * 0.5 / capacity);
  for (std::size_t i = 0; i < days.size(); ++i) {
    EXPECT_GT(rise[0][i], 0) << days[i];
    EXPECT_NEAR(rise[1][i], rise[0][i], 0.01 * rise[0][i]) << days[i] << " days";
  }
}

// Through the engine: fly ash or slag in the binder releases less heat in the first days.
TEST_F(CompositeRun, BlendsReleaseLessEarlyHeatThanPlainCement) {
  struct Case {
    const char* name;
    heat::CementComposition binder;
  };
  const Case cases[] = {{"opc", Opc()}, {"flyash", Blend(0, 30)}, {"slag", Blend(50, 0)}};
  std::vector<std::vector<double>> rise;  // [case][1 day, 3 days]
  for (const Case& c : cases) {
    DeckModel d;
    AddBlock(d, 0, 1, 20);
    std::vector<double> hours;
    for (int k = 0; k <= 300; ++k) hours.push_back(Hours(0.24 * k));
    WriteProject(c.name, d, hours, {0}, {"999,999"});
    WriteComposition(c.name, 1, c.binder);
    Observe({24, 72});
    ASSERT_TRUE(Run(c.name)) << LastMessage();
    rise.push_back({Observed()[0] - 20, Observed()[1] - 20});
  }
  EXPECT_GT(rise[0][0], 0);
  EXPECT_LT(rise[1][0], rise[0][0]);  // fly ash, 1 day
  EXPECT_LT(rise[1][1], rise[0][1]);  // fly ash, 3 days
  EXPECT_LT(rise[2][0], rise[0][0]);  // slag, 1 day
}

// Elements keep their hydration for the whole run: the first lift's concrete goes on when
// the second is placed (it is not started again), and a lift placed the same day as the one
// before (a first step of no length) starts at its next step, with its gypsum. Each lift
// reads its own composition. The second lift's block is numbered first, so stage 1 already
// holds it: its concrete is not placed yet and releases nothing there, as with the rise table.
TEST_F(CompositeRun, ElementsKeepTheirHydrationAcrossStages) {
  DeckModel d;
  const int second = AddBlock(d, 2000, 2, 15);  // element 1, nodes 1..4
  const int first = AddBlock(d, 0, 1, 20);      // element 2, nodes 5..8
  ASSERT_EQ(heattest::StageSize(d, 1), std::make_pair(8, 2));
  std::vector<double> hours;
  for (int k = 0; k <= 20; ++k) hours.push_back(Hours(k <= 10 ? 0.24 * k : 0.24 * (k - 1)));
  ASSERT_EQ(hours[11], hours[10]);
  WriteProject("two", d, hours, {0, 10}, {"999,999", "999,999"});
  WriteComposition("two", 1, Opc());
  WriteComposition("two", 2, Blend(0, 30));
  ASSERT_TRUE(Run("two")) << LastMessage();

  const heat::HeatEngine& E = heat::Engine();
  const double firstByHand = IntegrateByHand(Opc(), 20, Differences(hours, 0, 20));
  const double secondByHand = IntegrateByHand(Blend(0, 30), 15, Differences(hours, 10, 20));
  for (int u = 5; u <= 8; ++u) EXPECT_NEAR(E.StepStartTemperature[u], firstByHand, 1e-9) << u;
  for (int u = 1; u <= 4; ++u) EXPECT_NEAR(E.StepStartTemperature[u], secondByHand, 1e-9) << u;
  const auto th = Records(Read("two.tmp"), 4);
  ASSERT_EQ(th.size(), 5u);
  for (int u = 1; u <= 4; ++u) EXPECT_EQ(th[1].values[u - 1], 15.0) << u;  // stage 1, step 5

  // Both were started once, with gypsum: the first stage of the aluminate took some.
  const heat::HydrationHeatSource& source = heat::DefaultHydrationHeatSource();
  for (int e : {first, second}) {
    const heat::ElementHydration s = source.ElementState(e);
    EXPECT_TRUE(s.Started);
    EXPECT_GT(s.Sum[heat::kAluminateFirstStageHeat], 0) << e;
  }
  EXPECT_EQ(source.Stage(), 2);
}

// With the factorised matrix kept, the loads come from weights stored for the stage: the
// elements of a rise-table lift that have the same weights share one load a pass, those the
// composite model heats keep their own. The files are those of a run that forms every load
// afresh in every pass, to the byte.
TEST_F(CompositeRun, StoredLoadsGiveTheFilesOfLoadsFormedAfresh) {
  DeckModel d;
  AddBlock(d, 5000, 0, 10);  // element 1: lift 0, the table gives it no heat
  const heattest::Grid table = heattest::AddGrid(d, 0, 0, 500, 500, 4, 2, 1, 20);
  std::vector<int> top;
  for (int i = 0; i <= 4; ++i) top.push_back(table.Node(i, 2));
  const heattest::Grid composite = heattest::AddGrid(d, 0, 1000, 500, 500, 4, 2, 2, 15, &top);
  for (heattest::DeckElement& e : d.elements) {
    e.heat = true;
    e.density = kDensity;
    e.specificHeat = kSpecificHeat;
  }
  for (const heattest::Grid* g : {&table, &composite}) {
    std::vector<heattest::DeckEdge> edges;
    for (int i = 0; i < 4; ++i)
      edges.push_back({g->Element(i, 1), g->Node(i + 1, 2), g->Node(i, 2), 14, 9999, 8, 12, 0});
    d.edges.push_back(edges);
  }
  std::vector<double> hours;
  std::vector<std::vector<double>> rise;
  for (int k = 0; k <= 30; ++k) {
    hours.push_back(Hours(k < 20 ? 0.24 * k : 0.24 * 19 + 0.48 * (k - 19)));
    rise.push_back({0.3 * k, 100.0 * k});
  }
  WriteProject("stored", d, hours, {0, 10}, {"30,1.0", "999,999"}, rise);
  WriteComposition("stored", 2, Opc());
  std::string files[2];
  std::vector<double> temperatures[2];
  for (int reuse : {0, 1}) {
    heat::Engine().ReuseFactorisation = reuse == 1;
    ASSERT_TRUE(Run("stored")) << LastMessage();
    files[reuse] = Read("stored.tmp") + Read("stored.del") + Read("stored.mtp") + Read("stored.out");
    temperatures[reuse] = heat::Engine().StepStartTemperature;
  }
  EXPECT_TRUE(files[0] == files[1]);
  EXPECT_EQ(temperatures[0], temperatures[1]);  // to the last bit
  // Stage 2: one load for the lift-0 element, fewer than eight for the equal squares of lift
  // 1 (their weights come out the same to the bit where their coordinates round alike).
  EXPECT_GE(heat::Engine().HeatGroupElement.size(), 2u);
  EXPECT_LT(heat::Engine().HeatGroupElement.size(), 9u);
  EXPECT_TRUE(heat::DefaultHydrationHeatSource().ElementState(composite.element[0]).Started);
}

// Missing model files end the run with a box that names the file.
TEST_F(CompositeRun, MissingModelFilesAreNamedInTheBox) {
  DeckModel d;
  AddBlock(d, 0, 1, 20);
  WriteProject("fail", d, {0, 0.24, 0.48}, {0}, {"999,999"});
  // No composition of lift 1.
  EXPECT_FALSE(Run("fail"));
  ASSERT_EQ(ui->messages.size(), 1u);
  EXPECT_THAT(ui->messages[0].text, HasSubstr("Error Number =  53"));
  EXPECT_THAT(ui->messages[0].text, HasSubstr(Base("fail.a01")));
  EXPECT_EQ(ui->messages[0].title, heat::kCalcErrorTitle);

  // No set.dat beside the program.
  WriteComposition("fail", 1, Opc());
  std::filesystem::remove(dir.file("program/set.dat"));
  EXPECT_FALSE(Run("fail"));
  ASSERT_EQ(ui->messages.size(), 2u);
  EXPECT_THAT(ui->messages[1].text, HasSubstr("Error Number =  53"));
  EXPECT_THAT(ui->messages[1].text, HasSubstr(dir.file("program/set.dat")));

  // With both there, the same project runs.
  std::filesystem::copy_file(std::string(VARDELO_DATA) + "/set.dat", dir.file("program/set.dat"));
  EXPECT_TRUE(Run("fail")) << LastMessage();
}

// A composition that cannot be read is a failure of that input whenever the run comes to
// it. Lift 2's is read at lift 2's first step, after lift 1's records are made: the run
// still replaces none of the earlier results, and its box names the file and says that the
// earlier results are kept.
TEST_F(CompositeRun, AnUnreadableCompositionOfALaterLiftKeepsTheEarlierResults) {
  struct Case {
    const char* name;
    const char* bytes;  // nullptr: no file
    const char* number;
  };
  const Case cases[] = {{"missing", nullptr, "Error Number =  53"},
                        {"cut short", "300\r\n50\r\n", "Error Number =  62"},
                        {"not a number", "abc\r\n", "Error Number =  13"}};
  const char* const results[] = {".out", ".tmp", ".del", ".qdt", ".mtp"};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DeckModel d;
    AddBlock(d, 0, 1, 20);
    AddBlock(d, 2000, 2, 15);
    std::vector<double> hours;
    for (int k = 0; k <= 20; ++k) hours.push_back(Hours(0.24 * k));
    WriteProject("later", d, hours, {0, 10}, {"999,999", "999,999"});
    WriteComposition("later", 1, Opc());
    std::filesystem::remove(Base("later.a02"));
    if (c.bytes) testsupport::WriteBytes(Base("later.a02"), c.bytes);
    for (const char* ext : results) testsupport::WriteBytes(Base("later") + ext, std::string("earlier ") + ext);
    int steps = 0;
    heat::Engine().StepObserver = [&steps] { ++steps; };
    ui->messages.clear();

    EXPECT_FALSE(Run("later"));
    EXPECT_EQ(steps, 10);  // lift 1's steps; lift 2's first needs the file
    ASSERT_EQ(ui->messages.size(), 1u);
    const std::string& text = ui->messages[0].text;
    EXPECT_EQ(ui->messages[0].title, heat::kCalcErrorTitle);
    EXPECT_THAT(text, HasSubstr(c.number));
    EXPECT_THAT(text, HasSubstr("\rファイル：" + Base("later.a02") + "\r"));
    EXPECT_THAT(text, HasSubstr(model::kEarlierResultsKeptNote));
    EXPECT_THAT(text, ::testing::Not(HasSubstr(model::kPartialResultsNote)));
    for (const char* ext : results) EXPECT_EQ(Read(std::string("later") + ext), std::string("earlier ") + ext) << ext;
    for (const auto& e : std::filesystem::directory_iterator(dir.path()))
      EXPECT_NE(e.path().filename().string().rfind(".vd2-", 0), 0u) << e.path();
    heat::Engine().StepObserver = nullptr;
  }
}

}  // namespace
