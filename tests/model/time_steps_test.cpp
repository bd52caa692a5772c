#include "model/time_steps.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

#include "model/model.h"
#include "platform/dates.h"
#include "platform/errors.h"
#include "platform/fake_ui.h"
#include "platform/textfile.h"
#include "resultfiles/commit_error.h"
#include "resultfiles/file_calls.h"
#include "resultfiles/folder_names.h"
#include "support/file_faults.h"
#include "support/test_support.h"

using namespace model;
using platform::DateSerial;

namespace {

struct Date {
  int y, m, d;
};

class TimeStepsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetModel();
    InitConstants();
    InitModelArrays();
    Model().BasePath = dir.file("wall");
  }

  void SetLifts(const std::vector<Date>& lifts, std::vector<int16> elementLifts = {}) {
    ThermalMesh& m = Model();
    m.LiftCount = static_cast<int16>(lifts.size());
    for (std::size_t i = 0; i < lifts.size(); ++i) {
      m.LiftData(static_cast<int>(i) + 1, 1) = lifts[i].y;
      m.LiftData(static_cast<int>(i) + 1, 2) = lifts[i].m;
      m.LiftData(static_cast<int>(i) + 1, 3) = lifts[i].d;
    }
    m.ElementCount = static_cast<int16>(elementLifts.size());
    for (std::size_t e = 0; e < elementLifts.size(); ++e) m.ElementLiftNo(static_cast<int>(e) + 1) = elementLifts[e];
  }

  static std::vector<double> Hours() {
    const ThermalMesh& m = Model();
    std::vector<double> h;
    for (int s = 0; s <= m.StepCount; ++s) h.push_back(m.StepHours(s));
    return h;
  }

  std::string File(const std::string& ext) const { return testsupport::ReadBytes(dir.file("wall" + ext)); }

  testsupport::TempDir dir;
};

TEST_F(TimeStepsTest, EachModeGivesItsStepSequence) {
  struct Case {
    int mode;
    int days;  // end date after the single lift's placing
    std::vector<double> hours;
  };
  const Case cases[] = {
      {0, 2, {0, 1, 3, 6, 9, 12, 18, 24, 30, 36, 42, 48}},
      {0, 9, {0, 1, 3, 6, 9, 12, 18, 24, 30, 36, 42, 48, 60, 72, 96, 120, 144, 168, 192, 216}},
      {1, 1, {0, 1, 2, 3, 4, 6, 8, 10, 12, 15, 18, 21, 24}},
      {1, 10, {0,  1,  2,  3,  4,  6,  8,  10,  12,  15,  18,  21,  24, 30,
               36, 42, 48, 60, 72, 84, 96, 120, 144, 168, 192, 216, 240}},
      {2, 5, {0,  1,  2,  3,  4,  5,  6,  8,  10, 12, 15, 18, 21,  24,
              28, 32, 36, 42, 48, 54, 60, 66, 72, 78, 84, 96, 108, 120}},
  };
  for (const Case& c : cases) {
    SetUp();
    SetLifts({{2004, 5, 10}});
    Model().StepMode = static_cast<int16>(c.mode);
    platform::ScopedFakeUI ui;
    ASSERT_TRUE(CreateTimeSteps(DateSerial(2004, 5, 10 + c.days))) << c.mode;
    EXPECT_EQ(Hours(), c.hours) << "mode " << c.mode << ", " << c.days << " days";
    EXPECT_EQ(Model().StepCount, static_cast<int>(c.hours.size()) - 1);
    EXPECT_TRUE(ui->messages.empty());
  }
}

TEST_F(TimeStepsTest, ManualIncrementsRepeatTheLastRowAndAllowAZeroStep) {
  ThermalMesh& m = Model();
  m.StepIncrement(1) = 6;
  m.StepIncrement(2) = 0;
  for (int k = 3; k <= 24; ++k) m.StepIncrement(k) = 12;
  m.StepIncrement(24) = 30;  // reached only after 23 rows
  m.StepMode = 3;
  SetLifts({{2004, 5, 10}});
  ASSERT_TRUE(CreateTimeSteps(DateSerial(2004, 5, 22)));  // 288 h
  std::vector<double> expected{0, 6, 6};
  for (int k = 3; k <= 23; ++k) expected.push_back(expected.back() + 12);  // ... 258
  expected.push_back(288);                                                 // 258 + 30
  EXPECT_EQ(Hours(), expected);
  EXPECT_EQ(m.StepIncrement(2), 0);  // the typed table is left as typed
}

TEST_F(TimeStepsTest, AutomaticModesLeaveTheirPatternForTheManualTable) {
  Model().StepMode = 0;
  SetLifts({{2004, 5, 10}});
  ASSERT_TRUE(CreateTimeSteps(DateSerial(2004, 5, 12)));
  const double pattern[25] = {0, 1, 2, 3, 3, 3, 6, 6, 6, 6, 6, 6, 12, 12, 24, 24, 24, 24, 24, 48, 48, 48, 48, 48, 48};
  for (int k = 1; k <= 24; ++k) EXPECT_EQ(Model().StepIncrement(k), pattern[k]) << k;
}

TEST_F(TimeStepsTest, TwoLiftsRestartThePatternAtTheSecondPlacing) {
  Model().StepMode = 0;
  SetLifts({{2004, 5, 10}, {2004, 5, 11}});
  ASSERT_TRUE(CreateTimeSteps(DateSerial(2004, 5, 13)));
  EXPECT_EQ(Hours(), (std::vector<double>{0, 1, 3, 6, 9, 12, 18, 24, 25, 27, 30, 33, 36, 42, 48, 54, 60, 66, 72}));
  const ThermalMesh& m = Model();
  EXPECT_EQ(m.LiftStageTable(1, 1), 0);
  EXPECT_EQ(m.LiftStageTable(2, 1), 7);  // the step on lift 2's placing date
  EXPECT_EQ(m.StepDate(7), DateSerial(2004, 5, 11));
  EXPECT_EQ(m.StepDate(18), DateSerial(2004, 5, 13));
  EXPECT_EQ(m.LiftPlacingDate(3), DateSerial(2004, 5, 13));
}

TEST_F(TimeStepsTest, SameDayLiftsWriteTheirFilesInTheirLayouts) {
  Model().StepMode = 0;
  SetLifts({{2004, 5, 10}, {2004, 5, 10}}, {0, 1, 2});
  ASSERT_TRUE(CreateTimeSteps(DateSerial(2004, 5, 11)));
  // Lift 1's interval is 0 h: one step of length 0 on the common date.
  EXPECT_EQ(Hours(), (std::vector<double>{0, 0, 1, 3, 6, 9, 12, 18, 24}));
  EXPECT_EQ(File(".wk4"),
            " 2 \r\n"
            "2004/05/10\r\n"
            "2004/05/10\r\n"
            "2004/05/11\r\n"
            " 0 \r\n"
            " 1 \r\n"
            " 2 \r\n");
  EXPECT_EQ(File(".wk5"),
            "    2\r\n"
            "    8\r\n"
            "    0    0    0\r\n"
            "    1    0    0\r\n"
            " 0.00\r\n"
            " 0.00\r\n"
            " 1.00\r\n"
            " 3.00\r\n"
            " 6.00\r\n"
            " 9.00\r\n"
            "12.00\r\n"
            "18.00\r\n"
            "24.00\r\n");
}

TEST_F(TimeStepsTest, EndDateWithATimeOfDayEndsAtItsWholeHour) {
  Model().StepMode = 1;
  SetLifts({{2004, 5, 10}});
  ASSERT_TRUE(CreateTimeSteps(DateSerial(2004, 5, 11) + platform::TimeSerial(10, 30, 0)));
  EXPECT_EQ(Hours().back(), 34);  // 24 h + the 10 whole hours of 10:30
  const std::string wk4 = File(".wk4");
  EXPECT_EQ(wk4, " 1 \r\n2004/05/10\r\n2004/05/11 10:30:00\r\n");
  // The lift-dates reader gets the date and time back.
  platform::TextReader in(dir.file("wall.wk4"));
  EXPECT_EQ(in.ReadInt16(), 1);
  (void)in.ReadString();
  platform::DateTime end = 0;
  ASSERT_TRUE(platform::ParseDate(in.ReadString(), end));
  EXPECT_EQ(platform::Hour(end), 10);
  EXPECT_EQ(platform::Minute(end), 30);
}

TEST_F(TimeStepsTest, CompositeModeHasExactlyOneHundredStepsADay) {
  Model().StepMode = 5;
  SetLifts({{2004, 5, 10}, {2004, 5, 11}});
  ASSERT_TRUE(CreateTimeSteps(DateSerial(2004, 5, 12)));
  const ThermalMesh& m = Model();
  EXPECT_EQ(m.StepCount, 200);
  EXPECT_EQ(m.LiftStageTable(2, 1), 100);
  EXPECT_EQ(m.StepHours(100), 24.0);
  EXPECT_EQ(m.StepHours(200), 48.0);
  EXPECT_NEAR(m.StepHours(50), 12.0, 1e-9);
  EXPECT_NEAR(m.StepHours(101), 24.24, 1e-9);
  for (int s = 1; s <= 200; ++s) EXPECT_NEAR(m.StepHours(s) - m.StepHours(s - 1), 0.24, 1e-9) << s;
  // The calendar holds whole hours: 0.48 h -> hour 0, 0.72 h -> hour 1.
  EXPECT_EQ(platform::Hour(m.StepDate(2)), 0);
  EXPECT_EQ(platform::Hour(m.StepDate(3)), 1);
  EXPECT_EQ(platform::Hour(m.StepDate(150)), 12);
}

TEST_F(TimeStepsTest, HalfHourStepsGoToTheEvenHourInTheCalendar) {
  ThermalMesh& m = Model();
  for (int k = 1; k <= 24; ++k) m.StepIncrement(k) = 0.5;
  m.StepMode = 3;
  SetLifts({{2004, 5, 10}});
  ASSERT_TRUE(CreateTimeSteps(DateSerial(2004, 5, 11)));
  EXPECT_EQ(m.StepCount, 48);
  EXPECT_EQ(platform::Hour(m.StepDate(1)), 0);  // 0.5 h
  EXPECT_EQ(platform::Hour(m.StepDate(3)), 2);  // 1.5 h
  EXPECT_EQ(platform::Hour(m.StepDate(5)), 2);  // 2.5 h
}

TEST_F(TimeStepsTest, ExactlyMaxStepsIsAccepted) {
  Model().StepMode = 5;
  SetLifts({{2004, 1, 1}});
  platform::ScopedFakeUI ui;
  ASSERT_TRUE(CreateTimeSteps(DateSerial(2004, 1, 1) + 100));
  EXPECT_EQ(Model().StepCount, 10000);
  EXPECT_EQ(Model().StepHours(10000), 2400.0);
}

TEST_F(TimeStepsTest, UnbuildableSchedulesAreRefusedWithoutWritingAnything) {
  struct Case {
    const char* what;
    int mode;
    std::vector<Date> lifts;
    platform::DateTime end;
    double row1, row24;  // manual rows (others 1)
    const char* message;
  };
  const Case cases[] = {
      {"last increment 0",
       3,
       {{2004, 5, 10}},
       DateSerial(2004, 5, 12),
       1,
       0,
       "最後の時間増分が0以下のため、解析終了日に到達しません。\r時間増分を設定し直してください。"},
      {"negative increment",
       3,
       {{2004, 5, 10}},
       DateSerial(2004, 5, 12),
       -1,
       1,
       "時間増分に負の値があります。時間増分を設定し直してください。"},
      {"lifts out of order",
       0,
       {{2004, 5, 10}, {2004, 5, 9}},
       DateSerial(2004, 5, 12),
       1,
       1,
       "リフト2の打設日がリフト1の打設日よりも前になっています。"},
      {"end before last lift",
       0,
       {{2004, 5, 10}},
       DateSerial(2004, 5, 9),
       1,
       1,
       "解析終了日が打設日よりも前になっています。"},
      {"beyond MaxSteps",
       5,
       {{2004, 1, 1}},
       DateSerial(2004, 1, 1) + 101,
       1,
       1,
       "ステップ数が上限の10000を超えます。\r時間増分を大きくするか、解析終了日を早めてください。"},
      {"no lift",
       0,
       {},
       DateSerial(2004, 5, 12),
       1,
       1,
       "打設リフトが設定されていません。リフトの設定を行ってください。"},
      {"no placing date", 0, {{0, 0, 0}}, DateSerial(2004, 5, 12), 1, 1, "リフト1の打設日が正しくありません。"},
      {"unknown mode",
       4,
       {{2004, 5, 10}},
       DateSerial(2004, 5, 12),
       1,
       1,
       "タイムステップの設定方法が正しくありません。"},
  };
  for (const Case& c : cases) {
    SetUp();
    ThermalMesh& m = Model();
    for (int k = 1; k <= 24; ++k) m.StepIncrement(k) = 1;
    m.StepIncrement(1) = c.row1;
    m.StepIncrement(24) = c.row24;
    m.StepMode = static_cast<int16>(c.mode);
    SetLifts(c.lifts);
    m.StepCount = 3;
    m.StepHours(3) = 7.5;
    platform::ScopedFakeUI ui;
    EXPECT_FALSE(CreateTimeSteps(c.end)) << c.what;
    ASSERT_EQ(ui->messages.size(), 1u) << c.what;
    EXPECT_EQ(ui->messages[0].text, c.message) << c.what;
    EXPECT_EQ(ui->messages[0].icon, platform::MsgIcon::Exclamation) << c.what;
    EXPECT_FALSE(platform::FileExists(dir.file("wall.wk4"))) << c.what;
    EXPECT_FALSE(platform::FileExists(dir.file("wall.wk5"))) << c.what;
    EXPECT_EQ(m.StepCount, 3) << c.what;
    EXPECT_EQ(m.StepHours(3), 7.5) << c.what;
    EXPECT_EQ(m.StepIncrement(1), c.row1) << c.what;
  }
}

// The calendar as the model holds it, to compare a loaded one with the built one.
struct Calendar {
  int liftCount, stepCount;
  std::vector<double> hours, dates, placing;
  std::vector<int> firstStep;
  bool operator==(const Calendar&) const = default;
};

Calendar CurrentCalendar() {
  const ThermalMesh& m = Model();
  Calendar c{m.LiftCount, m.StepCount, {}, {}, {}, {}};
  for (int s = 0; s <= m.StepCount; ++s) {
    c.hours.push_back(m.StepHours(s));
    c.dates.push_back(m.StepDate(s));
  }
  for (int i = 1; i <= m.LiftCount + 1; ++i) c.placing.push_back(m.LiftPlacingDate(i));
  for (int i = 1; i <= m.LiftCount; ++i) c.firstStep.push_back(m.LiftStageTable(i, 1));
  return c;
}

class StepCalendarTest : public TimeStepsTest {
 protected:
  // Builds a schedule, then starts again from a fresh model on the same project, as "開く" does.
  Calendar BuildAndReopen(int mode, const std::vector<Date>& lifts, platform::DateTime end) {
    Model().StepMode = static_cast<int16>(mode);
    SetLifts(lifts, {1, 1, 2});
    EXPECT_TRUE(CreateTimeSteps(end));
    const Calendar built = CurrentCalendar();
    const std::string base = Model().BasePath;
    ResetModel();
    InitConstants();
    InitModelArrays();
    Model().BasePath = base;
    return built;
  }
};

TEST_F(StepCalendarTest, LoadGivesBackTheBuiltCalendar) {
  struct Case {
    int mode;
    std::vector<Date> lifts;
    platform::DateTime end;
  };
  const Case cases[] = {
      {0, {{2004, 5, 10}, {2004, 5, 17}}, DateSerial(2004, 6, 30)},
      {1, {{2004, 5, 10}, {2004, 5, 10}}, DateSerial(2004, 5, 11) + platform::TimeSerial(10, 30, 0)},
      {5, {{2004, 5, 10}, {2004, 5, 11}}, DateSerial(2004, 5, 14)},  // fractional hours
  };
  for (const Case& c : cases) {
    SetUp();
    const Calendar built = BuildAndReopen(c.mode, c.lifts, c.end);
    platform::ScopedFakeUI ui;
    ASSERT_TRUE(EnsureStepCalendar()) << c.mode;
    EXPECT_TRUE(ui->messages.empty());
    EXPECT_EQ(Model().StepDateBasePath, Model().BasePath);
    const Calendar loaded = CurrentCalendar();
    EXPECT_EQ(loaded.liftCount, built.liftCount) << c.mode;
    EXPECT_EQ(loaded.stepCount, built.stepCount) << c.mode;
    EXPECT_EQ(loaded.firstStep, built.firstStep) << c.mode;
    EXPECT_EQ(loaded.placing, built.placing) << c.mode;
    EXPECT_EQ(loaded.dates, built.dates) << c.mode;
    ASSERT_EQ(loaded.hours.size(), built.hours.size());
    for (std::size_t s = 0; s < built.hours.size(); ++s) EXPECT_NEAR(loaded.hours[s], built.hours[s], 1e-9) << s;
  }
}

TEST_F(StepCalendarTest, EnsureKeepsACalendarOfThisProjectAndLoadsOneOfAnother) {
  BuildAndReopen(0, {{2004, 5, 10}}, DateSerial(2004, 5, 12));
  ThermalMesh& m = Model();
  platform::ScopedFakeUI ui;
  ASSERT_TRUE(EnsureStepCalendar());
  m.StepHours(1) = 99;  // a calendar of this project is not read again
  EXPECT_TRUE(EnsureStepCalendar());
  EXPECT_EQ(m.StepHours(1), 99);
  m.StepDateBasePath = dir.file("other");  // built for another project: read from the files
  EXPECT_TRUE(EnsureStepCalendar());
  EXPECT_EQ(m.StepHours(1), 1);
  EXPECT_TRUE(ui->messages.empty());
}

TEST_F(StepCalendarTest, MissingShortOrForeignFilesAreRefusedAndChangeNothing) {
  struct Case {
    const char* what;
    const char* ext;
    // Turns the file's text into the damaged one; nullptr removes the file.
    std::string (*damage)(const std::string&);
    const char* message;  // a part of the message
  };
  const auto cut = [](const std::string& t) { return t.substr(0, t.size() - 9); };
  const Case cases[] = {
      {"no .wk5", ".wk5", nullptr, "wall.wk5」がありません。"},
      {"no .wk4", ".wk4", nullptr, "wall.wk4」がありません。"},
      {"short .wk5", ".wk5", cut, "wall.wk5」が途中で切れています。"},
      {"short .wk4", ".wk4", [](const std::string& t) { return t.substr(0, 16); }, "wall.wk4」が途中で切れています。"},
      {"bad date", ".wk4", [](const std::string& t) { return " 2 \r\n2004/13/10\r\n" + t.substr(17); },
       "打設日のファイルの日付が正しくありません。"},
      {"lift counts differ", ".wk4", [](const std::string& t) { return " 1 \r\n" + t.substr(5); },
       "解析ステップのファイルのリフト数が打設日のファイルと合っていません。"},
      {"other end date", ".wk4",
       [](const std::string& t) {
         std::string s = t;
         s.replace(s.find("2004/05/12"), 10, "2004/05/13");
         return s;
       },
       "解析ステップのファイルが打設日のファイルと合っていません。"},
      {"too many steps", ".wk5", [](const std::string& t) { return "    2\r\n20000\r\n" + t.substr(14); },
       "解析ステップのファイルのステップ数が正しくありません。"},
  };
  for (const Case& c : cases) {
    SetUp();
    BuildAndReopen(0, {{2004, 5, 10}, {2004, 5, 11}}, DateSerial(2004, 5, 12));
    const std::string path = dir.file(std::string("wall") + c.ext);
    if (c.damage)
      testsupport::WriteBytes(path, c.damage(testsupport::ReadBytes(path)));
    else
      resultfiles::RemoveFile(path);
    ThermalMesh& m = Model();
    m.StepCount = 3;
    m.StepHours(3) = 7.5;
    m.LiftCount = 4;
    platform::ScopedFakeUI ui;
    EXPECT_FALSE(EnsureStepCalendar()) << c.what;
    ASSERT_EQ(ui->messages.size(), 1u) << c.what;
    EXPECT_NE(ui->messages[0].text.find(c.message), std::string::npos) << c.what << ": " << ui->messages[0].text;
    EXPECT_EQ(m.StepCount, 3) << c.what;
    EXPECT_EQ(m.StepHours(3), 7.5) << c.what;
    EXPECT_EQ(m.LiftCount, 4) << c.what;
    EXPECT_TRUE(m.StepDateBasePath.empty()) << c.what;
  }
}

TEST_F(StepCalendarTest, AScheduleThatCannotBeWrittenReplacesNeitherFile) {
  Model().StepMode = 0;
  SetLifts({{2004, 5, 10}});
  ASSERT_TRUE(CreateTimeSteps(DateSerial(2004, 5, 12)));
  ThermalMesh& m = Model();
  const std::string oldDates = File(".wk4"), oldSchedule = File(".wk5");
  // The schedule may not be replaced; the lift dates could be, but the two go together.
  std::filesystem::permissions(dir.file("wall.wk5"), std::filesystem::perms::owner_read);
  SetLifts({{2004, 5, 10}, {2004, 5, 11}});
  try {
    CreateTimeSteps(DateSerial(2004, 5, 13));
    ADD_FAILURE() << "the write failure was not raised";
  } catch (const platform::FileError& e) {
    EXPECT_EQ(e.number(), platform::kErrPermissionDenied);
    EXPECT_EQ(e.path(), dir.file("wall.wk5"));
  }
  EXPECT_EQ(File(".wk4"), oldDates);
  EXPECT_EQ(File(".wk5"), oldSchedule);
  // The table in memory is the old one, and it still matches the files.
  EXPECT_EQ(m.StepCount, 11);
  EXPECT_EQ(m.StepDateBasePath, m.BasePath);
  platform::ScopedFakeUI ui;
  EXPECT_TRUE(EnsureStepCalendar());
  EXPECT_TRUE(ui->messages.empty());
}

TEST_F(StepCalendarTest, AScheduleInPlaceThoughNotMadeSureOfIsTheOneInMemory) {
  // The folder sync after both files are in place fails: the files are the new ones, and so
  // is the calendar in memory, tagged as the one on the disk.
  Model().StepMode = 0;
  SetLifts({{2004, 5, 10}});
  ASSERT_TRUE(CreateTimeSteps(DateSerial(2004, 5, 12)));
  ThermalMesh& m = Model();
  SetLifts({{2004, 5, 10}, {2004, 5, 11}});
  {
    const testsupport::FileFaults sync(dir.path().string(),
                                       {{resultfiles::FileCall::Fsync, 2, testsupport::Act::Fail, EIO}});
    try {
      CreateTimeSteps(DateSerial(2004, 5, 13));
      ADD_FAILURE() << "the sync failure was not raised";
    } catch (const resultfiles::CommitError& e) {
      EXPECT_EQ(e.state(), resultfiles::CommitError::State::InPlace);
    }
  }
  const int steps = m.StepCount;
  EXPECT_EQ(m.StepDateBasePath, m.BasePath);
  // What the files hold reads back as the calendar in memory.
  m.StepDateBasePath.clear();
  platform::ScopedFakeUI ui;
  EXPECT_TRUE(EnsureStepCalendar());
  EXPECT_TRUE(ui->messages.empty());
  EXPECT_EQ(m.StepCount, steps);
  EXPECT_GT(steps, 11);
}

}  // namespace
