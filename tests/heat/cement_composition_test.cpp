#include "heat/cement_composition.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "heat/hydration_model.h"
#include "model/model.h"
#include "platform/errors.h"
#include "platform/fake_ui.h"
#include "platform/textfile.h"
#include "resultfiles/folder_names.h"
#include "resultfiles/text_writer.h"
#include "support/test_support.h"

namespace heat {
namespace {

CompositionForm FilledForm() {
  CompositionForm f;
  f.UnitCement = "300";
  f.WaterPowderRatio = "50";
  f.Text1 = {"9", "9", "55", "18", "4.3"};
  f.Text2 = {"70", "30", "0", "0"};
  f.Text3 = {"3380", "4330", "0", "0"};
  f.SelectedOption = 3;
  return f;
}

class CementCompositionTest : public ::testing::Test {
 protected:
  void SetUp() override { ResetCompositionValues(); }
  testsupport::TempDir dir;
};

TEST_F(CementCompositionTest, FileNameCarriesTheTwoDigitLift) {
  EXPECT_EQ(CompositionFileName("/p/x", 3), "/p/x.a03");
  EXPECT_EQ(CompositionFileName("/p/x", 7), "/p/x.a07");
  EXPECT_EQ(CompositionFileName("/p/x", 10), "/p/x.a10");
}

TEST_F(CementCompositionTest, ConfirmWritesTheLiftFileWithSixteenLines) {
  CompositionForm f = FilledForm();
  const std::string base = dir.file("proj");
  CementComposition values;
  ASSERT_FALSE(ConfirmComposition(f, base, 7, values).has_value());
  EXPECT_EQ(testsupport::ReadBytes(base + ".a07"),
            " 300 \r\n 50 \r\n 9 \r\n 9 \r\n 55 \r\n 18 \r\n 4.3 \r\n 70 \r\n 30 \r\n 0 \r\n 0 \r\n"
            " 3380 \r\n 4330 \r\n 0 \r\n 0 \r\n 3 \r\n");
  EXPECT_DOUBLE_EQ(values.AdmixtureFactor, 1.2);

  CementComposition back;
  EXPECT_EQ(ReadCompositionFile(base + ".a07", back), 3);
  for (int i = 1; i <= kCompositionValueCount; ++i) EXPECT_EQ(back.Value(i), values.Value(i)) << i;
  EXPECT_DOUBLE_EQ(back.AdmixtureFactor, 1.2);
}

TEST_F(CementCompositionTest, EmptyOptionalFieldsAreWrittenAsZero) {
  CompositionForm f = FilledForm();
  f.Text2[2] = "";
  f.Text3[3] = "";
  CementComposition values;
  ASSERT_FALSE(ConfirmComposition(f, dir.file("p"), 1, values).has_value());
  EXPECT_EQ(f.Text2[2], "0");
  EXPECT_EQ(f.Text3[3], "0");
  EXPECT_EQ(values.FlyAshPowderRatio, 0);
  EXPECT_EQ(values.LimestoneBlaine, 0);
}

TEST_F(CementCompositionTest, FieldsReadTheirLeadingNumber) {
  CompositionForm f = FilledForm();
  f.UnitCement = "12abc";
  f.WaterPowderRatio = "abc";  // passes the checks, stored as 0
  f.Text1[0] = " 8.5 ";
  CementComposition values;
  ASSERT_FALSE(ValidateComposition(f).has_value());
  DataSet(f, values);
  EXPECT_EQ(values.UnitPowderContent, 12);
  EXPECT_EQ(values.WaterPowderRatio, 0);
  EXPECT_EQ(values.AluminateContent, 8.5);
}

TEST_F(CementCompositionTest, ChecksRunInOrderAndStopAtTheFirst) {
  struct Case {
    void (*clear)(CompositionForm&);
    std::string messageStart;
    FieldId focus;
  };
  const Case cases[] = {
      {[](CompositionForm& f) { f.UnitCement.clear(); },
       "単位粉体量(kg/m3)が入力されていません。",
       {FieldGroup::UnitCement}},
      {[](CompositionForm& f) { f.WaterPowderRatio.clear(); },
       "水粉体比(%)が入力されていません。",
       {FieldGroup::WaterPowderRatio}},
      {[](CompositionForm& f) { f.Text1[0].clear(); },
       "アルミネ－トの鉱物組成が入力されていません。",
       {FieldGroup::Text1, 0}},
      {[](CompositionForm& f) { f.Text1[1].clear(); },
       "フェライトの鉱物組成が入力されていません。",
       {FieldGroup::Text1, 1}},
      {[](CompositionForm& f) { f.Text1[2].clear(); },
       "エ－ライトの鉱物組成が入力されていません。",
       {FieldGroup::Text1, 2}},
      {[](CompositionForm& f) { f.Text1[3].clear(); },
       "ビ－ライトの鉱物組成が入力されていません。",
       {FieldGroup::Text1, 3}},
      {[](CompositionForm& f) { f.Text1[4].clear(); },
       "二水石膏の鉱物組成が入力されていません。\r",
       {FieldGroup::Text1, 4}},
      {[](CompositionForm& f) { f.Text2[0].clear(); },
       "セメントの粉体比率が入力されていません。",
       {FieldGroup::Text2, 0}},
      {[](CompositionForm& f) { f.Text3[0].clear(); },
       "セメントの比表面積が入力されていません。",
       {FieldGroup::Text3, 0}},
      {[](CompositionForm& f) { f.SelectedOption = 0; },
       "混和剤の種類が入力されていません。",
       {FieldGroup::Option1, 1}},
  };
  // Clearing check i and every later field reports check i only.
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    CompositionForm f = FilledForm();
    for (std::size_t j = i; j < std::size(cases); ++j) cases[j].clear(f);
    const auto failed = ValidateComposition(f);
    ASSERT_TRUE(failed.has_value()) << i;
    EXPECT_TRUE(failed->message.starts_with(cases[i].messageStart)) << i;
    EXPECT_EQ(failed->focus, cases[i].focus) << i;
  }
  // The gypsum message is six lines with a final line break.
  CompositionForm f = FilledForm();
  f.Text1[4].clear();
  EXPECT_EQ(ValidateComposition(f)->message, kGypsumMissingMessage);
  const std::string gypsum = kGypsumMissingMessage;
  EXPECT_EQ(std::count(gypsum.begin(), gypsum.end(), '\r'), 6);
  EXPECT_EQ(std::string(kGypsumMissingMessage).back(), '\r');
  // Blanks are text: a field of blanks is not empty.
  f = FilledForm();
  f.UnitCement = " ";
  EXPECT_FALSE(ValidateComposition(f).has_value());
  // Zeros filled before a later failure stay.
  f = FilledForm();
  f.Text2[1].clear();
  f.SelectedOption = 0;
  EXPECT_TRUE(ValidateComposition(f).has_value());
  EXPECT_EQ(f.Text2[1], "0");
}

TEST_F(CementCompositionTest, NothingIsWrittenWhenACheckFails) {
  CompositionForm f = FilledForm();
  f.SelectedOption = 0;
  CementComposition values;
  EXPECT_TRUE(ConfirmComposition(f, dir.file("p"), 2, values).has_value());
  EXPECT_FALSE(platform::FileExists(dir.file("p.a02")));
}

TEST_F(CementCompositionTest, EnterKeyMovesOnOrComplains) {
  CompositionForm f;
  auto r = EnterKey(f, {FieldGroup::UnitCement});
  EXPECT_EQ(r.message.value_or(""), "単位粉体量(kg/m3)が入力されていません。");
  EXPECT_EQ(r.next, (FieldId{FieldGroup::UnitCement}));
  f.UnitCement = "300";
  EXPECT_EQ(EnterKey(f, {FieldGroup::UnitCement}).next, (FieldId{FieldGroup::WaterPowderRatio}));
  r = EnterKey(f, {FieldGroup::Text1, 2});
  EXPECT_EQ(r.message.value_or(""), "鉱物組成が入力されていません。");
  f.Text1[4] = "4";
  EXPECT_EQ(EnterKey(f, {FieldGroup::Text1, 4}).next, (FieldId{FieldGroup::Text2, 0}));
  EXPECT_EQ(EnterKey(f, {FieldGroup::Text2, 0}).message.value_or(""), "セメントの粉体比率が入力されていません。");
  r = EnterKey(f, {FieldGroup::Text2, 3});
  EXPECT_FALSE(r.message.has_value());
  EXPECT_EQ(f.Text2[3], "0");
  EXPECT_EQ(r.next, (FieldId{FieldGroup::Text3, 0}));
  EXPECT_EQ(EnterKey(f, {FieldGroup::Text3, 0}).message.value_or(""), "セメントの比表面積が入力されていません。");
  r = EnterKey(f, {FieldGroup::Text3, 3});
  EXPECT_EQ(f.Text3[3], "0");
  EXPECT_EQ(r.next, (FieldId{FieldGroup::cmdOK}));
}

TEST_F(CementCompositionTest, UnknownKindLeavesTheFactorAndShortFilesChangeNothing) {
  resultfiles::WriteTextFile(dir.file("k7.set"),
                             "1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7\r\n8\r\n9\r\n10\r\n11\r\n12\r\n13\r\n14\r\n15\r\n7\r\n");
  CementComposition v;
  v.AdmixtureFactor = 0.6;
  EXPECT_EQ(ReadCompositionFile(dir.file("k7.set"), v), 7);
  EXPECT_EQ(v.LimestoneBlaine, 15);
  EXPECT_DOUBLE_EQ(v.AdmixtureFactor, 0.6);

  resultfiles::WriteTextFile(dir.file("short.set"), "100\r\n200\r\n");
  try {
    ReadCompositionFile(dir.file("short.set"), v);
    FAIL();
  } catch (const platform::PlatformError& e) {
    EXPECT_EQ(e.number(), platform::kErrPastEndOfFile);
  }
  EXPECT_EQ(v.UnitPowderContent, 1);
}

TEST_F(CementCompositionTest, PresetLoadAndSaveThroughTheFileDialog) {
  platform::ScopedFakeUI ui;
  CompositionForm f = FilledForm();
  f.SelectedOption = 0;
  CementComposition values;
  // Cancelled once: asked again after the message; saved with kind 0.
  ui->fileAnswers = {"", dir.file("a.set")};
  ASSERT_TRUE(SavePreset(f, values));
  ASSERT_EQ(ui->messages.size(), 1u);
  EXPECT_EQ(ui->messages[0].text, "ファイルを選んでください。");
  EXPECT_EQ(ui->messages[0].title, "ファイルエラ－");
  EXPECT_EQ(ui->messages[0].icon, platform::MsgIcon::Exclamation);
  ASSERT_EQ(ui->fileRequests.size(), 2u);
  EXPECT_TRUE(ui->fileRequests[0].save);
  EXPECT_EQ(ui->fileRequests[0].filter, "デ－タ(*.set)|*.set");
  EXPECT_EQ(ui->fileRequests[0].title, "ファイル名を入力してください。");
  EXPECT_TRUE(testsupport::ReadBytes(dir.file("a.set")).ends_with(" 0 \r\n"));

  // Loading a kind-0 preset shows its values and leaves the option as it was.
  CompositionForm g;
  g.SelectedOption = 2;
  ui->fileAnswers = {dir.file("a.set")};
  ASSERT_TRUE(LoadPreset(g, values));
  EXPECT_EQ(g.SelectedOption, 2);
  EXPECT_EQ(g.UnitCement, "300");
  EXPECT_EQ(g.Text1[4], "4.3");
  EXPECT_FALSE(ui->fileRequests.back().save);

  // A missing preset: message, and the action ends.
  ui->messages.clear();
  ui->fileAnswers = {dir.file("none.set")};
  EXPECT_FALSE(LoadPreset(g, values));
  ASSERT_EQ(ui->messages.size(), 1u);
  EXPECT_EQ(ui->messages[0].text, "ファイルが見つかりません。");

  // A short preset: silence, nothing shown.
  resultfiles::WriteTextFile(dir.file("short.set"), "1\r\n2\r\n");
  ui->messages.clear();
  ui->fileAnswers = {dir.file("short.set")};
  EXPECT_FALSE(LoadPreset(g, values));
  EXPECT_TRUE(ui->messages.empty());
  EXPECT_EQ(g.UnitCement, "300");
}

TEST_F(CementCompositionTest, DisplayTextAndCaption) {
  EXPECT_EQ(DisplayText(0.5), "0.5");
  EXPECT_EQ(DisplayText(3380), "3380");
  EXPECT_EQ(DisplayText(-0.25), "-0.25");
  EXPECT_EQ(CompositionCaption(7), "リフト 7 のセメントの鉱物組成の設定");
}

TEST_F(CementCompositionTest, TheRunReadsEachCompositeLiftOnceAndNeverLiftZero) {
  const std::string base = dir.file("proj");
  CompositionForm f = FilledForm();
  CementComposition values;
  ASSERT_FALSE(ConfirmComposition(f, base, 2, values).has_value());
  CompositionStore store(base);
  EXPECT_EQ(store.ForLift(2).UnitPowderContent, 300);
  resultfiles::RemoveFile(base + ".a02");
  EXPECT_EQ(store.ForLift(2).SlagPowderRatio, 30);  // kept for the run
  for (int lift : {0, -1}) {
    try {
      store.ForLift(lift);
      FAIL() << lift;
    } catch (const platform::PlatformError& e) {
      EXPECT_EQ(e.number(), platform::kErrSubscript);
    }
  }
  try {
    store.ForLift(3);
    FAIL();
  } catch (const platform::PlatformError& e) {
    EXPECT_EQ(e.number(), platform::kErrFileNotFound);
  }
}

TEST_F(CementCompositionTest, ReadCementCompositionUsesTheProjectBasePath) {
  model::ResetModel();
  model::Model().BasePath = dir.file("proj");
  CompositionForm f = FilledForm();
  f.SelectedOption = 4;
  CementComposition values;
  ASSERT_FALSE(ConfirmComposition(f, model::Model().BasePath, 5, values).has_value());
  ReadCementComposition(5);
  EXPECT_EQ(CompositionValues().AliteContent, 55);
  EXPECT_DOUBLE_EQ(CompositionValues().AdmixtureFactor, 0.6);
}

}  // namespace
}  // namespace heat
