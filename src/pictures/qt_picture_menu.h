#pragma once
// The picture items of the main window's "解析結果" menu: each writes its picture mode and
// opens the one picture window for it.
#include <string_view>

class QWidget;
namespace workflow {
class MainWindow;
}
class Pic;

namespace pictures {

// Loads the picture window for the current PictureMode and shows it. An open window loaded
// for another mode or project is loaded again for this one (it never draws the new mode
// from the old data); one loaded for the same is brought to the front. A window whose
// loading fails is not shown.
Pic* OpenPictureWindow(QWidget* owner);

// The handler of one picture item (mnuFEMThermalContour_Click and the others).
void PictureItem_Click(std::string_view item, QWidget* owner);

// Connects the twelve picture items of the main window.
void ConnectPictureMenus(workflow::MainWindow& mainWindow);

}  // namespace pictures
