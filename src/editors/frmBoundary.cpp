#include "editors/frmBoundary.h"

#include <QAction>
#include <new>

#include "conditions/frmInitialTemp.h"
#include "conditions/frmLift.h"
#include "conditions/frmMaterialInput.h"
#include "editors/boundary_modes.h"
#include "editors/element_mesh_view.h"
#include "editors/frmFixedCondition.h"
#include "editors/region_export.h"
#include "editors/thermal_data_export.h"
#include "model/model.h"
#include "platform/errors.h"
#include "platform/qt_window.h"
#include "platform/ui.h"
#include "workflow/help.h"
#include "workflow/qt_window_registry.h"

using platform::Q;

frmBoundary::frmBoundary(QWidget* owner) : MeshEditorWindow(owner, "frmBoundary", "Numbering") {
  AddMenuBarItem("mnuHelp", "ヘルプ", [this] { mnuHelp_Click(); });
  AddMenuBarItem("MeshEnd", "終了", [this] { MeshEnd_Click(); });

  BuildPopup(editors::BoundaryPopupItems());
  ConnectPopupItem("mnuInitialTemp", [this] { mnuInitialTemp_Click(); });
  ConnectPopupItem("mnuInitialTempEdit", [this] { mnuInitialTempEdit_Click(); });
  ConnectPopupItem("mnuLift", [this] { mnuLift_Click(); });
  ConnectPopupItem("mnuLiftEdit1", [this] { mnuLiftEdit1_Click(); });
  ConnectPopupItem("mnuLiftEdit2", [this] { mnuLiftEdit2_Click(); });
  ConnectPopupItem("mnuMaterial", [this] { mnuMaterial_Click(); });
  ConnectPopupItem("mnuMaterialEdit", [this] { mnuMaterialEdit_Click(); });
  ConnectPopupItem("mnuCPMMeshSelect", [this] { mnuCPMMeshSelect_Click(); });
  ConnectPopupItem("mnuFix", [this] { mnuFix_Click(); });
  ConnectPopupItem("mnuStressMaterial", [this] { mnuStressMaterial_Click(); });
  ConnectPopupItem("mnuInputThermalAverage", [this] { mnuInputThermalAverage_Click(); });
  ConnectPopupItem("mnuInputThermalAll", [this] { mnuInputThermalAll_Click(); });

  AddCanvas([](editors::DrawList& highlight) { editors::RunSelectionTests(model::Model().InputMode, highlight); });

  Form_Load();
  platform::CentreOnScreen(this);
}

frmBoundary* frmBoundary::Open(QWidget* owner) { return OpenAfresh<frmBoundary>(owner); }

void frmBoundary::Form_Load() {
  surfaceKept_ = false;
  LoadAfresh(Q(editors::OpenBoundaryEditor()));
}

void frmBoundary::DrawElementMesh() { DrawPicture(editors::DrawElementMeshFull, windowTitle().toStdString()); }

void frmBoundary::GotFocus() {
  model::Model().RegionSelected = 0;
  lastDrawFailed_ = false;
  DrawElementMesh();
  // Once the user has kept the CP region, the focus coming back (from that very question
  // first of all) does not ask again: the End item still exports.
  if (model::Model().InputMode == editors::kSurfaceMeshMode && !surfaceKept_) {
    platform::UI().MessageBox(editors::kSurfaceMeshNotice);
    MeshEnd_Click();
  }
}

void frmBoundary::PreparePopup() {
  for (std::string_view name : editors::PopupItemsToHide(model::Model().InputMode))
    if (QAction* a = popupItem(Q(name))) a->setVisible(false);
}

void frmBoundary::MeshEnd_Click() {
  if (editors::RunBoundaryEnd())
    close();
  else if (model::Model().InputMode == editors::kSurfaceMeshMode)
    surfaceKept_ = true;
}

void frmBoundary::mnuHelp_Click() {
  for (const std::vector<std::string>& box : editors::BoundaryHelp(model::Model().InputMode))
    workflow::HelpMessageBox(box);
}

void frmBoundary::mnuInitialTemp_Click() { workflow::ShowWindowOwnedBy<frmInitialTemp>(this, this); }

void frmBoundary::mnuInitialTempEdit_Click() { editors::WorksheetCheck(editors::WorksheetItem::InitialTempEdit); }

void frmBoundary::mnuLift_Click() {
  try {
    editors::RaiseLiftMarks();
    workflow::ShowWindowOwnedBy<frmLift>(this, this);
  } catch (const platform::PlatformError& e) {
    if (e.number() == platform::kErrSubscript)
      platform::UI().MessageBox(editors::kNoLiftRegionMessage, platform::MsgButtons::OK, platform::MsgIcon::Exclamation,
                                editors::kNoLiftRegionTitle);
  } catch (const std::bad_alloc&) {
  }
}

void frmBoundary::mnuLiftEdit1_Click() { editors::WorksheetCheck(editors::WorksheetItem::LiftEdit1); }

void frmBoundary::mnuLiftEdit2_Click() { editors::WorksheetCheck(editors::WorksheetItem::LiftEdit2); }

void frmBoundary::mnuMaterial_Click() { workflow::ShowWindowOwnedBy<frmMaterialInput>(this, this); }

void frmBoundary::mnuMaterialEdit_Click() { editors::WorksheetCheck(editors::WorksheetItem::MaterialEdit); }

void frmBoundary::mnuCPMMeshSelect_Click() {
  // A refused region is explained by the exporter; the window stays for another selection.
  if (editors::CreateCPMMesh()) close();
}

void frmBoundary::mnuFix_Click() { workflow::ShowWindowOwnedBy<frmFixedCondition>(this, this); }

void frmBoundary::mnuStressMaterial_Click() { workflow::OpenRegisteredWindow("frmStressMaterialInput", this); }

void frmBoundary::mnuInputThermalAverage_Click() {
  // A refusal has been explained; the window stays for another selection.
  if (editors::CreateThermalData(editors::ThermalDataMode::SelectedAverage)) close();
}

void frmBoundary::mnuInputThermalAll_Click() {
  if (editors::CreateThermalData(editors::ThermalDataMode::AsIs)) close();
}
