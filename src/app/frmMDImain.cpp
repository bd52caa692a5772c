#include "app/frmMDImain.h"

#include <QAction>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QWindow>
#include <exception>
#include <string>

#include "app/frmOption.h"
#include "app/frmVersion.h"
#include "app/menu_tree.h"
#include "model/errorbox.h"
#include "model/model.h"
#include "platform/errors.h"
#include "platform/qt_window.h"
#include "platform/ui.h"
#include "stressinput/frmStressMaterialInput.h"
#include "workflow/help.h"
#include "workflow/menu_chain.h"
#include "workflow/project_prompt.h"
#include "workflow/qt_window_registry.h"

using platform::Q;

namespace {
// Runs a menu handler so that no failure escapes into the event loop.
void Guarded(const std::function<void()>& handler) {
  try {
    handler();
  } catch (const platform::PlatformError& e) {
    model::ShowErrorMessage(e, "");
  } catch (const std::exception& e) {
    platform::UI().MessageBox(std::string("エラーが発生しました。\r") + e.what(), platform::MsgButtons::OK,
                              platform::MsgIcon::Exclamation, "エラー");
  }
}
}  // namespace

frmMDImain::frmMDImain(MainWindowOptions options, QWidget* parent) : QMainWindow(parent), options_(std::move(options)) {
  setObjectName(QStringLiteral("frmMDImain"));
  setWindowTitle(QStringLiteral("Vardelo2"));
  platform::SetMainWindow(this);
  mdiArea_ = new QMdiArea(this);
  mdiArea_->setObjectName(QStringLiteral("MDIClient"));
  setCentralWidget(mdiArea_);
  resize(1024, 720);
  buildMenus();

  connectMenu(QStringLiteral("mnuFileNew"), [this] { mnuFileNew_Click(); });
  connectMenu(QStringLiteral("mnuFileOpen"), [this] { mnuFileOpen_Click(); });
  connectMenu(QStringLiteral("mnuFileEnd"), [this] { mnuFileEnd_Click(); });
  connectMenu(QStringLiteral("mnuHelpDisp"), [this] { mnuHelpDisp_Click(); });
  connectMenu(QStringLiteral("mnuWebPage"), [this] { mnuWebPage_Click(); });
  connectMenu(QStringLiteral("mnuMail"), [this] { mnuMail_Click(); });
  connectMenu(QStringLiteral("mnuHelpVersion"), [this] { mnuHelpVersion_Click(); });
  connectMenu(QStringLiteral("mnuOption"), [this] { mnuOption_Click(); });

  workflow::SetMenuEnabler([this](std::string_view item, bool enabled) { setMenuEnabled(item, enabled); });
  // The attribute editor's pop-up item opens the stress-material dialog of a subsystem
  // above its own.
  workflow::RegisterWindowOpener("frmStressMaterialInput", [](QWidget* owner) {
    workflow::ShowWindowOwnedBy<frmStressMaterialInput>(owner, owner);
  });
  MDIForm_Load();
}

frmMDImain::~frmMDImain() {
  workflow::SetMenuEnabler(nullptr);
  if (platform::MainWindow() == this) platform::SetMainWindow(nullptr);
}

void frmMDImain::buildMenus() {
  QMenu* parents[3] = {nullptr, nullptr, nullptr};
  for (const app::MenuEntry& e : app::MenuTree()) {
    const QString name = Q(e.name);
    if (e.submenu) {
      QMenu* m = e.level == 0 ? menuBar()->addMenu(Q(e.caption)) : parents[e.level - 1]->addMenu(Q(e.caption));
      m->setObjectName(name);
      m->menuAction()->setObjectName(name);
      parents[e.level] = m;
      menus_.insert(name, m);
      actions_.insert(name, m->menuAction());
      continue;
    }
    QMenu* owner = parents[e.level - 1];
    QAction* a = e.IsSeparator() ? owner->addSeparator() : owner->addAction(Q(e.caption));
    a->setObjectName(name);
    actions_.insert(name, a);
  }
}

void frmMDImain::MDIForm_Load() {
  {
    frmSplush splash;
    splash.Form_Load();
    if (options_.showSplash) {
      splash.show();
      // Let the window reach the screen before the thread is held.
      for (int i = 0; i < 20 && !(splash.windowHandle() && splash.windowHandle()->isExposed()); ++i)
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents, 25);
      splash.repaint();
    }
    splash.Form_Unload(options_.showSplash ? options_.splashHold : std::chrono::milliseconds(0));
    app::ReportRestraintChartProblem(splash.chartLoad());
  }
  model::InitConstants();
  workflow::ApplyStepChain(workflow::StepWriter::MainWindowLoad);
}

QAction* frmMDImain::menuAction(const QString& objectName) const { return actions_.value(objectName, nullptr); }

QMenu* frmMDImain::menu(const QString& objectName) const { return menus_.value(objectName, nullptr); }

void frmMDImain::connectMenu(const QString& objectName, std::function<void()> handler) {
  QAction* a = menuAction(objectName);
  if (!a) return;
  connect(a, &QAction::triggered, this, [h = std::move(handler)] { Guarded(h); });
}

void frmMDImain::setMenuEnabled(std::string_view item, bool enabled) {
  if (QAction* a = menuAction(Q(item))) a->setEnabled(enabled);
}

void frmMDImain::mnuFileNew_Click() { workflow::FileNew(); }

void frmMDImain::mnuFileOpen_Click() { workflow::FileOpen(); }

void frmMDImain::mnuFileEnd_Click() {
  // Ends at once: nothing is saved or asked, no window gets to close itself.
  if (options_.endProgram)
    options_.endProgram();
  else
    QCoreApplication::exit(0);
}

void frmMDImain::mnuHelpDisp_Click() { workflow::ShowHelpNotSupported(); }

void frmMDImain::mnuWebPage_Click() { workflow::OpenSupportWebPage(); }

void frmMDImain::mnuMail_Click() { workflow::OpenSupportMail(); }

void frmMDImain::mnuHelpVersion_Click() {
  if (!version_) {
    version_ = new frmVersion(this);
    platform::OwnWindow(version_);
  }
  version_->show();
  version_->raise();
  version_->activateWindow();
}

void frmMDImain::mnuOption_Click() {
  if (!option_) {
    option_ = new frmOption(this);
    platform::OwnWindow(option_);
  }
  option_->show();
  option_->raise();
  option_->activateWindow();
}

void frmMDImain::closeEvent(QCloseEvent* event) {
  // The close box ends the program as "終了" does.
  event->accept();
  mnuFileEnd_Click();
}
