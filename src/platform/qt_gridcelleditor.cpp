#include "platform/qt_gridcelleditor.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QHeaderView>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionHeader>
#include <algorithm>

namespace platform {
namespace {

// Platform key codes the editor reacts to.
constexpr int kKeyBack = 8;
constexpr int kKeyReturn = 13;
constexpr int kKeyEscape = 27;
constexpr int kKeySpace = 32;
constexpr int kKeyDelete = 46;
constexpr int kKeyF2 = 113;
constexpr int kKeyImeProcess = 229;

int Pixels(int twips) { return (twips + 7) / 15; }

}  // namespace

FlexGrid::FlexGrid(QWidget* parent) : QTableWidget(parent) {
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setSelectionBehavior(QAbstractItemView::SelectItems);
  setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
  setAttribute(Qt::WA_InputMethodEnabled);
  horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  horizontalHeader()->setHighlightSections(false);
  verticalHeader()->setHighlightSections(false);
  setCornerButtonEnabled(false);
  cornerButton_ = findChild<QAbstractButton*>();
  if (cornerButton_) cornerButton_->installEventFilter(this);
}

void FlexGrid::SetShape(int rows, int cols) {
  setRowCount(rows > 1 ? rows - 1 : 0);
  setColumnCount(cols > 1 ? cols - 1 : 0);
  for (int r = 0; r < rowCount(); ++r)
    if (!verticalHeaderItem(r)) setVerticalHeaderItem(r, new QTableWidgetItem(QString()));
  for (int c = 0; c < columnCount(); ++c)
    if (!horizontalHeaderItem(c)) setHorizontalHeaderItem(c, new QTableWidgetItem(QString()));
}

QTableWidgetItem* FlexGrid::ItemAt(int row, int col, bool create) {
  if (row < 0 || col < 0 || row >= Rows() || col >= Cols() || (row == 0 && col == 0)) return nullptr;
  if (row == 0) {
    if (!horizontalHeaderItem(col - 1) && create) setHorizontalHeaderItem(col - 1, new QTableWidgetItem());
    return horizontalHeaderItem(col - 1);
  }
  if (col == 0) {
    if (!verticalHeaderItem(row - 1) && create) setVerticalHeaderItem(row - 1, new QTableWidgetItem());
    return verticalHeaderItem(row - 1);
  }
  QTableWidgetItem* it = item(row - 1, col - 1);
  if (!it && create) {
    it = new QTableWidgetItem();
    it->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    it->setTextAlignment(Qt::AlignCenter);
    setItem(row - 1, col - 1, it);
  }
  return it;
}

QString FlexGrid::TextMatrix(int row, int col) const {
  if (row == 0 && col == 0) return cornerText_;
  auto* self = const_cast<FlexGrid*>(this);
  const QTableWidgetItem* it = self->ItemAt(row, col, false);
  return it ? it->text() : QString();
}

void FlexGrid::SetTextMatrix(int row, int col, const QString& text) {
  if (row == 0 && col == 0) {
    cornerText_ = text;
    if (cornerButton_) cornerButton_->update();
    return;
  }
  if (QTableWidgetItem* it = ItemAt(row, col, true)) it->setText(text);
}

void FlexGrid::SetRow(int row) { SetCurrentCell(row, Col() >= 1 ? Col() : 1); }

void FlexGrid::SetCol(int col) { SetCurrentCell(Row() >= 1 ? Row() : 1, col); }

void FlexGrid::SetCurrentCell(int row, int col) {
  if (row < 1 || col < 1 || row >= Rows() || col >= Cols()) return;
  setCurrentCell(row - 1, col - 1);
}

int FlexGrid::TopRow() const {
  const int r = rowAt(0);
  return r < 0 ? 1 : r + 1;
}

void FlexGrid::SetTopRow(int row) {
  if (row < 1 || row >= Rows()) return;
  scrollTo(model()->index(row - 1, 0), QAbstractItemView::PositionAtTop);
}

bool FlexGrid::RowIsVisible(int row) const {
  if (row < 1 || row >= Rows()) return false;
  const QRect r = visualRect(model()->index(row - 1, 0));
  return viewport()->rect().contains(r.topLeft()) && viewport()->rect().contains(r.bottomLeft());
}

void FlexGrid::SetRowHeightTwips(int twips) {
  const int px = Pixels(twips);
  verticalHeader()->setMinimumSectionSize(1);
  verticalHeader()->setDefaultSectionSize(px);
  horizontalHeader()->setFixedHeight(px);
}

void FlexGrid::SetColWidthTwips(int col, int twips) {
  const int px = Pixels(twips);
  if (col == 0)
    verticalHeader()->setFixedWidth(px);
  else
    setColumnWidth(col - 1, px);
}

void FlexGrid::CentreAllCells() {
  for (int r = 0; r < Rows(); ++r)
    for (int c = 0; c < Cols(); ++c)
      if (QTableWidgetItem* it = ItemAt(r, c, true)) it->setTextAlignment(Qt::AlignCenter);
}

int FlexGrid::FitColumnsToTexts() {
  // Room for the margins a header section or a cell draws around its text.
  const int padding = 2 * style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, this) + 8;
  const QFontMetrics headerMetrics = horizontalHeader()->fontMetrics();
  const QFontMetrics cellMetrics = fontMetrics();
  int total = 0;
  for (int c = 0; c < Cols(); ++c) {
    int needed = 0;
    for (int r = 0; r < Rows(); ++r) {
      const QFontMetrics& metrics = (r == 0 || c == 0) ? headerMetrics : cellMetrics;
      needed = std::max(needed, metrics.horizontalAdvance(TextMatrix(r, c)) + padding);
    }
    if (c == 0) {
      if (needed > verticalHeader()->width()) verticalHeader()->setFixedWidth(needed);
      total += verticalHeader()->width();
    } else {
      if (needed > columnWidth(c - 1)) setColumnWidth(c - 1, needed);
      total += columnWidth(c - 1);
    }
  }
  return total;
}

void FlexGrid::SetMinimumSizeForColumns(std::span<const int> widthsTwips, int height) {
  int width = 0;
  for (const int twips : widthsTwips) width += twips / 15;
  setMinimumSize(width + 24, height);
}

QRect FlexGrid::CurrentCellRectIn(const QWidget* container) const {
  const QRect cell = visualRect(currentIndex());
  const QPoint topLeft = viewport()->mapTo(container, cell.topLeft());
  return {topLeft, cell.size()};
}

void FlexGrid::keyPressEvent(QKeyEvent* event) {
  if (!editor_) {
    QTableWidget::keyPressEvent(event);
    return;
  }
  switch (event->key()) {
    case Qt::Key_Delete: editor_->GridKeyDown(kKeyDelete); return;
    case Qt::Key_F2: editor_->GridKeyDown(kKeyF2); return;
    case Qt::Key_Return:
    case Qt::Key_Enter: editor_->GridKeyPress(kKeyReturn); return;
    case Qt::Key_Backspace: editor_->GridKeyPress(kKeyBack); return;
    case Qt::Key_Escape:
      // The grid has no use of its own for Esc: it goes on to the dialog (its Cancel).
      editor_->GridKeyPress(kKeyEscape);
      event->ignore();
      return;
    default: break;
  }
  const QString text = event->text();
  if (!text.isEmpty() && text.at(0).unicode() >= kKeySpace && text.at(0).unicode() != 127 &&
      !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
    editor_->GridKeyPress(text.at(0).unicode(), text);
    return;
  }
  QTableWidget::keyPressEvent(event);
}

void FlexGrid::inputMethodEvent(QInputMethodEvent* event) {
  if (!editor_) {
    QTableWidget::inputMethodEvent(event);
    return;
  }
  if (!event->preeditString().isEmpty()) {
    // The input method's processing key opens the box on the cell's text; the
    // composition then goes on in the box.
    editor_->GridKeyDown(kKeyImeProcess);
    QCoreApplication::sendEvent(editor_->box(), event);
  } else if (!event->commitString().isEmpty()) {
    editor_->GridKeyPress(event->commitString().at(0).unicode(), event->commitString());
  }
  event->accept();
}

bool FlexGrid::eventFilter(QObject* watched, QEvent* event) {
  if (watched == cornerButton_ && event->type() == QEvent::Paint && !cornerText_.isEmpty()) {
    // The corner drawn as one more header section, carrying the text of cell (0, 0).
    QStyleOptionHeader option;
    option.initFrom(horizontalHeader());  // drawn like the other headers, not greyed
    option.rect = cornerButton_->rect();
    option.position = QStyleOptionHeader::OnlyOneSection;
    option.text = cornerText_;
    option.textAlignment = Qt::AlignCenter;
    QPainter painter(cornerButton_);
    cornerButton_->style()->drawControl(QStyle::CE_Header, &option, &painter, cornerButton_);
    return true;
  }
  return QTableWidget::eventFilter(watched, event);
}

GridCellEditor::GridCellEditor(FlexGrid* grid, Commit commit, GridCellEditorOptions options)
    : QObject(grid), grid_(grid), commit_(std::move(commit)), options_(options) {
  box_ = new QLineEdit(grid->parentWidget());
  box_->setObjectName(QStringLiteral("txtForEdit"));
  box_->setFrame(false);
  box_->setAlignment(Qt::AlignCenter);
  box_->hide();
  box_->installEventFilter(this);
  grid->setCellEditor(this);
  auto scrolled = [this] {
    if (!Editing()) return;
    grid_->setFocus();
    txtForEdit_LostFocus();
  };
  connect(grid->verticalScrollBar(), &QScrollBar::valueChanged, this, scrolled);
  connect(grid->horizontalScrollBar(), &QScrollBar::valueChanged, this, scrolled);
}

void GridCellEditor::GridKeyDown(int keyCode) {
  int key = -1;
  if (keyCode == kKeyDelete)
    key = kKeyBack;
  else if (keyCode == kKeyF2)
    key = kKeyReturn;
  else if (keyCode > 127)
    key = kKeySpace;
  if (key < 0) return;
  if (options_.forceColumn > 0 && options_.forceColumnOnKeyDown) grid_->SetCol(options_.forceColumn);
  ShowEditBox(key);
}

void GridCellEditor::GridKeyPress(int charCode, const QString& character) {
  if (options_.forceColumn > 0) grid_->SetCol(options_.forceColumn);
  ShowEditBox(charCode, character);
}

void GridCellEditor::ShowEditBox(int key, const QString& character) {
  if (grid_->currentRow() < 0 || grid_->currentColumn() < 0) return;
  const QString cellText = grid_->TextMatrix(grid_->Row(), grid_->Col());
  if (key >= 0 && key <= 31) {
    if (key == kKeyReturn) {
      box_->setText(cellText);
      box_->setCursorPosition(static_cast<int>(cellText.size()));
    } else if (key == kKeyBack) {
      box_->setText(QString());
    } else {
      return;
    }
  } else if (key == kKeySpace) {
    box_->setText(cellText);
    box_->setCursorPosition(0);
  } else {
    box_->setText(character.isEmpty() ? QString(QChar(key)) : character);
    box_->setCursorPosition(static_cast<int>(box_->text().size()));
  }
  const QWidget* container = box_->parentWidget();
  const QRect cell = grid_->CurrentCellRectIn(container);
  box_->setGeometry(cell.left() + 1, cell.top() + 1, cell.width() - Pixels(options_.widthReductionTwips),
                    cell.height() - 1);
  box_->show();
  box_->raise();
  box_->setFocus();
  editCol_ = grid_->Col();
  editRow_ = grid_->Row();
}

bool GridCellEditor::DoEditBoxKeyDown(int key) {
  switch (key) {
    case Qt::Key_Escape:
      discard_ = true;
      box_->hide();
      grid_->setFocus();
      discard_ = false;
      return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
      grid_->setFocus();
      txtForEdit_LostFocus();
      return true;
    case Qt::Key_Up:
    case Qt::Key_Down: {
      grid_->setFocus();
      txtForEdit_LostFocus();
      QCoreApplication::processEvents();
      const int row = grid_->Row();
      if (key == Qt::Key_Up && row > grid_->FixedRows()) {
        grid_->SetRow(row - 1);
        if (!grid_->RowIsVisible(row - 1)) grid_->SetTopRow(grid_->TopRow() - 1);
      } else if (key == Qt::Key_Down && row < grid_->Rows() - 1) {
        grid_->SetRow(row + 1);
        if (!grid_->RowIsVisible(row + 1)) grid_->SetTopRow(grid_->TopRow() + 1);
      }
      return true;
    }
    default: return false;
  }
}

void GridCellEditor::txtForEdit_LostFocus() {
  if (discard_ || committing_ || box_->isHidden()) return;
  committing_ = true;
  const QString text = reformat_ ? reformat_(box_->text()) : box_->text();
  grid_->SetTextMatrix(editRow_, editCol_, text);
  box_->hide();
  committing_ = false;
  if (commit_) commit_(editRow_, editCol_, text);
}

bool GridCellEditor::eventFilter(QObject* watched, QEvent* event) {
  if (watched == box_) {
    if (event->type() == QEvent::KeyPress) {
      if (DoEditBoxKeyDown(static_cast<QKeyEvent*>(event)->key())) return true;
    } else if (event->type() == QEvent::FocusOut) {
      txtForEdit_LostFocus();
    }
  }
  return QObject::eventFilter(watched, event);
}

}  // namespace platform
