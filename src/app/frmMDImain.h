#pragma once
// The main window: a multiple-document frame whose menu bar reaches every analysis step,
// result window, help item and option. The menus are built from the menu tree; the step
// items' Enabled state is the workflow (workflow/menu_chain.h).
#include <QHash>
#include <QMainWindow>
#include <QPointer>
#include <chrono>
#include <functional>
#include <string_view>

#include "app/frmSplush.h"
#include "workflow/qt_main_window.h"

class QAction;
class QMdiArea;
class QMenu;
class frmOption;
class frmVersion;

struct MainWindowOptions {
  bool showSplash = true;  // the charts are read either way
  std::chrono::milliseconds splashHold = frmSplush::kHold;
  // What "終了" and the close box do; the program ends by default.
  std::function<void()> endProgram;
};

class frmMDImain : public QMainWindow, public workflow::MainWindow {
  Q_OBJECT
 public:
  explicit frmMDImain(MainWindowOptions options = {}, QWidget* parent = nullptr);
  ~frmMDImain() override;

  QAction* menuAction(const QString& objectName) const override;
  // A submenu by its object name (nullptr if none).
  QMenu* menu(const QString& objectName) const;
  void connectMenu(const QString& objectName, std::function<void()> handler) override;
  QWidget* widget() override { return this; }

  QMdiArea* mdiArea() const { return mdiArea_; }

  // The File and Help handlers of this window.
  void mnuFileNew_Click();
  void mnuFileOpen_Click();
  void mnuFileEnd_Click();
  void mnuHelpDisp_Click();
  void mnuWebPage_Click();
  void mnuMail_Click();
  void mnuHelpVersion_Click();
  void mnuOption_Click();

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void buildMenus();
  void MDIForm_Load();
  void setMenuEnabled(std::string_view item, bool enabled);

  MainWindowOptions options_;
  QMdiArea* mdiArea_ = nullptr;
  QHash<QString, QAction*> actions_;
  QHash<QString, QMenu*> menus_;
  QPointer<frmVersion> version_;
  QPointer<frmOption> option_;
};
