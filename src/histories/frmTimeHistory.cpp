#include "histories/frmTimeHistory.h"

#include <QAction>
#include <QClipboard>
#include <QCloseEvent>
#include <QCursor>
#include <QGuiApplication>
#include <QMenu>
#include <QMenuBar>

#include "editors/qt_renderer.h"
#include "histories/frmElementSelect.h"
#include "histories/frmNodeSelect.h"
#include "histories/qt_history_plot.h"
#include "model/colors.h"
#include "model/errorbox.h"
#include "model/model.h"
#include "platform/qt_window.h"
#include "platform/ui.h"
#include "workflow/qt_window_registry.h"

using namespace histories;

namespace {

constexpr const char* kLineCaptions[3] = {"ＤＯＴ+LINE", "ＬＩＮＥ表示", "DOT 表示"};

constexpr const char* kPrintNotice =
    "印刷機能は、現在サポ－トされておりません。\r\r"
    "計算結果を印刷するは、「画像をクリップボ－ドに保存」を選択し、\r"
    "印刷したい画像をクリップボ－ドに保存した後に、\r"
    "Word等のアプリケ－ションで「貼り付け」を選択します。\r"
    "印刷したい場合には、アプリケ－ションの印刷を実行すれば印刷されます。";

}  // namespace

frmTimeHistory::frmTimeHistory(QWidget* owner) : QMainWindow(owner) {
  setObjectName(QStringLiteral("frmTimeHistory"));
  resize(820, 640);
  BuildMenus();
  canvas_ = new HistoryCanvas(this);
  setCentralWidget(canvas_);
  canvas_->onResize = [this] { Guarded([this] { Form_Resize(); }); };
  canvas_->onMousePress = [this](Qt::MouseButton button) { Guarded([this, button] { Form_MouseDown(button); }); };
}

frmTimeHistory::~frmTimeHistory() = default;

void frmTimeHistory::Guarded(const std::function<void()>& handler) { model::WithErrorNumberBox(handler); }

// Only the window's own menus: pickers have items of the same names.
QAction* frmTimeHistory::item(const QString& name) const {
  if (QAction* a = menuBar()->findChild<QAction*>(name)) return a;
  return mnuPopup_->findChild<QAction*>(name);
}

QAction* frmTimeHistory::Connect(QAction* a, void (frmTimeHistory::*handler)()) {
  connect(a, &QAction::triggered, this, [this, handler] { Guarded([this, handler] { (this->*handler)(); }); });
  return a;
}

void frmTimeHistory::BuildMenus() {
  using platform::NamedAction;
  using platform::NamedMenu;
  QMenu* plot = NamedMenu(menuBar(), "mnuPlot", "プロット設定");
  Connect(NamedAction(plot, "mnuPlotNode", "出力節点設定"), &frmTimeHistory::mnuPlotNode_Click);
  Connect(NamedAction(plot, "mnuPlotElement", "出力要素設定"), &frmTimeHistory::mnuPlotElement_Click);
  plot->addSeparator()->setObjectName(QStringLiteral("mnuPlotLine1"));
  QMenu* axis = NamedMenu(plot, "mnuAxis", "軸設定");
  Connect(NamedAction(axis, "mnuAutoAxis", "自動軸設定"), &frmTimeHistory::mnuAutoAxis_Click);
  Connect(NamedAction(axis, "mnuXaxis", "Ｘ軸設定"), &frmTimeHistory::mnuXaxis_Click);
  Connect(NamedAction(axis, "mnuYaxis", "Ｙ軸設定"), &frmTimeHistory::mnuYaxis_Click);
  plot->addSeparator()->setObjectName(QStringLiteral("mnuPlotLine2"));
  QMenu* lines = NamedMenu(plot, "mnuLineDifine", "LINE設定");
  for (int i = 0; i < 3; ++i) {
    const QByteArray name = QStringLiteral("mnuLine_%1").arg(i).toUtf8();
    QAction* a = NamedAction(lines, name.constData(), kLineCaptions[i]);
    a->setCheckable(true);
    a->setProperty("Index", i);
    connect(a, &QAction::triggered, this, [this, i] { Guarded([this, i] { mnuLine_Click(i); }); });
    mnuLine_[i] = a;
  }

  QMenu* screen = NamedMenu(menuBar(), "mnuScreen", "画面");
  Connect(NamedAction(screen, "mnuReverse", "画面色反転"), &frmTimeHistory::mnuReverse_Click)->setCheckable(true);
  Connect(NamedAction(screen, "mnuMonochrome", "モノクロ表示"), &frmTimeHistory::mnuMonochrome_Click)
      ->setCheckable(true);
  screen->addSeparator()->setObjectName(QStringLiteral("mnuScreenLine1"));
  Connect(NamedAction(screen, "mnuClipBoard", "画像をクリップボ－ドに保存"), &frmTimeHistory::mnuClipBoard_Click);
  Connect(NamedAction(screen, "mnuFileWrite", "数値をファイルに出力"), &frmTimeHistory::mnuFileWrite_Click);
  screen->addSeparator()->setObjectName(QStringLiteral("mnuScreenLine2"));
  Connect(NamedAction(screen, "mnuPrint", "印刷"), &frmTimeHistory::mnuPrint_Click);
  Connect(NamedAction(menuBar(), "mnuEnd", "終了"), &frmTimeHistory::mnuEnd_Click);

  // The pop-up of the right button; it is not on the menu bar.
  mnuPopup_ = new QMenu(QStringLiteral("ポップアップ"), this);
  mnuPopup_->setObjectName(QStringLiteral("mnuPopup"));
  Connect(NamedAction(mnuPopup_, "mnuPopupPlotNode", "出力節点設定"), &frmTimeHistory::mnuPlotNode_Click);
  Connect(NamedAction(mnuPopup_, "mnuPopupPlotElement", "出力要素設定"), &frmTimeHistory::mnuPlotElement_Click);
  Connect(NamedAction(mnuPopup_, "mnuSurfaceDepth", "ひび割れ深さ表示"), &frmTimeHistory::mnuSurfaceDepth_Click);
  mnuPopup_->addSeparator()->setObjectName(QStringLiteral("mnuPopupLine1"));
  Connect(NamedAction(mnuPopup_, "mnuPopupCripBoard", "画像をクリップボ－ドに保存"),
          &frmTimeHistory::mnuClipBoard_Click);
  Connect(NamedAction(mnuPopup_, "mnuPopupFileWrite", "数値をファイルに出力"), &frmTimeHistory::mnuFileWrite_Click);
  mnuPopup_->addSeparator()->setObjectName(QStringLiteral("mnuPopupLine2"));
  Connect(NamedAction(mnuPopup_, "mnuPopupPrint", "印刷"), &frmTimeHistory::mnuPrint_Click);
}

// ---- loading

void frmTimeHistory::Form_Load() {
  platform::CentreOnScreen(this);
  setWindowTitle(QString());
  const model::ThermalMesh& m = model::Model();
  const HistoryModeRow* row = FindHistoryMode(m.HistoryMode);
  series_ = HistorySeries{};
  axes_ = HistoryAxes{};
  lastPlot_ = HistoryPlot{};

  // The pickers and the crack-depth item the mode offers; a value the window does not know
  // offers the node picker and reads nothing.
  const bool node = row ? row->nodePicker : true;
  const bool element = row ? row->elementPicker : false;
  const bool depth = row ? row->crackDepthItem : false;
  for (const char* name : {"mnuPlotNode", "mnuPopupPlotNode"}) item(QString::fromUtf8(name))->setVisible(node);
  for (const char* name : {"mnuPlotElement", "mnuPopupPlotElement"}) item(QString::fromUtf8(name))->setVisible(element);
  item(QStringLiteral("mnuSurfaceDepth"))->setVisible(depth);
  // The colour items show the switches, which the picture window shares.
  item(QStringLiteral("mnuReverse"))->setChecked(m.ReverseColours != 0);
  item(QStringLiteral("mnuMonochrome"))->setChecked(m.Monochrome != 0);

  data_ = HistoryData{};
  try {
    ReadHistoryData(row, m.BasePath, data_);
  } catch (const platform::PlatformError& e) {
    // The temperature reader reports its own failure; the window shows what it read.
    if (!row || row->reader != HistoryReader::Temperature) throw;
    model::ErrorNumberBox(e);
  }
  data_.LoadedMode = m.HistoryMode;
  data_.BasePath = m.BasePath;
  // Markers and lines to start with; nothing is drawn until there are series.
  for (int i = 0; i < 3; ++i) mnuLine_[i]->setChecked(i == 0);
  ClearGraph();
}

void frmTimeHistory::Reload() {
  ClosePickers();
  const QPoint at = pos();
  Form_Load();
  move(at);
}

void frmTimeHistory::ClosePickers() {
  if (frmNodeSelect* w = workflow::FindOpenWindow<frmNodeSelect>(); w && w->graph() == this) w->close();
  if (frmElementSelect* w = workflow::FindOpenWindow<frmElementSelect>(); w && w->graph() == this) w->close();
}

void frmTimeHistory::ClearGraph() {
  lastPlot_ = HistoryPlot{};
  canvas_->Clear(editors::ToQColor(model::PaletteColor(-1)));
}

// ---- drawing

LineStyle frmTimeHistory::lineStyle() const {
  for (int i = 0; i < 3; ++i)
    if (mnuLine_[i]->isChecked()) return static_cast<LineStyle>(i);
  return LineStyle::DotAndLine;
}

void frmTimeHistory::TimeHistoryIni() {
  histories::TimeHistoryIni(data_, series_, FindHistoryMode(data_.LoadedMode), axes_);
  DrawPlot();
}

void frmTimeHistory::DrawPlot() {
  PlotSurface surface;
  const float factor = model::Model().ViewWidthFactor;
  surface.viewWidthFactor = factor > 0 ? factor : 1.3;
  surface.fontSize = GraphFontSize(frameGeometry().width());
  // The series come thinned to the surface's pixels.
  surface.pixelWidth = canvas_->width();
  surface.pixelHeight = canvas_->height();
  lastPlot_ = histories::DrawPlot(data_, series_, FindHistoryMode(data_.LoadedMode), axes_, lineStyle(), surface);
  canvas_->Paint(lastPlot_);
  emit plotDrawn();
  ShowPlotFault(lastPlot_);
}

void frmTimeHistory::Form_Resize() {
  if (series_.SeriesCount >= 1) TimeHistoryIni();
}

void frmTimeHistory::Form_MouseDown(Qt::MouseButton button) {
  if (button == Qt::RightButton) mnuPopup_->popup(QCursor::pos());
}

// ---- menus

void frmTimeHistory::mnuPlotNode_Click() { frmNodeSelect::Open(this); }

void frmTimeHistory::mnuPlotElement_Click() { frmElementSelect::Open(this); }

void frmTimeHistory::mnuAutoAxis_Click() {
  axes_.XAxisByHand = 0;
  axes_.YAxisByHand = 0;
  TimeHistoryIni();
}

void frmTimeHistory::mnuXaxis_Click() {
  AskXAxis(axes_);
  DrawPlot();
}

void frmTimeHistory::mnuYaxis_Click() {
  AskYAxis(axes_);
  DrawPlot();
}

void frmTimeHistory::mnuLine_Click(int index) {
  for (int i = 0; i < 3; ++i) mnuLine_[i]->setChecked(i == index);
  TimeHistoryIni();
}

void frmTimeHistory::mnuReverse_Click() {
  model::ThermalMesh& m = model::Model();
  m.ReverseColours = m.ReverseColours ? 0 : -1;
  item(QStringLiteral("mnuReverse"))->setChecked(m.ReverseColours != 0);
  TimeHistoryIni();
}

void frmTimeHistory::mnuMonochrome_Click() {
  model::ThermalMesh& m = model::Model();
  m.Monochrome = m.Monochrome ? 0 : -1;
  item(QStringLiteral("mnuMonochrome"))->setChecked(m.Monochrome != 0);
  TimeHistoryIni();
}

void frmTimeHistory::mnuClipBoard_Click() {
  // The copy is drawn in reversed colours (white background, black frame and text); the
  // switch is put back as it was, so the screen shows what "画面色反転" says.
  model::ThermalMesh& m = model::Model();
  const model::flag16 reversed = m.ReverseColours;
  m.ReverseColours = -1;
  TimeHistoryIni();
  if (QClipboard* c = QGuiApplication::clipboard()) c->clear();
  canvas_->copyToClipboard();
  m.ReverseColours = reversed;
  TimeHistoryIni();
}

void frmTimeHistory::mnuFileWrite_Click() { RunHistoryExport(data_, series_); }

void frmTimeHistory::mnuPrint_Click() {
  platform::UI().MessageBox(kPrintNotice, platform::MsgButtons::OK, platform::MsgIcon::Information);
}

void frmTimeHistory::mnuEnd_Click() {
  model::ThermalMesh& m = model::Model();
  m.ReverseColours = 0;
  m.Monochrome = 0;
  close();
}

void frmTimeHistory::mnuSurfaceDepth_Click() {
  CrackDepthSeries(data_, series_);
  TimeHistoryIni();
}

void frmTimeHistory::closeEvent(QCloseEvent* event) {
  ClosePickers();
  QMainWindow::closeEvent(event);
}
