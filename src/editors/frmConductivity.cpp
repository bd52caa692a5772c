#include "editors/frmConductivity.h"

#include "conditions/conduct_input.h"
#include "conditions/frmConductIn.h"
#include "editors/heat_transfer_edges.h"
#include "editors/qt_mesh_canvas.h"
#include "model/model.h"
#include "model/time_steps.h"
#include "workflow/help.h"
#include "workflow/qt_window_registry.h"

namespace {

constexpr editors::PopupItem kPopupItems[] = {
    editors::PopupCommand("mnuConductivity", "熱伝達係数の入力"), editors::PopupSeparator("Line1"),
    editors::PopupCommand("mnuNextLift2", "次のリフトに進む"),    editors::PopupSeparator("Line2"),
    editors::PopupSubmenu(editors::kPopupZoomMenu, "ズ－ム"),
};

}  // namespace

frmConductivity::frmConductivity(QWidget* owner) : MeshEditorWindow(owner, "frmConductivity", "mnuNubering") {
  setWindowTitle(QStringLiteral("熱伝達境界の設定"));
  AddMenuBarItem("mnuNextLift1", "次のリフトに進む", [this] { mnuNextLift1_Click(); });
  AddMenuBarItem("mnuHelp", "ヘルプ", [this] { mnuHelp_Click(); });
  AddMenuBarItem("mnuEnd", "終了", [this] { mnuEnd_Click(); });

  BuildPopup(kPopupItems);
  ConnectPopupItem("mnuConductivity", [this] { mnuConductivity_Click(); });
  ConnectPopupItem("mnuNextLift2", [this] { mnuNextLift2_Click(); });

  AddCanvas([](editors::DrawList& highlight) { (void)editors::LineOutInCheck(&highlight); });

  Form_Load();
  platform::CentreOnScreen(this);
}

frmConductivity* frmConductivity::Open(QWidget* owner) {
  // The tables start empty again: a coefficient dialog still open holds sides for the old ones.
  if (workflow::FindOpenWindow<frmConductivity>())
    if (frmConductIn* dialog = workflow::FindOpenWindow<frmConductIn>()) dialog->close();
  return OpenAfresh<frmConductivity>(owner);
}

void frmConductivity::Form_Load() { LoadAfresh(QString::fromStdString(editors::OpenConductivityEditor())); }

void frmConductivity::DrawElementMesh() { DrawPicture(editors::DrawConductivityMesh); }

void frmConductivity::LineOutInCheck() {
  editors::DrawList highlight;
  (void)editors::LineOutInCheck(&highlight);
  if (!highlight.Empty()) canvas()->Draw(highlight);
}

void frmConductivity::GotFocus() { DrawElementMesh(); }

void frmConductivity::mnuConductivity_Click() {
  // The dialog turns its period dates into steps: the calendar must be this project's.
  if (!model::EnsureStepCalendar()) return;
  // The dialog keeps the sides as they are now; a later redraw here forgets the pick.
  const conditions::EdgePick pick = conditions::TakeEdgePick();
  frmConductIn::HandOver(this, pick);
  editors::MarkHandedOverSides();
}

void frmConductivity::NextLift() {
  switch (editors::NextLift()) {
    case editors::LiftStep::Finished: close(); break;
    case editors::LiftStep::NextLift:
      setWindowTitle(QString::fromStdString(editors::ConductivityCaption(model::Model().BoundaryLift)));
      DrawElementMesh();
      break;
    case editors::LiftStep::WriteFailed: break;
  }
}

void frmConductivity::mnuNextLift1_Click() { NextLift(); }

void frmConductivity::mnuNextLift2_Click() { NextLift(); }

void frmConductivity::mnuHelp_Click() { workflow::HelpMessageBox(editors::ConductivityHelp()); }

void frmConductivity::mnuEnd_Click() {
  if (editors::EndConductivity()) close();
}
