#pragma once
// The date field of every dialog: "yyyy/MM/dd" with the calendar pop-up.
//
// A date typed as a whole is taken as a whole. Section editing alone cannot do that: a year
// typed into the month or day section (where a click usually lands) is lost, and a "/"
// typed after the year jumps one section too far. So the first digit typed after the field
// gets the focus or is clicked, with all of it selected, or with the year section current,
// starts a free entry: the field shows what is typed, and leaving the field or Enter reads
// it as year/month/day. A date that cannot be read is refused with a message and the field
// keeps the date it had before; meanwhile the field's date is never a part of the typed one.
// A few digits without "/" that fit the section they were typed in edit that section as
// before. The refusal is shown once the focus has gone where it was going, never from
// inside the focus change: a click that took the focus from the field with a date it
// refuses is dropped, so that it does not act after the box on a control the user has not
// clicked since (a list opening by itself); the user reads the box and clicks again.
#include <QDate>
#include <QDateEdit>
#include <QString>

class QValidator;

namespace platform {

class DateField : public QDateEdit {
 public:
  explicit DateField(QWidget* parent = nullptr);

  // The date a typed text names ("2027/04/10", "2027/4/1"), or an invalid date.
  static QDate ParseTyped(const QString& text);

  // True while the field loses the focus with a typed date it refuses, before the user is
  // told: the field holds its earlier date again, which nobody typed, so a dialog's own
  // check on the field's losing the focus has nothing to check.
  bool RefusingEntry() const { return refusalPending_; }

 protected:
  bool event(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;

 private:
  bool StartsWholeDate() const;
  void Begin();
  // Shows the typed text and keeps the field's date at the typed date, or at the date from
  // before the entry while the text names none.
  void Follow();
  // Ends the entry: true when the typed text was taken (or there was none); false when it
  // was refused, the date put back and, with `tell`, the user told.
  bool Finish(bool tell);
  void Refuse(const QString& typed);

  bool typing_ = false;
  bool fresh_ = false;  // the next digit starts a whole date
  bool refusalPending_ = false;
  QString typed_;
  const QValidator* validator_ = nullptr;
  QDate before_;
  QDateTimeEdit::Section startSection_ = QDateTimeEdit::NoSection;
  bool startAllSelected_ = false;
};

// A date field named `name` at x, y, w wide.
DateField* MakeDateField(QWidget* parent, const QString& name, int x, int y, int w = 140);

}  // namespace platform
