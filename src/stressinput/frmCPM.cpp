#include "stressinput/frmCPM.h"

#include <QAction>
#include <QEvent>
#include <QTimer>

#include "editors/qt_mesh_canvas.h"
#include "model/model.h"
#include "platform/qt_window.h"
#include "stressinput/cp_dataset.h"
#include "stressinput/cpm_window.h"
#include "stressinput/frmHyBarProp.h"
#include "stressinput/frmR_Bar.h"
#include "stressinput/frmStrength.h"
#include "workflow/help.h"
#include "workflow/qt_window_registry.h"

using platform::Q;

frmCPM::frmCPM(QWidget* owner) : MeshEditorWindow(owner, "frmCPM", "Numbering") {
  AddMenuBarItem("mnuHelp", "ヘルプ", [this] { mnuHelp_Click(); });
  AddMenuBarItem("MeshEnd", "終了", [this] { MeshEnd_Click(); });

  BuildPopup(stressinput::CPMPopupItems());
  ConnectPopupItem("mnuBarSet", [this] { mnuBarSet_Click(); });
  ConnectPopupItem("mnuBarRead", [this] { mnuBarRead_Click(); });
  ConnectPopupItem("mnuBarEdit", [this] { mnuBarEdit_Click(); });
  ConnectPopupItem(stressinput::kStrengthItem, [this] { mnuStrength_Click(); });
  ConnectPopupItem("mnuHyBarProp", [this] { frmHyBarProp::Open(this); });

  AddCanvas([](editors::DrawList& highlight) { stressinput::RunCPMSelection(highlight); });
  // Seen before the canvas handles the change of size and asks for the picture again.
  canvas()->installEventFilter(this);

  Form_Load();
  platform::CentreOnScreen(this);
}

frmCPM* frmCPM::Open(QWidget* owner) {
  frmCPM* w = workflow::FindOpenWindow<frmCPM>();
  if (w) {
    if (w->loadedMode_ != model::Model().InputMode) w->Form_Load();
    w->raise();
    w->activateWindow();
  } else {
    w = workflow::ShowWindow<frmCPM>(owner);
  }
  // The menu handler changes the model after showing the window (no bar registered yet).
  QTimer::singleShot(0, w, [w] { Guarded([w] { w->DrawElementMesh(); }); });
  return w;
}

void frmCPM::Form_Load() {
  const std::string caption = stressinput::OpenCPMWindow();
  loadedMode_ = model::Model().InputMode;
  ResizeRedraw = 0;
  LoadAfresh(Q(caption));
  const stressinput::CPMWindowMode mode = stressinput::CPMModeOf(loadedMode_);
  popupItem(stressinput::kBarMenu)->setVisible(mode.barItems);
  popupItem(stressinput::kStrengthItem)->setVisible(mode.strengthItem);
}

void frmCPM::DrawElementMesh() {
  const bool resize = ResizeRedraw == 1;
  DrawPicture(stressinput::DrawCPMesh, windowTitle().toStdString());
  ResizeRedraw = 0;
  if (!lastDrawFailed_ && !asking_ && !quietDrawing_ && stressinput::RegistrationDue(resize))
    QueueRegistrationQuestion();
}

void frmCPM::QueueRegistrationQuestion() {
  if (questionQueued_) return;
  questionQueued_ = true;
  // Asked once the picture is on the screen, never from inside a paint or size change.
  QTimer::singleShot(0, this, [this] {
    questionQueued_ = false;
    Guarded([this] { AskRegistration(); });
  });
}

void frmCPM::AskRegistration() {
  if (asking_ || !stressinput::RegistrationDue(false)) return;
  asking_ = true;
  boxTookFocus_ = false;
  bool accepted = false;
  try {
    accepted = stressinput::AskBarRegistration();
  } catch (...) {
    asking_ = false;
    throw;
  }
  asking_ = false;
  if (!accepted) return;
  editors::DrawList overlay;
  stressinput::DrawRegisteredBars(overlay);
  canvas()->Draw(overlay);
}

void frmCPM::GotFocus() {
  quietDrawing_ = boxTookFocus_;
  boxTookFocus_ = false;
  DrawElementMesh();
  quietDrawing_ = false;
}

bool frmCPM::event(QEvent* e) {
  if (e->type() == QEvent::WindowDeactivate && asking_) boxTookFocus_ = true;
  return MeshEditorWindow::event(e);
}

bool frmCPM::eventFilter(QObject* watched, QEvent* e) {
  if (watched == canvas() && e->type() == QEvent::Resize) ResizeRedraw = 1;
  return MeshEditorWindow::eventFilter(watched, e);
}

void frmCPM::MeshEnd_Click() {
  if (stressinput::RunCPMeshEnd()) close();
}

void frmCPM::mnuHelp_Click() { workflow::HelpMessageBox(stressinput::CPMHelpLines()); }

void frmCPM::mnuBarSet_Click() { workflow::ShowWindowOwnedBy<frmR_Bar>(this, this); }

void frmCPM::mnuBarRead_Click() {
  (void)stressinput::LoadRebarFile();
  // The rows read before a failure are shown too.
  DrawElementMesh();
}

void frmCPM::mnuBarEdit_Click() {
  if (stressinput::ReviewRebarFile()) close();
}

void frmCPM::mnuStrength_Click() { workflow::ShowWindowOwnedBy<frmStrength>(this, this); }
