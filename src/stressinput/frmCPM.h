#pragma once
// The CP mesh window: the region mesh of the CP, hybrid and surface methods, on which the
// user places the reinforcing bars ("ReinforcingBar") or selects elements and gives them
// their strength ("Strength", "SurfaceStrength"); "終了" writes the CP data set of the mode.
// The mode (InputMode) is chosen by the main window before it opens the window; the core of
// every handler is in stressinput/cpm_window.h.
#include <cstdint>
#include <string>

#include "editors/qt_mesh_editor.h"

class frmCPM : public editors::MeshEditorWindow {
  Q_OBJECT
 public:
  explicit frmCPM(QWidget* owner = nullptr);

  // Shows the window for the current InputMode. One already open for the same mode is
  // brought to the front without loading again; one open for another mode is loaded afresh
  // for it. Either way it is redrawn once the caller's handler has finished.
  static frmCPM* Open(QWidget* owner);

  // The region mesh with the reference point and the bars. When bars are proposed and the
  // drawing was not caused by a change of size, the registration question follows once the
  // picture is on the screen.
  void DrawElementMesh() override;

  void Form_Load();
  void MeshEnd_Click();
  void mnuHelp_Click();
  void mnuBarSet_Click();
  void mnuBarRead_Click();
  void mnuBarEdit_Click();
  void mnuStrength_Click();

  // True while the registration question waits for the event loop.
  bool registrationQuestionQueued() const { return questionQueued_; }

  // 1 from a change of size until the end of the next drawing.
  int16_t ResizeRedraw = 0;

 protected:
  void GotFocus() override;
  bool event(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void QueueRegistrationQuestion();
  void AskRegistration();

  std::string loadedMode_;
  bool questionQueued_ = false;
  bool asking_ = false;
  // The question's own box took the focus away: the activation that follows its closing
  // redraws without asking again.
  bool boxTookFocus_ = false;
  bool quietDrawing_ = false;
};
