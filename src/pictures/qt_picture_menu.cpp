#include "pictures/qt_picture_menu.h"

#include <QString>
#include <string>

#include "model/model.h"
#include "pictures/Pic.h"
#include "pictures/picture_modes.h"
#include "platform/qt_window.h"
#include "workflow/qt_main_window.h"
#include "workflow/qt_result_window.h"
#include "workflow/result_launcher.h"

namespace pictures {

Pic* OpenPictureWindow(QWidget* owner) {
  const model::ThermalMesh& m = model::Model();
  return workflow::OpenResultWindow<Pic>(owner, m.PictureMode, m.BasePath);
}

void PictureItem_Click(std::string_view item, QWidget* owner) {
  for (const PictureItem& row : PictureItems()) {
    if (row.item != item) continue;
    workflow::ResultWindowLauncher(row.item, model::Model().PictureMode, row.value,
                                   [owner] { OpenPictureWindow(owner); });
    return;
  }
}

void ConnectPictureMenus(workflow::MainWindow& mainWindow) {
  for (const PictureItem& row : PictureItems()) {
    const std::string item(row.item);
    mainWindow.connectMenu(platform::Q(item), [item, w = mainWindow.widget()] { PictureItem_Click(item, w); });
  }
}

}  // namespace pictures
