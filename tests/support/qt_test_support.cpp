#include "support/qt_test_support.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QStyle>
#include <QTimer>
#include <chrono>

#include "app/frmMDImain.h"
#include "editors/frmDrawArea.h"
#include "editors/qt_mesh_canvas.h"
#include "editors/qt_thermal_menu.h"
#include "model/model.h"
#include "platform/fake_ui.h"
#include "platform/qt_gridcelleditor.h"
#include "workflow/project_prompt.h"

namespace testsupport {

namespace {

class OwnershipWatch : public QObject {
 public:
  QPointer<QWidget> main;
  QStringList stray;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::Show || !watched->isWidgetType() || !main) return false;
    auto* w = static_cast<QWidget*>(watched);
    const Qt::WindowType type = w->windowType();
    if (!w->isWindow() || w == main || type == Qt::Popup || type == Qt::ToolTip) return false;
    // A box belongs to the window that asks, and a picker to its graph; that window belongs
    // to the main window.
    const QWidget* owner = w->parentWidget();
    while (owner && owner != main) owner = owner->window()->parentWidget();
    if (owner != main || type != Qt::Dialog) {
      const QString name = QString::fromLatin1(w->metaObject()->className()) + "/" + w->objectName();
      if (!stray.contains(name)) stray << name;
    }
    return false;
  }
};

OwnershipWatch& Watch() {
  static OwnershipWatch* watch = [] {
    auto* w = new OwnershipWatch;
    QCoreApplication::instance()->installEventFilter(w);
    return w;
  }();
  return *watch;
}

}  // namespace

QStringList StrayWindows() { return Watch().stray; }

void SendMouse(QWidget* w, QEvent::Type type, Qt::MouseButton button, Qt::MouseButtons held, QPointF at) {
  QMouseEvent e(type, at, w->mapToGlobal(at), button, held, Qt::NoModifier);
  QCoreApplication::sendEvent(w, &e);
}

void ClickAt(QWidget* w, Qt::MouseButton button, QPointF at) {
  SendMouse(w, QEvent::MouseButtonPress, button, button, at);
  SendMouse(w, QEvent::MouseButtonRelease, button, Qt::NoButton, at);
}

void Drag(editors::MeshCanvas* canvas, XY from, XY to) {
  const QPointF a = canvas->toPixels(from.x, from.y);
  const QPointF b = canvas->toPixels(to.x, to.y);
  SendMouse(canvas, QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, a);
  SendMouse(canvas, QEvent::MouseMove, Qt::NoButton, Qt::LeftButton, (a + b) / 2);
  SendMouse(canvas, QEvent::MouseMove, Qt::NoButton, Qt::LeftButton, b);
  QVERIFY(canvas->focusRect().has_value());
  SendMouse(canvas, QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton, b);
  QVERIFY(!canvas->focusRect().has_value());
}

QStringList RightClick(editors::MeshCanvas* canvas, QMenu* popup, QPointF at) {
  ClickAt(canvas, Qt::RightButton, at);
  QStringList visible;
  [&] { QTRY_VERIFY(popup->isVisible()); }();
  popup->hide();
  for (QAction* a : popup->actions())
    if (a->isVisible()) visible << a->objectName();
  return visible;
}

void DivideAt(frmDrawArea* area, XY at, const char* item, platform::FakeUI& ui, const char* count) {
  RightClick(area->canvas(), area->popupMenu(), area->canvas()->toPixels(at.x, at.y));
  ui.inputAnswers.push_back(count);
  area->findChild<QAction*>(QString::fromUtf8(item))->trigger();
}

void WhenBoxShows(const std::function<void(QWidget*)>& answer, const std::function<void()>& ask) {
  bool answered = false;
  QTimer poll;
  poll.setInterval(10);
  QObject::connect(&poll, &QTimer::timeout, [&] {
    if (QWidget* box = QApplication::activeModalWidget(); box && !answered) {
      answered = true;
      answer(box);
    }
  });
  poll.start();
  ask();
  QVERIFY(answered);
}

void Activate(QWidget* w) {
  QApplication::setActiveWindow(w);
  [&] { QTRY_COMPARE(QApplication::activeWindow(), w); }();
  QTest::qWait(20);
}

void ChooseMenuItem(frmMDImain& main, const char* item) {
  QAction* a = main.menuAction(QString::fromUtf8(item));
  QVERIFY2(a && a->isEnabled(), item);
  a->trigger();
}

void Click(QWidget* w, const QString& name) { QTest::mouseClick(Get<QPushButton>(w, name), Qt::LeftButton); }

void Choose(QComboBox* combo, int index) {
  combo->setCurrentIndex(index);
  emit combo->activated(index);
}

void Choose(QComboBox* combo, const QString& text) {
  const int i = combo->findText(text);
  QVERIFY2(i >= 0, qPrintable(text));
  Choose(combo, i);
}

void Type(QLineEdit* box, const QString& text) {
  box->setFocus();
  box->selectAll();
  QTest::keyClicks(box, text);
}

void Type(QComboBox* box, const QString& text) {
  box->setFocus();
  box->lineEdit()->selectAll();
  QTest::keyClicks(box->lineEdit(), text);
}

bool ShowsWhole(const platform::FlexGrid* grid, int row, int col) {
  const QString text = grid->TextMatrix(row, col);
  const bool heading = row == 0 || col == 0;
  const QWidget* painter = heading ? static_cast<const QWidget*>(grid->horizontalHeader()) : grid;
  const int margin = heading ? grid->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, grid)
                             : grid->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, grid) + 1;
  const int width = col == 0 ? grid->verticalHeader()->width() : grid->columnWidth(col - 1);
  return painter->fontMetrics().elidedText(text, Qt::ElideRight, width - 2 * margin) == text;
}

void TypeIntoCell(platform::FlexGrid* grid, platform::GridCellEditor* editor, int row, int col, const QString& text,
                  Qt::Key last) {
  grid->SetCurrentCell(row, col);
  grid->setFocus();
  QTest::keyClicks(grid, text.left(1));
  QVERIFY(editor->Editing());
  QCOMPARE(editor->EditRow(), row);
  QCOMPARE(editor->EditCol(), col);
  QTest::keyClicks(editor->box(), text.mid(1));
  QTest::keyClick(editor->box(), last);
  QVERIFY(!editor->Editing());
}

std::unique_ptr<frmMDImain> StartMainWindow() {
  model::ResetModel();
  workflow::ResetMainFileDialog();
  MainWindowOptions options;
  options.showSplash = false;
  options.splashHold = std::chrono::milliseconds(0);
  options.endProgram = [] {};
  auto main = std::make_unique<frmMDImain>(options);
  editors::ConnectSectionEditorMenus(*main);
  main->show();
  Watch().main = main.get();
  Watch().stray.clear();
  return main;
}

void CloseTopLevelWindows(const QWidget* except) {
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w != except && w->isVisible()) w->close();
}

void CloseMainWindow(std::unique_ptr<frmMDImain>& main) {
  const QStringList stray = StrayWindows();
  Watch().main = nullptr;
  CloseTopLevelWindows(main.get());
  main.reset();
  QTest::qWait(10);
  QVERIFY2(stray.isEmpty(), qPrintable("shown without the main window as owner: " + stray.join(", ")));
}

}  // namespace testsupport
