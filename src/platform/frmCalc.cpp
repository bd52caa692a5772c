#include "platform/frmCalc.h"

#include <algorithm>

#include <QGuiApplication>
#include <QLabel>
#include <QProgressBar>
#include <QScreen>

#include "platform/qt_desktop.h"
#include "platform/qt_window.h"

namespace {
// The window's layout is given in twips; 15 twips make one pixel at 96 dpi.
int Px(int twips) { return twips / 15; }

struct Row {
  const char* labelName;
  const char* text;
  int labelLeft, labelTop, labelWidth, labelHeight;
  const char* barName;
  int barLeft, barTop, barWidth, barHeight;
};
constexpr Row kRows[3] = {
    {"Label1", "Time Step", 240, 360, 5490, 180, "prgCalcTime", 240, 600, 5652, 252},
    {"Label2", "Element No.", 240, 1080, 948, 180, "ProgressBar1", 240, 1320, 5652, 252},
    {"Label3", "Equation", 240, 1800, 660, 180, "ProgressBar2", 240, 2040, 5652, 252},
};
}  // namespace

frmCalc::frmCalc(QWidget* parent) : QDialog(parent) {
  setObjectName("frmCalc");
  // A run cannot be cancelled: Esc must not close its progress window.
  setProperty(platform::kNoDialogKeys, true);
  setWindowTitle(QStringLiteral("計算中"));
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
  setFixedSize(Px(6165), Px(2730));
  for (int i = 0; i < 3; ++i) {
    const Row& r = kRows[i];
    auto* l = new QLabel(QString::fromUtf8(r.text), this);
    l->setObjectName(r.labelName);
    // Labels are given room for their text: the laid-out heights are a little tight for CJK fonts.
    l->setGeometry(Px(r.labelLeft), Px(r.labelTop) - 4, Px(r.barWidth), Px(r.labelHeight) + 8);
    auto* b = new QProgressBar(this);
    b->setObjectName(r.barName);
    b->setGeometry(Px(r.barLeft), Px(r.barTop), Px(r.barWidth), Px(r.barHeight));
    b->setRange(0, 100);
    b->setValue(0);
    b->setTextVisible(false);
    labels_[i] = l;
    bars_[i] = b;
  }
  Form_Load();
}

void frmCalc::Form_Load() { platform::CentreOnScreen(this); }

QLabel* frmCalc::label(int row) const { return row >= 1 && row <= 3 ? labels_[row - 1] : nullptr; }
QProgressBar* frmCalc::bar(int row) const { return row >= 1 && row <= 3 ? bars_[row - 1] : nullptr; }

void frmCalc::Show() {
  show();
  raise();
}
// Closing unloads the window: the next run finds it as first created.
void frmCalc::Close() {
  hide();
  setWindowTitle(QStringLiteral("計算中"));
  for (int i = 0; i < 3; ++i) {
    labels_[i]->setText(QString::fromUtf8(kRows[i].text));
    labels_[i]->resize(labels_[i]->width(), Px(kRows[i].labelHeight) + 8);
    labels_[i]->setVisible(true);
    bars_[i]->setVisible(true);
    bars_[i]->setRange(0, 100);
    bars_[i]->setValue(0);
  }
}
bool frmCalc::IsShown() const { return isVisible(); }
void frmCalc::SetCaption(const std::string& caption) { setWindowTitle(QString::fromStdString(caption)); }
void frmCalc::SetLabelText(int row, const std::string& text) {
  QLabel* l = label(row);
  if (!l) return;
  // The platform breaks lines at a carriage return; the label grows to show every line
  // (the rows below are hidden while a run writes several lines into the first).
  QString shown = QString::fromStdString(text);
  shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
  l->setText(shown);
  const int laidOut = Px(kRows[row - 1].labelHeight) + 8;
  l->resize(l->width(), std::max(laidOut, l->sizeHint().height()));
  l->raise();
}
void frmCalc::SetLabelVisible(int row, bool visible) {
  if (auto* l = label(row)) l->setVisible(visible);
}
void frmCalc::SetBarVisible(int row, bool visible) {
  if (auto* b = bar(row)) b->setVisible(visible);
}
void frmCalc::SetBarMaximum(int row, int maximum) {
  if (auto* b = bar(row)) b->setMaximum(maximum);
}
void frmCalc::SetBarValue(int row, int value) {
  if (auto* b = bar(row)) {
    b->setValue(value);
    b->repaint();
  }
}
