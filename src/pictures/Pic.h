#pragma once
// The result picture window: meshes with element and node numbers; the temperature, CP and
// hybrid stress, crack-width and crack-index contours of a step with legend and title; the
// deformed FEM mesh, its principal-stress segments and Gauss-point stress contour; the
// all-period maximum and minimum maps. It reads the files of its picture mode into a
// result set of its own when it loads, and draws from that set only; its menus zoom and
// pan, set the element range and the magnification, switch numbers and colours, copy the
// picture, and open the step dialog and the maxima list. There is one picture window: the
// result handlers load it and show it.
#include <QHash>
#include <QMainWindow>
#include <QPointer>
#include <functional>
#include <optional>
#include <string>

#include "pictures/picture_data.h"
#include "pictures/picture_drawing.h"
#include "pictures/picture_modes.h"
#include "pictures/qt_stepped_picture.h"

class QAction;
class QMenu;
class frmStepSelect;

namespace editors {
class MeshCanvas;
}

class Pic : public QMainWindow, public SteppedPicture {
  Q_OBJECT
 public:
  // Builds the window; Form_Load reads the files.
  explicit Pic(QWidget* owner = nullptr);
  ~Pic() override;

  // Loading for the current PictureMode and BasePath: a fresh result set, the menus as a
  // new window has them (numbers off, every item shown, the colour items checked as the
  // switches stand) and the magnification 1.
  void Form_Load();
  // Loads the window again in place for a new mode or project: the step dialog of the old
  // data closes, and the picture is drawn anew.
  void Reload();
  // The last load refused its results as those of another mesh: the window is not to show.
  bool loadRefused() const { return data_.ResultsRefused; }
  void Form_Resize();
  void Form_MouseDown(Qt::MouseButton button);
  // Sets the caption, hides the items the mode has no use for and draws the mode's
  // picture, or its all-period map while MaxViewMode asks for it.
  void RedrawPicture();
  // Draws with one drawer (the step dialog's, the maxima list's, the zoom items'). The
  // per-step drawers draw PictureStep, within the steps of the results loaded; a mesh that
  // was not read leaves the picture empty.
  void Draw(pictures::Drawer drawer);
  void DrawThermalColor() { Draw(pictures::Drawer::ThermalColor); }
  void DrawCPStressColor() { Draw(pictures::Drawer::CPStressColor); }
  void DrawCPMCrackIndex() { Draw(pictures::Drawer::CPMCrackIndex); }
  void DrawFEMCrackIndex() { Draw(pictures::Drawer::FEMCrackIndex); }
  void DrawDeformation() { Draw(pictures::Drawer::Deformation); }
  void DrawStressArrow() { Draw(pictures::Drawer::StressArrow); }
  void DrawStressColor() { Draw(pictures::Drawer::StressColor); }
  void DrawMaxTemp() { Draw(pictures::Drawer::MaxTemp); }
  void DrawMaxStressF() { Draw(pictures::Drawer::MaxStressF); }
  void DrawMaxStressC() { Draw(pictures::Drawer::MaxStressC); }
  void DrawMaxCrackF() { Draw(pictures::Drawer::MaxCrackF); }
  void DrawMaxCrackC() { Draw(pictures::Drawer::MaxCrackC); }
  void DrawPictureMesh() { Draw(pictures::Drawer::PictureMesh); }

  // The items of the menus and the pop-up.
  void mnuInputElementNo_Click();
  void mnuPlotElementNo_Click();
  void mnuPlotNodalNo_Click();
  void mnuMagnification_Click();
  void mnuPopupMagnification_Click();
  void mnuReverse_Click();
  void mnuMonochrome_Click();
  void mnuClipBoard_Click();
  void mnuStepSelect_Click();
  void mnuStepMaxTemp_Click();
  void mnuStepMaxStress_Click();
  void mnuStepMinCrackIndex_Click();
  void mnuPicEnd_Click();

  const pictures::PictureData& data() const { return data_; }
  const std::string& loadedMode() const override { return data_.LoadedMode; }
  const std::string& loadedBasePath() const override { return data_.BasePath; }
  // Counts the loads of every picture window of the run, so that the dialogs of a load can
  // tell that the window has since been loaded afresh.
  long long loadSerial() const { return loadSerial_; }
  // The last step the results hold, when the mode read per-step results (temperatures, CP
  // or hybrid histories, FEM crack indices, Gauss-point stresses, displacements); the step
  // dialog offers no step beyond it, and the drawers draw none beyond it.
  std::optional<int> ResultStepCount() const override;
  // The step dialog's drawing of the chosen step: the drawer of the loaded mode.
  void DrawChosenStep() override { Draw(pictures::StepDialogDrawer(loadedMode())); }
  QWidget* pictureWidget() override { return this; }

  editors::MeshCanvas* canvas() const { return canvas_; }
  QMenu* popupMenu() const { return mnuPopup_; }
  // A menu or pop-up item, separator or menu head by its control name (nullptr if none).
  QAction* item(const QString& name) const { return items_.value(name, nullptr); }
  frmStepSelect* stepDialog() const;
  // The commands of the last picture drawn (an empty picture: only the clearing).
  const editors::DrawList& lastPicture() const { return lastPicture_; }

 signals:
  // A picture has been drawn on the surface.
  void pictureDrawn();

 protected:
  // Form_Unload: the shared view back to its defaults; the step dialog and its animation end
  // with the window.
  void closeEvent(QCloseEvent* event) override;

 private:
  void BuildMenus();
  void BuildPopup();
  QAction* Connect(const char* name, void (Pic::*handler)());
  void ClearPicture();
  void Show(editors::DrawList&& list);
  pictures::PictureDrawOptions DrawOptions() const;
  void RunReader(pictures::Reader reader);
  void Magnification(bool fromPopup);
  void ShowMaxList(std::string_view maxViewMode);
  void CloseStepDialog();
  bool Checked(const char* name) const;
  static void Guarded(const std::function<void()>& handler);

  editors::MeshCanvas* canvas_ = nullptr;
  QMenu* mnuPopup_ = nullptr;
  QHash<QString, QAction*> items_;
  QPointer<frmStepSelect> stepDialog_;
  pictures::PictureData data_;
  editors::DrawList lastPicture_;
  long long loadSerial_ = 0;
  // A picture that ended on a zero-extent message is not redrawn by size changes, so the
  // message does not come back with every one.
  bool lastDrawFailed_ = false;
};
