#pragma once
// The form of the two calculation-condition dialogs: a grid of labelled value boxes with
// their units, the crack-index group, an optional widget below it, and "O K" / "Cancel".
#include <initializer_list>

class QLineEdit;
class QPushButton;
class QWidget;

namespace stressinput {

// A value box of the form, right-aligned and 110 pixels wide.
QLineEdit* ConditionBox(QWidget* parent, const char* name);

struct ConditionRow {
  const char* label;
  QLineEdit* box;
  const char* unit;
};

struct ConditionForm {
  QLineEdit* crackIndex;  // "txtCrackIndex"
  QPushButton* ok;        // "cmdOK"
  QPushButton* cancel;    // "cmdCancel"
};

// Lays the form out on `dialog`; `extra` (may be null) stands below the crack-index group.
ConditionForm LayOutConditionForm(QWidget* dialog, std::initializer_list<ConditionRow> rows, QWidget* extra);

}  // namespace stressinput
