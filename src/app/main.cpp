#include <QApplication>

#include "app/frmMDImain.h"
#include "app/qt_appfont.h"
#include "cp/qt_cp_run_menu.h"
#include "editors/qt_thermal_menu.h"
#include "femcrack/qt_fem_menu.h"
#include "femcrack/qt_fem_run_menu.h"
#include "histories/qt_history_menu.h"
#include "pictures/qt_picture_menu.h"
#include "platform/qt_desktop.h"
#include "platform/qt_ui.h"
#include "resultfiles/text_writer.h"
#include "stressinput/qt_cp_menu.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  ApplyApplicationFont(app);
  platform::InstallJapaneseTranslations(app);
  platform::InstallDialogKeys(app);
  platform::QtUI ui(resultfiles::WriteTextFile);
  platform::SetUI(&ui);

  // Creating the main window runs the start-up: splash and charts, capacities
  // (InitConstants) and the workflow's first enabled state.
  frmMDImain window;
  editors::ConnectSectionEditorMenus(window);
  pictures::ConnectPictureMenus(window);
  stressinput::ConnectCPMenus(window);
  cp::ConnectCPRunMenu(window);
  femcrack::ConnectFEMMenus(window);
  femcrack::ConnectFEMRunMenu(window);
  histories::ConnectHistoryMenus(window);
  ui.SetParentWindow(&window);
  window.show();
  const int rc = app.exec();
  platform::SetUI(nullptr);
  return rc;
}
