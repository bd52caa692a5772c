#include "pictures/qt_picture_menu.h"

#include <QString>
#include <string>

#include "app/frmMDImain.h"
#include "app/result_launcher.h"
#include "editors/qt_window_registry.h"
#include "model/model.h"
#include "pictures/Pic.h"
#include "pictures/picture_modes.h"
#include "platform/qt_window.h"

namespace pictures {

Pic* OpenPictureWindow(QWidget* owner) {
  const model::ThermalMesh& m = model::Model();
  if (Pic* open = editors::FindOpenWindow<Pic>()) {
    if (open->loadedMode() != m.PictureMode || open->loadedBasePath() != m.BasePath) open->Reload();
    open->raise();
    open->activateWindow();
    return open;
  }
  auto* w = new Pic(owner);
  w->setAttribute(Qt::WA_DeleteOnClose);
  try {
    w->Form_Load();
  } catch (...) {
    delete w;
    throw;
  }
  editors::OpenWindowSlot<Pic>::instance = w;
  // Showing the window sizes it, and its first resize draws the first picture.
  w->show();
  w->raise();
  w->activateWindow();
  return w;
}

void PictureItem_Click(std::string_view item, QWidget* owner) {
  for (const PictureItem& row : PictureItems()) {
    if (row.item != item) continue;
    app::ResultWindowLauncher(row.item, model::Model().PictureMode, row.value, [owner] { OpenPictureWindow(owner); });
    return;
  }
}

void ConnectPictureMenus(frmMDImain& mainWindow) {
  for (const PictureItem& row : PictureItems()) {
    const std::string item(row.item);
    mainWindow.connectMenu(platform::Q(item), [item, w = &mainWindow] { PictureItem_Click(item, w); });
  }
}

}  // namespace pictures
