#include "model/errorbox.h"

#include <gtest/gtest.h>

#include <functional>
#include <new>
#include <optional>
#include <stdexcept>

#include "platform/errors.h"
#include "platform/fake_ui.h"
#include "platform/textfile.h"
#include "resultfiles/commit_error.h"

using namespace model;
using platform::MsgIcon;

TEST(ErrorBoxes, ShowErrorMessageTitleAndText) {
  platform::ScopedFakeUI ui;
  ShowErrorMessage(53, "");
  ShowErrorMessage(62, "ファイル読み込みエラー");
  ShowErrorMessage(1234, "");
  ShowErrorMessage(1234, "", 999);
  ASSERT_EQ(ui->messages.size(), 4u);
  EXPECT_EQ(ui->messages[0].text, "ファイルが見つかりません。");
  EXPECT_EQ(ui->messages[0].title, "エラー");
  EXPECT_EQ(ui->messages[0].icon, MsgIcon::Exclamation);
  EXPECT_EQ(ui->messages[1].title, "ファイル読み込みエラー");
  EXPECT_EQ(ui->messages[2].text, "コード1234のエラーが発生しました");
  EXPECT_EQ(ui->messages[3].text, "コード999のエラーが発生しました");
}

TEST(ErrorBoxes, LoaderFailureShowsErrorNumberBoxAndDoesNotEscape) {
  platform::ScopedFakeUI ui;
  int steps = 0;
  const bool ok = WithErrorNumberBox([&] {
    ++steps;
    platform::TextReader r("/nonexistent-folder/none.wme");
    ++steps;
  });
  EXPECT_FALSE(ok);
  EXPECT_EQ(steps, 1);
  ASSERT_EQ(ui->messages.size(), 1u);
  EXPECT_EQ(ui->messages[0].text, "Error Number =  53\rファイルが見つかりません。");
  EXPECT_EQ(ui->messages[0].icon, MsgIcon::Exclamation);
  EXPECT_EQ(ui->messages[0].title, "");

  EXPECT_TRUE(WithErrorNumberBox([] {}));
  EXPECT_EQ(ui->messages.size(), 1u);  // success shows nothing

  // Memory running out is a failure of the step like any other.
  EXPECT_FALSE(WithErrorNumberBox([] { throw std::bad_alloc(); }));
  ASSERT_EQ(ui->messages.size(), 2u);
  EXPECT_EQ(ui->messages[1].text, "Error Number =  7\rメモリが不足しています。");

  // A number the platform has no text for gets its general one.
  EXPECT_FALSE(WithErrorNumberBox([] { platform::Raise(1234); }));
  EXPECT_EQ(ui->messages[2].text, "Error Number =  1234\rアプリケーション定義またはオブジェクト定義のエラーです。");
}

// A failure met on a file names it on a line after the box's own two; any other failure, or
// one whose file is not known, shows the two lines alone.
TEST(ErrorBoxes, TheErrorNumberBoxOfAFileFailureNamesTheFile) {
  platform::ScopedFakeUI ui;
  const struct {
    std::function<void()> fail;
    const char* text;
  } cases[] = {
      {[] { platform::RaiseOnFile(70, "/data/壁/p.wk8"); },
       "Error Number =  70\r書き込みできません。\rファイル：/data/壁/p.wk8"},
      {[] { platform::RaiseOnFile(57, "/data/p.wk4", "書けませんでした。"); },
       "Error Number =  57\r書けませんでした。\rファイル：/data/p.wk4"},
      {[] { platform::RaiseOnFile(75, ""); }, "Error Number =  75\rパス名が無効です。"},
      {[] { platform::Raise(9); }, "Error Number =  9\rインデックスが有効範囲にありません。"},
  };
  for (const auto& c : cases) {
    ui->messages.clear();
    EXPECT_FALSE(WithErrorNumberBox(c.fail));
    ASSERT_EQ(ui->messages.size(), 1u);
    EXPECT_EQ(ui->messages[0].text, c.text);
    EXPECT_EQ(ui->messages[0].title, "");
    EXPECT_EQ(ui->messages[0].icon, MsgIcon::Exclamation);
  }
}

// One reporter builds every run's box from what ended it and from what the commit of its set
// left: the heat and FEM runs under their heading with the error-number lines, the CP run
// with the platform's text; a stop of the run's own in its own words.
TEST(RunBoxes, EachRunsBoxComesFromTheFailureAndWhatItsSetLeft) {
  using resultfiles::CommitError;
  const CommitError inPlace(CommitError::State::InPlace, 57, "/d/p.out", {}, "/d");
  const std::string heat = "温度解析を中止しました。", fem = "ＦＥＭひび割れ幅解析を中止しました。", cp;
  const struct Case {
    const char* name;
    std::string heading;
    std::function<void()> fail;
    bool partial;
    const CommitError* notMadeSure;
    std::string where, cause;
    bool missingFileBox;
    std::string text, title;
    bool missingFile;
  } cases[] = {
      {"a stop of the run's own whose results so far are not made sure of", heat,
       [] { throw RunStop("ソルバー計算が収束しません！", "計算エラ－"); }, true, &inPlace, "", "", false,
       "ソルバー計算が収束しません！\rこの解析の結果ファイルには、中止までの結果が保存されています。\r"
       "結果ファイルはすべて書き込みましたが、ディスクへの書き込みを確かめられませんでした。\rフォルダ：/d",
       "計算エラ－", false},
      {"a failure of the computation placed by its step", heat, [] { platform::Raise(6); }, false, nullptr,
       "リフト 1、ステップ 3", "", false,
       "温度解析を中止しました。\rError Number =  6\rオーバーフローしました。\rリフト 1、ステップ 3\r"
       "前回の結果ファイルはそのまま残っています。",
       "計算エラ－", false},
      {"a file's failure, which its file places", heat, [] { platform::RaiseOnFile(62, "/d/p.dat"); }, false, nullptr,
       "リフト 1、ステップ 3", "", true,
       "温度解析を中止しました。\rError Number =  62\rファイルにこれ以上データがありません。\rファイル：/d/p.dat\r"
       "前回の結果ファイルはそのまま残っています。",
       "計算エラ－", false},
      {"a missing input in the run's own box", heat, [] { platform::RaiseOnFile(53, "/d/p.dat"); }, false, nullptr, "",
       "", false,
       "温度解析を中止しました。\rError Number =  53\rファイルが見つかりません。\rファイル：/d/p.dat\r"
       "前回の結果ファイルはそのまま残っています。",
       "計算エラ－", false},
      {"a missing input in the file-error box", fem, [] { platform::RaiseOnFile(53, "/d/p.ten"); }, false, nullptr, "",
       "", true, "ファイルが見つかりません。\rファイル：/d/p.ten", "ファイルエラ－", true},
      {"memory running out", fem, [] { throw std::bad_alloc(); }, false, nullptr, "", "", true,
       "ＦＥＭひび割れ幅解析を中止しました。\rError Number =  7\rメモリが不足しています。\r"
       "前回の結果ファイルはそのまま残っています。",
       "計算エラ－", false},
      {"a failure whose text names its file already", fem,
       [] { platform::RaiseOnFile(13, "/d/p.em", "型が一致しません。\r/d/p.em（3 行目）"); }, false, nullptr, "", "",
       true,
       "ＦＥＭひび割れ幅解析を中止しました。\rError Number =  13\r型が一致しません。\r/d/p.em（3 行目）\r"
       "前回の結果ファイルはそのまま残っています。",
       "計算エラ－", false},
      {"anything else, as an internal error", heat, [] { throw std::runtime_error("vector"); }, false, nullptr, "", "",
       false, "温度解析を中止しました。\rError Number =  51\rvector\r前回の結果ファイルはそのまま残っています。",
       "計算エラ－", false},
      {"a failure of the computation with its cause", cp, [] { platform::Raise(11); }, true, nullptr, "",
       "ひび割れ断面の面積が０です。", false,
       "0 "
       "で除算しました。\rひび割れ断面の面積が０です。\rこの解析の結果ファイルには、中止までの結果が保存されています。",
       "エラー", false},
      {"a failure that says more than its number", cp,
       [] { platform::RaiseOnFile(9, "/d/w.-ph", "鉄筋の数が多すぎます。"); }, false, nullptr, "", "", false,
       "インデックスが有効範囲にありません。\rファイル：/d/w.-ph\r鉄筋の数が多すぎます。\r"
       "前回の結果ファイルはそのまま残っています。",
       "エラー", false},
      {"a refusal that explains itself", cp,
       [] { platform::RaiseOnFile(55, "/d/w", "ファイルは既に開かれています。\rほかで実行中です。"); }, false, nullptr,
       "", "", false,
       "ファイルは既に開かれています。\rほかで実行中です。\rファイル：/d/w\r前回の結果ファイルはそのまま残っています。",
       "エラー", false},
      {"a set left to be completed", cp,
       [] {
         throw CommitError(CommitError::State::Pending, 57, "/d/w.pci", {"w.pst", "w.pci"}, "/d");
       },
       false, nullptr, "", "", false,
       "デバイス I/O エラーです。\rファイル：/d/w.pci\r書き込みが途中で止まりました。次にこのフォルダを使うときに、"
       "次のファイルをすべて新しい内容にそろえます。\rw.pst\rw.pci",
       "エラー", false},
      {"a set refused over an unsettled one, which may be partly new", fem,
       [] {
         throw CommitError(CommitError::State::Unsettled, 70, "/d/p.OUT", {"p.OUT", "p3.WJ2"}, "/d",
                           "書き込みできません。\r前回の書き込みが途中です。");
       },
       false, nullptr, "", "", true,
       "ＦＥＭひび割れ幅解析を中止しました。\rError Number =  70\r書き込みできません。\r前回の書き込みが途中です。\r"
       "この解析では、ファイルを何も書き込んでいません。次のファイルは、前回の書き込みがまだ仕上がっていません。\r"
       "フォルダ：/d\rp.OUT\rp3.WJ2",
       "計算エラ－", false},
      {"the same refusal in the platform's text", cp,
       [] {
         throw CommitError(CommitError::State::Unsettled, 70, "/d/w.pst", {"w.pst"}, "/d",
                           "書き込みできません。\r前回の書き込みが途中です。");
       },
       false, nullptr, "", "", false,
       "書き込みできません。\r前回の書き込みが途中です。\r"
       "この解析では、ファイルを何も書き込んでいません。次のファイルは、前回の書き込みがまだ仕上がっていません。\r"
       "フォルダ：/d\rw.pst",
       "エラー", false},
      {"a refusal over a set whose damaged journal names no file: the folder alone, no list promised", fem,
       [] {
         throw CommitError(CommitError::State::Unsettled, 70, "/d/p.OUT", {}, "/d",
                           "書き込みできません。\r前回の書き込みが途中です。");
       },
       false, nullptr, "", "", true,
       "ＦＥＭひび割れ幅解析を中止しました。\rError Number =  70\r書き込みできません。\r前回の書き込みが途中です。\r"
       "この解析では、ファイルを何も書き込んでいません。"
       "このフォルダには、前回の書き込みがまだ仕上がっていないファイルがあります。\rフォルダ：/d",
       "計算エラ－", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    try {
      c.fail();
      ADD_FAILURE() << "nothing raised";
    } catch (const std::exception& e) {
      RunEnd end;
      end.heading = c.heading;
      end.failure = &e;
      end.partial = c.partial;
      end.notMadeSure = c.notMadeSure;
      end.where = c.where;
      end.cause = c.cause;
      end.missingFileBox = c.missingFileBox;
      end.earlierResults = true;
      platform::ScopedFakeUI ui;
      const RunBox box = ShowRunFailure(end);
      EXPECT_EQ(box.text, c.text);
      EXPECT_EQ(box.title, c.title);
      EXPECT_EQ(box.missingFile, c.missingFile);
      ASSERT_EQ(ui->messages.size(), 1u);
      EXPECT_EQ(ui->messages[0].text, c.text);
      EXPECT_EQ(ui->messages[0].title, c.title);
      EXPECT_EQ(ui->messages[0].icon, MsgIcon::Exclamation);

      // A run that had no earlier results does not say that they stay; every other line is
      // as it was.
      end.earlierResults = false;
      const std::string kept = std::string("\r") + kEarlierResultsKeptNote;
      std::string without = c.text;
      if (without.size() > kept.size() && without.compare(without.size() - kept.size(), kept.size(), kept) == 0)
        without.resize(without.size() - kept.size());
      EXPECT_EQ(RunFailureBox(end).text, without);
    }
  }
}

// A set that is wholly in place though not made sure of is a result all the same; any other
// failure of its commit goes on to the caller.
TEST(RunBoxes, OnlyASetWhollyInPlaceIsTakenAsCommitted) {
  using resultfiles::CommitError;
  const std::optional<CommitError> unsure =
      CommitRunResults([] { throw CommitError(CommitError::State::InPlace, 57, "/d/p.out", {}, "/d"); });
  ASSERT_TRUE(unsure.has_value());
  EXPECT_EQ(unsure->folder(), "/d");
  EXPECT_FALSE(CommitRunResults([] {}).has_value());
  for (const CommitError::State state :
       {CommitError::State::Mixed, CommitError::State::Pending, CommitError::State::Unsettled}) {
    EXPECT_THROW(CommitRunResults([state] { throw CommitError(state, 57, "/d/p.out", {}, "/d"); }), CommitError);
  }
  EXPECT_THROW(CommitRunResults([] { platform::RaiseOnFile(70, "/d/p.del"); }), platform::FileError);
}

// The error-number box of any other set tells what its commit left too.
TEST(ErrorBoxes, TheErrorNumberBoxTellsWhatASetsCommitLeft) {
  using resultfiles::CommitError;
  platform::ScopedFakeUI ui;
  ErrorNumberBox(CommitError(CommitError::State::Pending, 57, "/d/p.lf1", {"p.lf1", "p.lf2"}, "/d"));
  ErrorNumberBox(CommitError(CommitError::State::Unsettled, 70, "/d/p.lf1", {"p.lf1", "p.lf2"}, "/d",
                             "書き込みできません。\r前回の書き込みが途中です。"));
  // A damaged journal names no file of its set: the box gives the folder and promises no list.
  ErrorNumberBox(CommitError(CommitError::State::Unsettled, 70, "/d/p.lf1", {}, "/d",
                             "書き込みできません。\r前回の書き込みが途中です。"));
  ASSERT_EQ(ui->messages.size(), 3u);
  EXPECT_EQ(ui->messages[0].text,
            "Error Number =  57\rデバイス I/O エラーです。\rファイル：/d/p.lf1\r書き込みが途中で止まりました。"
            "次にこのフォルダを使うときに、次のファイルをすべて新しい内容にそろえます。\rp.lf1\rp.lf2");
  EXPECT_EQ(ui->messages[1].text,
            "Error Number =  70\r書き込みできません。\r前回の書き込みが途中です。\rファイル：/d/p.lf1\r"
            "ファイルを何も書き込んでいません。次のファイルは、前回の書き込みがまだ仕上がっていません。\rフォルダ：/d\r"
            "p.lf1\rp.lf2");
  EXPECT_EQ(
      ui->messages[2].text,
      "Error Number =  70\r書き込みできません。\r前回の書き込みが途中です。\rファイル：/d/p.lf1\r"
      "ファイルを何も書き込んでいません。このフォルダには、前回の書き込みがまだ仕上がっていないファイルがあります。"
      "\rフォルダ：/d");
}
