#pragma once
// What the subsystems reach of the main window: its menu items by object name, and the
// window itself as the owner of what they open. The main window implements it; a menu
// handler below it never needs to know the main window's class.
#include <QString>
#include <functional>

class QAction;
class QWidget;

namespace workflow {

class MainWindow {
 public:
  // The action of a menu item, separator or submenu by its object name (nullptr if none).
  virtual QAction* menuAction(const QString& objectName) const = 0;
  // Connects a handler to a menu item. A failure the handler does not trap is shown in an
  // error box and goes no further.
  virtual void connectMenu(const QString& objectName, std::function<void()> handler) = 0;
  // The window itself: the owner of the windows and boxes the handlers open.
  virtual QWidget* widget() = 0;

 protected:
  ~MainWindow() = default;
};

}  // namespace workflow
