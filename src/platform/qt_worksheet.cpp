#include "platform/qt_worksheet.h"

#include <QAbstractItemDelegate>
#include <QAbstractTableModel>
#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QFileInfo>
#include <QFont>
#include <QFontMetrics>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QList>
#include <QMenuBar>
#include <QPointer>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QVBoxLayout>
#include <algorithm>
#include <utility>
#include <vector>

#include "platform/errors.h"
#include "platform/qt_window.h"
#include "platform/ui.h"

namespace platform {
namespace {

QList<QPointer<WorksheetWindow>>& OpenWindows() {
  static QList<QPointer<WorksheetWindow>> open;
  return open;
}

QString LayoutNote(const Worksheet& sheet) {
  if (!sheet.Writable())
    return QStringLiteral("このファイルには変換できない文字があるため、表示だけで書き込みはできません。");
  if (sheet.layout() == WorksheetLayout::CommaSeparated)
    return QStringLiteral("カンマ区切りのファイルです。値を直して「上書き保存」を選ぶと、ファイルに書き戻します。");
  return QStringLiteral(
      "桁位置の決まったファイルです。直した値は元の欄に右詰めで書き戻します（欄の幅を超える値は書けません）。");
}

}  // namespace

// The sheet as the grid shows it. A cell that a line lacks has nothing to write into: it
// is shaded and cannot be edited. Nothing is kept per cell, so a long line beside many
// short ones costs no more than its own values.
class SheetModel : public QAbstractTableModel {
 public:
  SheetModel(Worksheet& sheet, QObject* parent) : QAbstractTableModel(parent), sheet_(sheet) {}
  // Puts another sheet in place of the one shown.
  void Replace(Worksheet sheet) {
    beginResetModel();
    sheet_ = std::move(sheet);
    endResetModel();
  }

  int rowCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : sheet_.RowCount(); }
  int columnCount(const QModelIndex& parent) const override {
    return parent.isValid() ? 0 : std::max(sheet_.ColumnCount(), 1);
  }
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole) return Q(WorksheetColumnName(section));
    return QAbstractTableModel::headerData(section, orientation, role);
  }
  Qt::ItemFlags flags(const QModelIndex& index) const override {
    if (!Present(index)) return Qt::ItemIsEnabled;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | (sheet_.Writable() ? Qt::ItemIsEditable : Qt::NoItemFlags);
  }
  QVariant data(const QModelIndex& index, int role) const override {
    if (!Present(index)) return role == Qt::BackgroundRole ? QVariant(QBrush(QColor(232, 232, 232))) : QVariant();
    const int row = index.row(), col = index.column();
    switch (role) {
      case Qt::DisplayRole:
      case Qt::EditRole: return Q(sheet_.Cell(row, col));
      case Qt::TextAlignmentRole: {
        bool number = false;
        Q(sheet_.Cell(row, col)).toDouble(&number);
        return static_cast<int>(Qt::AlignVCenter | (number ? Qt::AlignRight : Qt::AlignLeft));
      }
      case Qt::FontRole: {
        if (!sheet_.CellModified(row, col)) return {};
        QFont bold;
        bold.setBold(true);
        return bold;
      }
      default: return {};
    }
  }
  bool setData(const QModelIndex& index, const QVariant& value, int role) override {
    if (role != Qt::EditRole || !(flags(index) & Qt::ItemIsEditable)) return false;
    // An editor closed without a change leaves the value as it was (blanks in quotes too).
    if (value.toString() == Q(sheet_.Cell(index.row(), index.column()))) return true;
    sheet_.SetCell(index.row(), index.column(), value.toString().toStdString());
    emit dataChanged(index, index);
    return true;
  }

 private:
  bool Present(const QModelIndex& index) const { return index.column() < sheet_.CellCount(index.row()); }
  Worksheet& sheet_;
};

namespace {

bool IsEnter(const QKeyEvent* key) {
  return (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
         !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
}

// Enter in a spreadsheet goes down a row (Shift+Enter up), in the same column, whether or
// not a value was being typed.
void MoveForEnter(QTableView* grid, const QKeyEvent* key) {
  const QModelIndex current = grid->currentIndex();
  if (!current.isValid()) return;
  const int row = current.row() + ((key->modifiers() & Qt::ShiftModifier) ? -1 : 1);
  if (row < 0 || row >= grid->model()->rowCount()) return;
  const QModelIndex next = grid->model()->index(row, current.column());
  grid->setCurrentIndex(next);
  grid->scrollTo(next);
}

// The cell editor's Enter: the value goes into the cell, then the move; the toolkit's own
// Enter would only close the editor and leave the cell current.
class SheetDelegate : public QStyledItemDelegate {
 public:
  explicit SheetDelegate(QTableView* grid) : QStyledItemDelegate(grid), grid_(grid) {}

 protected:
  bool eventFilter(QObject* object, QEvent* event) override {
    auto* editor = qobject_cast<QWidget*>(object);
    if (editor && event->type() == QEvent::KeyPress && IsEnter(static_cast<QKeyEvent*>(event))) {
      emit commitData(editor);
      emit closeEditor(editor, QAbstractItemDelegate::NoHint);
      MoveForEnter(grid_, static_cast<QKeyEvent*>(event));
      return true;
    }
    return QStyledItemDelegate::eventFilter(object, event);
  }

 private:
  QTableView* grid_;
};

}  // namespace

WorksheetWindow::WorksheetWindow(Worksheet sheet, WholeFileWriter writeBack, QWidget* parent)
    : QMainWindow(parent), sheet_(std::move(sheet)), writeBack_(std::move(writeBack)) {
  setObjectName(QStringLiteral("frmWorksheet"));
  setWindowFlag(Qt::Window);
  setWindowTitle(QFileInfo(Q(sheet_.path())).fileName() + QStringLiteral("[*] - 確認と修正"));
  resize(760, 520);

  QMenu* file = menuBar()->addMenu(QStringLiteral("ファイル"));
  file->setObjectName(QStringLiteral("mnuFile"));
  QAction* save = NamedAction(file, "mnuSave", "上書き保存");
  save->setShortcut(QKeySequence::Save);
  save->setEnabled(sheet_.Writable());
  file->addSeparator();
  QAction* close = NamedAction(file, "mnuClose", "閉じる");

  auto* central = new QWidget(this);
  auto* layout = new QVBoxLayout(central);
  layout->setContentsMargins(4, 4, 4, 4);
  lblLayout_ = new QLabel(central);
  lblLayout_->setObjectName(QStringLiteral("lblLayout"));
  lblLayout_->setWordWrap(true);
  layout->addWidget(lblLayout_);
  model_ = new SheetModel(sheet_, this);
  grid_ = new QTableView(central);
  grid_->setObjectName(QStringLiteral("grdSheet"));
  grid_->setModel(model_);
  grid_->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                         QAbstractItemView::AnyKeyPressed);
  grid_->verticalHeader()->setDefaultSectionSize(grid_->fontMetrics().height() + 6);
  grid_->setItemDelegate(new SheetDelegate(grid_));
  grid_->installEventFilter(this);
  layout->addWidget(grid_, 1);
  setCentralWidget(central);

  connect(save, &QAction::triggered, this, [this] { Save(); });
  connect(close, &QAction::triggered, this, &QWidget::close);
  connect(model_, &QAbstractItemModel::dataChanged, this, [this] { setWindowModified(sheet_.Modified()); });
  Fill();
}

std::string WorksheetWindow::Title() const { return QFileInfo(Q(sheet_.path())).fileName().toStdString(); }

void WorksheetWindow::Reload(Worksheet sheet) {
  const QModelIndex current = grid_->currentIndex();
  model_->Replace(std::move(sheet));
  Fill();
  if (current.isValid()) grid_->setCurrentIndex(model_->index(current.row(), current.column()));
}

void WorksheetWindow::Fill() {
  // Columns as wide as their values (within reason), measured from the sheet itself:
  // asking the grid to size a very long line's columns one by one takes minutes.
  const QFontMetrics metrics(grid_->font());
  std::vector<int> widths(static_cast<std::size_t>(model_->columnCount({})), 0);
  for (int r = 0; r < sheet_.RowCount(); ++r)
    for (int c = 0; c < sheet_.CellCount(r); ++c) {
      int& w = widths[static_cast<std::size_t>(c)];
      w = std::max(w, metrics.horizontalAdvance(Q(sheet_.Cell(r, c))));
    }
  grid_->horizontalHeader()->setDefaultSectionSize(64);
  for (std::size_t c = 0; c < widths.size(); ++c)
    if (widths[c] + 16 > 64) grid_->setColumnWidth(static_cast<int>(c), std::min(widths[c] + 16, 480));
  lblLayout_->setText(LayoutNote(sheet_) + QStringLiteral("\n") + Q(sheet_.path()));
  setWindowModified(sheet_.Modified());
}

void WorksheetWindow::CommitEdit() {
  QWidget* editor = QApplication::focusWidget();
  if (editor && grid_->viewport()->isAncestorOf(editor)) {
    emit grid_->itemDelegate()->commitData(editor);
    emit grid_->itemDelegate()->closeEditor(editor);
  }
}

bool WorksheetWindow::Save() {
  CommitEdit();
  if (!sheet_.Modified()) return true;
  if (const std::optional<Worksheet::Problem> problem = sheet_.FindProblem()) {
    grid_->setCurrentIndex(model_->index(problem->row, problem->col));
    UI().MessageBox(problem->message, MsgButtons::OK, MsgIcon::Exclamation, Title());
    return false;
  }
  if (sheet_.ChangedOnDisk() && UI().MessageBox("このファイルは、開いた後で書き換えられています。\r上書きしますか？",
                                                MsgButtons::YesNo, MsgIcon::Question, Title()) != MsgResult::Yes)
    return false;
  Worksheet saved = sheet_;
  try {
    saved.Save(writeBack_);
  } catch (const PlatformError& e) {
    UI().MessageBox("ファイルを保存できませんでした。\r" + ErrorNumberText(e), MsgButtons::OK, MsgIcon::Exclamation,
                    Title());
    return false;
  }
  Reload(std::move(saved));
  return true;
}

bool WorksheetWindow::eventFilter(QObject* watched, QEvent* event) {
  // Enter on a cell with no value being typed moves as well.
  if (watched == grid_ && event->type() == QEvent::KeyPress && IsEnter(static_cast<QKeyEvent*>(event))) {
    MoveForEnter(grid_, static_cast<QKeyEvent*>(event));
    return true;
  }
  return QMainWindow::eventFilter(watched, event);
}

void WorksheetWindow::closeEvent(QCloseEvent* event) {
  CommitEdit();
  if (sheet_.Modified()) {
    switch (
        UI().MessageBox("変更した値をファイルに保存しますか？", MsgButtons::YesNoCancel, MsgIcon::Question, Title())) {
      case MsgResult::Yes:
        if (!Save()) {
          event->ignore();
          return;
        }
        break;
      case MsgResult::No: break;
      default: event->ignore(); return;
    }
  }
  QMainWindow::closeEvent(event);
}

WorksheetWindow* ShowWorksheetWindow(const std::string& path, QWidget* owner, const WholeFileWriter& writeBack) {
  Worksheet sheet = Worksheet::Load(path);
  WorksheetWindow* window = nullptr;
  OpenWindows().removeAll(QPointer<WorksheetWindow>());
  for (const QPointer<WorksheetWindow>& open : OpenWindows())
    if (open && open->isVisible() && open->sheet().path() == sheet.path()) window = open;
  if (window) {
    // The program may have written the file anew since; corrections not yet saved stay.
    if (!window->sheet().Modified() && window->sheet().ChangedOnDisk()) window->Reload(std::move(sheet));
    // Asked for again, it belongs to the window that asks now, where it stands.
    OwnWindowWhileOpen(window, owner);
  } else {
    window = new WorksheetWindow(std::move(sheet), writeBack);
    window->setAttribute(Qt::WA_DeleteOnClose);
    OwnWindowWhileOpen(window, owner);
    OpenWindows().append(window);
    // Like every other window it opens in the middle of the screen, not over the main menu.
    CentreOnScreen(window);
  }
  window->show();
  window->raise();
  window->activateWindow();
  return window;
}

}  // namespace platform
