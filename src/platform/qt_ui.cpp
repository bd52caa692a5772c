#include "platform/qt_ui.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QProcess>
#include <QRegularExpression>
#include <QUrl>
#include <vector>

#include "platform/errors.h"
#include "platform/frmCalc.h"
#include "platform/qt_window.h"
#include "platform/qt_worksheet.h"

namespace platform {

QtUI::QtUI(WholeFileWriter writeBack) : writeBack_(std::move(writeBack)) {}
QtUI::~QtUI() {
  if (progress_ && !progress_->parent()) delete progress_.data();
}

QWidget* QtUI::Asker() const {
  QWidget* asker = AskingWindow();
  return asker ? asker : parent_.data();
}

namespace {
// The focus goes back to the window that asked, when it is still there.
struct GiveFocusBack {
  QPointer<QWidget> asker;
  ~GiveFocusBack() {
    if (asker && asker->isVisible()) asker->activateWindow();
  }
};

QMessageBox::StandardButtons StandardButtonsOf(MsgButtons buttons) {
  switch (buttons) {
    case MsgButtons::OK: return QMessageBox::Ok;
    case MsgButtons::OKCancel: return QMessageBox::Ok | QMessageBox::Cancel;
    case MsgButtons::AbortRetryIgnore: return QMessageBox::Abort | QMessageBox::Retry | QMessageBox::Ignore;
    case MsgButtons::YesNoCancel: return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
    case MsgButtons::YesNo: return QMessageBox::Yes | QMessageBox::No;
    case MsgButtons::RetryCancel: return QMessageBox::Retry | QMessageBox::Cancel;
  }
  return QMessageBox::Ok;
}

// The buttons in the platform's order, the first one first.
std::vector<QMessageBox::StandardButton> ButtonOrder(MsgButtons buttons) {
  switch (buttons) {
    case MsgButtons::OK: return {QMessageBox::Ok};
    case MsgButtons::OKCancel: return {QMessageBox::Ok, QMessageBox::Cancel};
    case MsgButtons::AbortRetryIgnore: return {QMessageBox::Abort, QMessageBox::Retry, QMessageBox::Ignore};
    case MsgButtons::YesNoCancel: return {QMessageBox::Yes, QMessageBox::No, QMessageBox::Cancel};
    case MsgButtons::YesNo: return {QMessageBox::Yes, QMessageBox::No};
    case MsgButtons::RetryCancel: return {QMessageBox::Retry, QMessageBox::Cancel};
  }
  return {QMessageBox::Ok};
}

// What a box that went away unanswered (closed with its window) says: its Esc answer.
MsgResult Unanswered(MsgButtons buttons) {
  switch (buttons) {
    case MsgButtons::OK: return MsgResult::OK;
    case MsgButtons::YesNo: return MsgResult::No;
    case MsgButtons::AbortRetryIgnore: return MsgResult::Abort;
    default: return MsgResult::Cancel;
  }
}

}  // namespace

MsgResult QtUI::MessageBox(const std::string& text, MsgButtons buttons, MsgIcon icon, const std::string& title) {
  return MessageBoxWithDefault(text, buttons, icon, title, MsgDefault::First);
}

MsgResult QtUI::MessageBoxWithDefault(const std::string& text, MsgButtons buttons, MsgIcon icon,
                                      const std::string& title, MsgDefault defaultButton) {
  GiveFocusBack back{Asker()};
  // Made on the heap and watched: the window that asks may be deleted while the box runs its
  // own event loop (a timer, a deferred delete), and its children, the box among them, with it.
  QPointer<QMessageBox> box = new QMessageBox(back.asker);
  // The platform breaks lines at a carriage return alone.
  QString t = Q(text);
  t.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QChar('\r'), QChar('\n'));
  box->setText(t);
  box->setWindowTitle(title.empty() ? QString::fromUtf8(kApplicationTitle) : Q(title));
  switch (icon) {
    case MsgIcon::Critical: box->setIcon(QMessageBox::Critical); break;
    case MsgIcon::Question: box->setIcon(QMessageBox::Question); break;
    case MsgIcon::Exclamation: box->setIcon(QMessageBox::Warning); break;
    case MsgIcon::Information: box->setIcon(QMessageBox::Information); break;
    case MsgIcon::None: box->setIcon(QMessageBox::NoIcon); break;
  }
  box->setStandardButtons(StandardButtonsOf(buttons));
  const std::vector<QMessageBox::StandardButton> order = ButtonOrder(buttons);
  const auto index = static_cast<std::size_t>(defaultButton);
  box->setDefaultButton(order[index < order.size() ? index : 0]);
  const int answer = box->exec();
  if (!box) return Unanswered(buttons);
  delete box.data();
  switch (answer) {
    case QMessageBox::Ok: return MsgResult::OK;
    case QMessageBox::Cancel: return MsgResult::Cancel;
    case QMessageBox::Abort: return MsgResult::Abort;
    case QMessageBox::Retry: return MsgResult::Retry;
    case QMessageBox::Ignore: return MsgResult::Ignore;
    case QMessageBox::Yes: return MsgResult::Yes;
    case QMessageBox::No: return MsgResult::No;
    default: return Unanswered(buttons);
  }
}

std::string QtUI::InputBox(const std::string& prompt, const std::string& title, const std::string& defaultAnswer) {
  bool ok = false;
  QString p = Q(prompt);
  p.replace(QChar('\r'), QChar('\n'));
  GiveFocusBack back{Asker()};
  const QString answer =
      QInputDialog::getText(back.asker, title.empty() ? QString::fromUtf8(kApplicationTitle) : Q(title), p,
                            QLineEdit::Normal, Q(defaultAnswer), &ok);
  return ok ? answer.toStdString() : std::string();
}

std::string ConvertFilter(const std::string& filter) {
  const QStringList parts = Q(filter).split('|');
  QStringList out;
  for (int i = 0; i + 1 < parts.size(); i += 2) {
    const QString desc = parts[i];
    QString pattern = parts[i + 1];
    pattern.replace(';', ' ');
    if (desc.contains("(" + parts[i + 1] + ")"))
      out << desc;
    else
      out << desc + " (" + pattern + ")";
  }
  return out.join(";;").toStdString();
}

std::string QtUI::FileDialog(FileDialogRequest& request) {
  GiveFocusBack back{Asker()};
  // On the heap and watched, as the message box: it may go with the window that asks.
  QPointer<QFileDialog> dialog = new QFileDialog(back.asker, Q(request.title), Q(request.initialDirectory));
  dialog->setAcceptMode(request.save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  dialog->setFileMode(request.save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
  const QStringList filters = Q(ConvertFilter(request.filter)).split(";;", Qt::SkipEmptyParts);
  if (!filters.isEmpty()) {
    dialog->setNameFilters(filters);
    const int index = request.filterIndex >= 1 && request.filterIndex <= filters.size() ? request.filterIndex : 1;
    dialog->selectNameFilter(filters[index - 1]);
  }
  if (!request.defaultExtension.empty()) dialog->setDefaultSuffix(Q(request.defaultExtension));
  if (!request.fileName.empty()) dialog->selectFile(Q(request.fileName));
  const bool accepted = dialog->exec() == QDialog::Accepted;
  // A dialog that went with its window chose nothing.
  if (!dialog) Raise(kErrFileDialogCancelled);
  if (!filters.isEmpty()) {
    const int chosen = static_cast<int>(filters.indexOf(dialog->selectedNameFilter()));
    if (chosen >= 0) request.filterIndex = chosen + 1;
  }
  const QStringList chosen = dialog->selectedFiles();
  delete dialog.data();
  if (!accepted || chosen.isEmpty()) Raise(kErrFileDialogCancelled);
  return chosen.first().toStdString();
}

ProgressWindow& QtUI::Progress() {
  if (!progress_) {
    progress_ = new frmCalc(MainWindow() ? MainWindow() : parent_.data());
    OwnWindow(progress_);
  }
  return *progress_;
}

void QtUI::DoEvents() { QCoreApplication::processEvents(); }

void QtUI::SetBusyCursor(bool busy) {
  if (busy) {
    if (busyDepth_++ == 0) QApplication::setOverrideCursor(Qt::WaitCursor);
  } else if (busyDepth_ > 0) {
    if (--busyDepth_ == 0) QApplication::restoreOverrideCursor();
  }
}

QUrl DocumentUrl(const std::string& target) {
  const QString raw = Q(target);
  const QString text = raw.trimmed();
  // "C:" of a drive letter is not a scheme; "http:", "https:", "mailto:", "file:" are.
  static const QRegularExpression scheme(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]+:"));
  if (scheme.match(text).hasMatch()) return QUrl(text, QUrl::TolerantMode);
  if (text.startsWith(QStringLiteral("www."), Qt::CaseInsensitive)) return QUrl::fromUserInput(text);
  return QUrl::fromLocalFile(QDir::current().absoluteFilePath(raw));
}

bool QtUI::OpenDocument(const std::string& target) { return QDesktopServices::openUrl(DocumentUrl(target)); }

bool QtUI::StartProgram(const std::string& program, const std::string& arguments) {
  return QProcess::startDetached(Q(program), QProcess::splitCommand(Q(arguments)));
}

void QtUI::ReviewInWorksheet(const std::string& path) {
  // The review belongs to the window whose item asked for it, as a box would: an editor's
  // review stays above the editor when its mesh is clicked.
  ShowWorksheetWindow(path, Asker(), writeBack_);
}

}  // namespace platform
