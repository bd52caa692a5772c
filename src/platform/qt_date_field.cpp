#include "platform/qt_date_field.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QRegularExpression>
#include <QSignalBlocker>

#include "platform/qt_window.h"
#include "platform/ui.h"

namespace platform {
namespace {

constexpr const char* kRefusalTitle = "日付エラ－";

int SectionLength(QDateTimeEdit::Section section) {
  switch (section) {
    case QDateTimeEdit::YearSection: return 4;
    case QDateTimeEdit::MonthSection:
    case QDateTimeEdit::DaySection: return 2;
    default: return 0;
  }
}

bool AllDigits(const QString& text) {
  for (const QChar c : text)
    if (c < u'0' || c > u'9') return false;
  return !text.isEmpty();
}

}  // namespace

DateField::DateField(QWidget* parent) : QDateEdit(parent) {
  setCalendarPopup(true);
  setDisplayFormat(QStringLiteral("yyyy/MM/dd"));
  lineEdit()->installEventFilter(this);
}

QDate DateField::ParseTyped(const QString& text) {
  static const QRegularExpression pattern(QStringLiteral("^\\s*(\\d{1,4})/(\\d{1,2})/(\\d{1,2})\\s*$"));
  const QRegularExpressionMatch m = pattern.match(text);
  if (!m.hasMatch()) return {};
  return QDate(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
}

bool DateField::StartsWholeDate() const {
  const QLineEdit* edit = lineEdit();
  return fresh_ || currentSection() == YearSection || (edit->hasSelectedText() && edit->selectedText() == edit->text());
}

void DateField::Begin() {
  const QLineEdit* edit = lineEdit();
  typing_ = true;
  fresh_ = false;
  typed_.clear();
  before_ = date();
  startSection_ = currentSection();
  startAllSelected_ = edit->hasSelectedText() && edit->selectedText() == edit->text();
  // The spin box's validator would mend the text as it is typed (a 30 February shown as the
  // 28th): while the entry lasts the field shows exactly what was typed.
  validator_ = edit->validator();
  lineEdit()->setValidator(nullptr);
}

void DateField::Follow() {
  const QDate typed = ParseTyped(typed_);
  const QDate held = typed.isValid() && typed >= minimumDate() && typed <= maximumDate() ? typed : before_;
  if (date() != held) setDate(held);
  // The spin box's own reading of its text stays out of the way until the entry ends.
  const QSignalBlocker quiet(lineEdit());
  lineEdit()->setText(typed_);
  lineEdit()->setCursorPosition(static_cast<int>(typed_.size()));
}

bool DateField::Finish(bool tell) {
  typing_ = false;
  lineEdit()->setValidator(validator_);
  const auto show = [this](const QDate& d) {
    setDate(d);
    const QSignalBlocker quiet(lineEdit());
    lineEdit()->setText(textFromDateTime(dateTime()));
  };
  const QDate typed = ParseTyped(typed_);
  if (typed.isValid() && typed >= minimumDate() && typed <= maximumDate()) {
    show(typed);
    return true;
  }
  show(before_);
  if (typed_.isEmpty()) return true;
  if (!startAllSelected_ && AllDigits(typed_) && typed_.size() <= SectionLength(startSection_)) {
    // A day or a month typed into its own section: the section takes it as it always has.
    setSelectedSection(startSection_);
    for (const QChar c : std::as_const(typed_)) {
      QKeyEvent key(QEvent::KeyPress, Qt::Key_0 + (c.unicode() - u'0'), Qt::NoModifier, QString(c));
      QDateEdit::keyPressEvent(&key);
    }
    return true;
  }
  if (tell) Refuse(typed_);
  return false;
}

void DateField::Refuse(const QString& typed) {
  const std::string text = "日付「" + S(typed) +
                           "」を読み取れません。\r\r年/月/日の順に、例えば 2027/04/10 "
                           "のように入力してください。日付は元のままです。";
  UI().MessageBox(text, MsgButtons::OK, MsgIcon::Exclamation, kRefusalTitle);
}

bool DateField::event(QEvent* event) {
  // Before anyone hears of the focus leaving, the field holds what was typed, so that the
  // dialog's own check on leaving sees the date the user will see. A switch to another
  // window leaves the entry as it is, to be finished on return.
  if (event->type() == QEvent::FocusAboutToChange && typing_ &&
      static_cast<QFocusEvent*>(event)->reason() != Qt::ActiveWindowFocusReason)
    refusalPending_ = !Finish(false);
  return QDateEdit::event(event);
}

bool DateField::eventFilter(QObject* watched, QEvent* event) {
  if (watched == lineEdit() &&
      (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick)) {
    const bool refused = typing_ && !Finish(true);
    fresh_ = true;
    // The click that brought the box up does not also place the caret behind it.
    if (refused) return true;
  }
  return QDateEdit::eventFilter(watched, event);
}

void DateField::keyPressEvent(QKeyEvent* event) {
  const QString text = event->text();
  const bool plain = !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
  const bool printable = plain && text.size() == 1 && text.at(0).isPrint();
  if (!typing_) {
    if (!(printable && text.at(0).isDigit() && StartsWholeDate())) {
      fresh_ = false;
      QDateEdit::keyPressEvent(event);
      return;
    }
    Begin();
  }
  switch (event->key()) {
    case Qt::Key_Backspace:
      typed_.chop(1);
      Follow();
      return;
    case Qt::Key_Escape:
      typed_.clear();
      Finish(false);
      fresh_ = true;
      return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
      // A refused date keeps Enter from reaching the dialog, which would take the old date.
      if (Finish(true)) QDateEdit::keyPressEvent(event);
      return;
    default: break;
  }
  if (printable) {
    typed_ += text;
    Follow();
    return;
  }
  if (Finish(true)) QDateEdit::keyPressEvent(event);
}

void DateField::mousePressEvent(QMouseEvent* event) {
  // The arrows and the calendar button work on the date as typed; after a refused one the
  // click has done its part by bringing up the box.
  if (typing_ && !Finish(true)) return;
  QDateEdit::mousePressEvent(event);
}

void DateField::wheelEvent(QWheelEvent* event) {
  if (typing_ && !Finish(true)) return;
  QDateEdit::wheelEvent(event);
}

void DateField::focusInEvent(QFocusEvent* event) {
  QDateEdit::focusInEvent(event);
  fresh_ = true;
}

void DateField::focusOutEvent(QFocusEvent* event) {
  const Qt::FocusReason reason = event->reason();
  // A switch to another application leaves the entry as it is, to be finished on return.
  if (typing_ && reason != Qt::ActiveWindowFocusReason) refusalPending_ = !Finish(false);
  QDateEdit::focusOutEvent(event);
  if (!refusalPending_) return;
  refusalPending_ = false;
  // Not in the middle of the focus change, nor over a menu that is opening.
  TellAfterFocusChange(this, reason, [this, typed = typed_] { Refuse(typed); });
}

DateField* MakeDateField(QWidget* parent, const QString& name, int x, int y, int w) {
  auto* field = new DateField(parent);
  field->setObjectName(name);
  field->setGeometry(x, y, w, 24);
  return field;
}

}  // namespace platform
