#pragma once
// "解析ステップ" of the main window.
class QWidget;

namespace conditions {

// Asks for the project when none is chosen, loads the section mesh, the lift of every
// element (LiftCount the highest) and the lifts' parameters, and shows the step dialog.
// A failure (a missing or short lift file among them) is shown in the error-number box and
// the dialog is not shown.
void mnuStep_Click(QWidget* owner);

}  // namespace conditions
