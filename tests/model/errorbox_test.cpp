#include "model/errorbox.h"

#include <gtest/gtest.h>

#include <functional>
#include <new>

#include "platform/errors.h"
#include "platform/fake_ui.h"
#include "platform/textfile.h"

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
