#include "pictures/Pic.h"

#include <QAction>
#include <QClipboard>
#include <QCloseEvent>
#include <QCursor>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QMenu>
#include <QMenuBar>
#include <algorithm>

#include "editors/mesh_viewport.h"
#include "editors/qt_mesh_canvas.h"
#include "model/colors.h"
#include "model/errorbox.h"
#include "model/model.h"
#include "pictures/fem_drawings.h"
#include "pictures/fem_results.h"
#include "pictures/frmMaxList.h"
#include "pictures/frmStepSelect.h"
#include "pictures/max_stress.h"
#include "pictures/picture_mesh.h"
#include "pictures/picture_state.h"
#include "pictures/stress_contours.h"
#include "pictures/stress_results.h"
#include "pictures/thermal_contours.h"
#include "pictures/thermal_results.h"
#include "platform/qt_window.h"
#include "platform/ui.h"
#include "workflow/qt_window_registry.h"

using pictures::Drawer;
using pictures::PictureState;
using platform::Q;

namespace {

long long nextLoadSerial = 0;

constexpr const char* kCheckable[] = {"mnuPlotElementNo", "mnuPlotNodalNo", "mnuReverse", "mnuMonochrome"};

}  // namespace

Pic::Pic(QWidget* owner) : QMainWindow(owner) {
  setObjectName(QStringLiteral("Pic"));
  BuildMenus();
  BuildPopup();

  canvas_ = new editors::MeshCanvas(this);
  canvas_->setObjectName(QStringLiteral("PicSurface"));
  setCentralWidget(canvas_);
  editors::SizeForViewProportions(this, canvas_);
  connect(canvas_, &editors::MeshCanvas::resized, this, [this] { Guarded([this] { Form_Resize(); }); });
  connect(canvas_, &editors::MeshCanvas::mousePressed, this,
          [this](Qt::MouseButton button, Qt::KeyboardModifiers, double, double) {
            Guarded([this, button] { Form_MouseDown(button); });
          });
}

Pic::~Pic() = default;

frmStepSelect* Pic::stepDialog() const { return stepDialog_.data(); }

void Pic::Guarded(const std::function<void()>& handler) { model::WithErrorNumberBox(handler); }

QAction* Pic::Connect(const char* name, void (Pic::*handler)()) {
  QAction* a = item(QString::fromUtf8(name));
  if (a) connect(a, &QAction::triggered, this, [this, handler] { Guarded([this, handler] { (this->*handler)(); }); });
  return a;
}

void Pic::BuildMenus() {
  QMenu* current = nullptr;
  for (const pictures::PictureMenuItem& e : pictures::PictureMenuTree()) {
    const QString name = Q(e.name);
    QAction* a = nullptr;
    if (e.level == 0 && e.submenu) {
      current = platform::NamedMenu(menuBar(), e.name.data(), e.caption.data());
      a = current->menuAction();
    } else if (e.level == 0) {
      a = platform::NamedAction(menuBar(), e.name.data(), e.caption.data());
    } else if (e.caption == "-") {
      a = current->addSeparator();
      a->setObjectName(name);
    } else {
      a = platform::NamedAction(current, e.name.data(), e.caption.data());
    }
    items_.insert(name, a);
  }
  for (const char* name : kCheckable) item(QString::fromUtf8(name))->setCheckable(true);

  Connect("mnuInputElementNo", &Pic::mnuInputElementNo_Click);
  Connect("mnuPlotElementNo", &Pic::mnuPlotElementNo_Click);
  Connect("mnuPlotNodalNo", &Pic::mnuPlotNodalNo_Click);
  Connect("mnuMagnification", &Pic::mnuMagnification_Click);
  Connect("mnuReverse", &Pic::mnuReverse_Click);
  Connect("mnuMonochrome", &Pic::mnuMonochrome_Click);
  Connect("mnuClipBoard", &Pic::mnuClipBoard_Click);
  // 印刷 has no handler.
  Connect("mnuStepSelect", &Pic::mnuStepSelect_Click);
  Connect("mnuStepMaxTemp", &Pic::mnuStepMaxTemp_Click);
  Connect("mnuStepMaxStress", &Pic::mnuStepMaxStress_Click);
  Connect("mnuStepMinCrackIndex", &Pic::mnuStepMinCrackIndex_Click);
  Connect("mnuPicEnd", &Pic::mnuPicEnd_Click);
}

void Pic::BuildPopup() {
  mnuPopup_ = new QMenu(QStringLiteral("ポップアップ"), this);
  mnuPopup_->setObjectName(QStringLiteral("mnuPopup"));
  for (const pictures::PictureMenuItem& e : pictures::PicturePopupTree()) {
    const QString name = Q(e.name);
    if (e.name == editors::kZoomMenuName) {
      // The shared zoom submenu brings the separator before it, which takes mnuPicLine10's name.
      QMenu* zoom = editors::AddZoomPanMenu(
          mnuPopup_,
          [this] { Guarded([this] { Draw(pictures::RedrawDrawer(data_.LoadedMode, model::Model().MaxViewMode)); }); },
          [] { return PictureState().View.PicSize; });
      const QList<QAction*> all = mnuPopup_->actions();
      QAction* separator = all[all.size() - 2];
      separator->setObjectName(QStringLiteral("mnuPicLine10"));
      items_.insert(separator->objectName(), separator);
      items_.insert(name, zoom->menuAction());
      for (QAction* command : zoom->actions()) items_.insert(command->objectName(), command);
      continue;
    }
    if (e.name == "mnuPicLine10") continue;
    QAction* a = nullptr;
    if (e.caption == "-") {
      a = mnuPopup_->addSeparator();
      a->setObjectName(name);
    } else {
      a = platform::NamedAction(mnuPopup_, e.name.data(), e.caption.data());
    }
    items_.insert(name, a);
  }
  // The pop-up's items that repeat a menu item run its handler.
  Connect("mnuStepSelectPop", &Pic::mnuStepSelect_Click);
  Connect("mnuPopupMaxTemp", &Pic::mnuStepMaxTemp_Click);
  Connect("mnuPopupMaxStress", &Pic::mnuStepMaxStress_Click);
  Connect("mnuPopupMinCrackIndex", &Pic::mnuStepMinCrackIndex_Click);
  Connect("mnuPopupClipBoard", &Pic::mnuClipBoard_Click);
  Connect("mnuPopupMagnification", &Pic::mnuPopupMagnification_Click);
}

bool Pic::Checked(const char* name) const {
  const QAction* a = item(QString::fromUtf8(name));
  return a && a->isChecked();
}

// ---- loading

void Pic::Form_Load() {
  platform::CentreOnScreen(this);
  pictures::PictureView& view = PictureState().View;
  view.PicMagnification = 1.0;
  // The extent is left as the run has widened it: it starts at the origin and grows with
  // every picture, also across new result sets and windows.

  const model::ThermalMesh& m = model::Model();
  setWindowTitle(QString());
  for (QAction* a : std::as_const(items_)) a->setVisible(true);
  item(QStringLiteral("mnuPlotElementNo"))->setChecked(false);
  item(QStringLiteral("mnuPlotNodalNo"))->setChecked(false);
  // The colour items show the switches as they stand, also after a close by the close box.
  item(QStringLiteral("mnuReverse"))->setChecked(m.ReverseColours != 0);
  item(QStringLiteral("mnuMonochrome"))->setChecked(m.Monochrome != 0);
  lastDrawFailed_ = false;

  data_ = pictures::PictureData{};
  data_.LoadedMode = m.PictureMode;
  data_.BasePath = m.BasePath;
  loadSerial_ = ++nextLoadSerial;
  for (const pictures::Reader reader : pictures::LoadingSteps(data_.LoadedMode)) {
    RunReader(reader);
    // Results of another mesh are not drawn on this one: the reader has said why, and the
    // window does not open on them.
    if (data_.ResultsRefused) return;
  }
}

void Pic::RunReader(pictures::Reader reader) {
  using pictures::Reader;
  pictures::PictureView& view = PictureState().View;
  const std::string& base = data_.BasePath;
  // Each reader reports its own failure; loading goes on with the next one.
  switch (reader) {
    case Reader::PictureMesh:
      pictures::ReadPictureMesh(data_.LoadedMode, base, data_, view);
      // The element total of the range item is the mesh's element count in every mode.
      if (pictures::MeshSourceOf(data_.LoadedMode) == pictures::MeshSource::RegionMesh)
        data_.StageElementCount = data_.ElementCount;
      break;
    case Reader::FEMStressMesh: pictures::ReadFEMStressMesh(base, false, data_, view); break;
    case Reader::FEMStressMeshInRange: pictures::ReadFEMStressMesh(base, true, data_, view); break;
    case Reader::TemperatureHistory: pictures::ReadTemperatureHistory(base, data_); break;
    case Reader::MaxTemp: pictures::ReadMaxTemp(base, data_); break;
    case Reader::Displacement: pictures::ReadDisplacement(base, data_); break;
    case Reader::Stress: pictures::ReadStress(base, data_); break;
    case Reader::MaxStressF: pictures::ReadMaxStressF(base, data_); break;
    case Reader::FEMCrackIndex: pictures::ReadFEMCrackIndex(base, data_); break;
    case Reader::CPMStress: pictures::ReadCPMStress(base, data_); break;
    case Reader::MaxStressC: pictures::ReadMaxStressC(base, data_); break;
    case Reader::HyCPStress: pictures::ReadHyCPPost(base, 0, data_); break;
    case Reader::HyCPCrackWidth: pictures::ReadHyCPPost(base, 1, data_); break;
    case Reader::SurfaceCrackIndex: pictures::ReadSurfaceCrackIndex(base, data_); break;
  }
}

void Pic::Reload() {
  CloseStepDialog();
  // The window stays where the user has put it.
  const QPoint at = pos();
  Form_Load();
  move(at);
  if (!loadRefused()) RedrawPicture();
}

std::optional<int> Pic::ResultStepCount() const {
  for (const pictures::Reader reader : pictures::LoadingSteps(data_.LoadedMode)) {
    switch (reader) {
      case pictures::Reader::TemperatureHistory:
        if (data_.TemperaturesLoaded && !data_.PartialResults) return data_.StepCount;
        // A history cut short, or that of a run stopped part-way, holds its first records
        // only.
        if (data_.StepsRead > 0) return data_.StepsRead - 1;
        return std::nullopt;
      case pictures::Reader::CPMStress:
      case pictures::Reader::HyCPStress:
      case pictures::Reader::HyCPCrackWidth:
      case pictures::Reader::FEMCrackIndex:
      case pictures::Reader::Stress:
      case pictures::Reader::Displacement:
        // The steps whose results were read: a short file, a stopped run's set, a hybrid
        // file one record short or the one displacement block of an external-load run offer
        // no step beyond them.
        return std::max(data_.ResultLastStep, 0);
      default: break;
    }
  }
  return std::nullopt;
}

// ---- drawing

pictures::PictureDrawOptions Pic::DrawOptions() const {
  pictures::PictureDrawOptions o;
  o.plotElementNo = Checked("mnuPlotElementNo");
  o.plotNodalNo = Checked("mnuPlotNodalNo");
  o.caption = platform::S(windowTitle());
  o.text.clientWidth = canvas_->width();
  o.text.clientHeight = canvas_->height();
  o.text.lineHeightPixels = QFontMetricsF(canvas_->font()).height();
  return o;
}

void Pic::ClearPicture() {
  editors::DrawList list;
  list.Clear(model::PaletteColor(-1));
  Show(std::move(list));
}

void Pic::Show(editors::DrawList&& list) {
  canvas_->Draw(list);
  lastPicture_ = std::move(list);
  emit pictureDrawn();
}

void Pic::Draw(Drawer drawer) {
  if (drawer == Drawer::None) return;
  // A mesh that could not be read (its reader has said why) is not drawn half: the picture
  // stays empty.
  if (!data_.MeshLoaded) {
    ClearPicture();
    return;
  }
  pictures::PictureView& view = PictureState().View;
  const pictures::PictureDrawOptions options = DrawOptions();
  // A step left from a window with more steps, or beyond results cut short, is drawn as the
  // last step read.
  int step = std::max<int>(PictureState().PictureStep, 0);
  if (const std::optional<int> last = ResultStepCount()) step = std::min(step, *last);
  editors::DrawList list;
  bool drawn = true;
  switch (drawer) {
    case Drawer::None: return;
    case Drawer::PictureMesh: drawn = pictures::DrawPictureMesh(list, data_, view, options); break;
    case Drawer::ThermalColor: drawn = pictures::DrawThermalColor(list, data_, view, options, step); break;
    case Drawer::CPStressColor: drawn = pictures::DrawCPStressColor(list, data_, view, options, step); break;
    case Drawer::CPMCrackIndex: drawn = pictures::DrawCPMCrackIndex(list, data_, view, options, step); break;
    case Drawer::FEMCrackIndex: drawn = pictures::DrawFEMCrackIndex(list, data_, view, options, step); break;
    case Drawer::Deformation: drawn = pictures::DrawDeformation(list, data_, view, options, step); break;
    case Drawer::StressColor: drawn = pictures::DrawStressColor(list, data_, view, options, step); break;
    case Drawer::StressArrow: drawn = pictures::DrawStressArrow(list, data_, view, options, step); break;
    case Drawer::MaxTemp: drawn = pictures::DrawMaxTemp(list, data_, view, options); break;
    case Drawer::MaxStressF: drawn = pictures::DrawMaxStressF(list, data_, view, options); break;
    case Drawer::MaxStressC: drawn = pictures::DrawMaxStressC(list, data_, view, options, data_.LoadedMode); break;
    case Drawer::MaxCrackF: drawn = pictures::DrawMaxCrackF(list, data_, view, options); break;
    case Drawer::MaxCrackC: drawn = pictures::DrawMaxCrackC(list, data_, view, options); break;
  }
  lastDrawFailed_ = !drawn;
  Show(std::move(list));
}

void Pic::RedrawPicture() {
  platform::UI().SetBusyCursor(false);
  ClearPicture();
  const std::string& mode = data_.LoadedMode;
  const pictures::ModeRow* row = pictures::FindModeRow(mode);
  if (!row) return;
  if (pictures::ShowsMaxMap(mode, model::Model().MaxViewMode)) {
    Draw(row->maxDrawer);
    return;
  }
  setWindowTitle(Q(row->caption));
  for (std::string_view name : pictures::ItemsOf(row->hidden))
    if (QAction* a = item(Q(name))) a->setVisible(false);
  Draw(row->stepDrawer);
}

void Pic::Form_Resize() {
  if (!lastDrawFailed_) RedrawPicture();
}

void Pic::Form_MouseDown(Qt::MouseButton button) {
  if (button != Qt::RightButton) return;
  mnuPopup_->popup(QCursor::pos());
}

// ---- menus

void Pic::mnuInputElementNo_Click() {
  pictures::PictureView& view = PictureState().View;
  const std::string title = platform::S(windowTitle());
  const int total = data_.StageElementCount;
  // Each step of the item that fails is passed over.
  auto ask = [&](const std::string& prompt, int current) -> std::optional<int> {
    for (;;) {
      const std::string answer = platform::UI().InputBox(prompt, title, std::to_string(current));
      if (answer.empty()) return std::nullopt;
      if (const std::optional<int> n = pictures::ElementNumberFromAnswer(answer))
        return pictures::ClampElementNumber(*n, total);
    }
  };
  const std::optional<int> first =
      ask("開始要素番号を入力して下さい\r全要素数：" + std::to_string(total), view.PicFirstElement);
  if (!first) return;
  view.PicFirstElement = static_cast<int16_t>(*first);
  const std::optional<int> last = ask("終了要素番号を入力して下さい\r・要素数：" + std::to_string(total) +
                                          "\r・開始要素番号：" + std::to_string(view.PicFirstElement),
                                      view.PicLastElement);
  if (!last) return;
  view.PicLastElement = static_cast<int16_t>(*last);
  if (view.PicLastElement < view.PicFirstElement)
    platform::UI().MessageBox("開始要素番号と終了要素番号が不正です。", platform::MsgButtons::OK,
                              platform::MsgIcon::Critical, title);
  Guarded([this] { RedrawPicture(); });
  Guarded([this] { DrawPictureMesh(); });
}

void Pic::mnuPlotElementNo_Click() {
  // Qt has flipped the check mark; the picture shown is drawn again with it.
  const std::string& mode = data_.LoadedMode;
  if (pictures::ShowsMaxMap(mode, model::Model().MaxViewMode))
    Draw(pictures::RedrawDrawer(mode, model::Model().MaxViewMode));
  else
    RedrawPicture();
}

void Pic::mnuPlotNodalNo_Click() { mnuPlotElementNo_Click(); }

void Pic::Magnification(bool fromPopup) {
  const std::string answer = platform::UI().InputBox("倍率を入力してください", "倍率", "1");
  // Cancel, text or 0 keep the magnification the drawers divide by.
  if (const std::optional<double> m = pictures::MagnificationFromAnswer(answer))
    PictureState().View.PicMagnification = *m;
  if (fromPopup) PictureState().PictureStep = 0;
  RedrawPicture();
}

void Pic::mnuMagnification_Click() { Magnification(false); }

void Pic::mnuPopupMagnification_Click() { Magnification(true); }

void Pic::mnuReverse_Click() {
  model::ThermalMesh& m = model::Model();
  m.ReverseColours = m.ReverseColours ? 0 : -1;
  item(QStringLiteral("mnuReverse"))->setChecked(m.ReverseColours != 0);
  RedrawPicture();
}

void Pic::mnuMonochrome_Click() {
  model::ThermalMesh& m = model::Model();
  m.Monochrome = m.Monochrome ? 0 : -1;
  item(QStringLiteral("mnuMonochrome"))->setChecked(m.Monochrome != 0);
  // The picture itself is drawn again in monochrome: the deformed mesh and the stress
  // segments stay, rather than giving way to the plain mesh.
  RedrawPicture();
}

void Pic::mnuClipBoard_Click() {
  // The copy is drawn in reversed colours, on white; the switch is then as it was.
  model::ThermalMesh& m = model::Model();
  const model::flag16 reversed = m.ReverseColours;
  m.ReverseColours = -1;
  RedrawPicture();
  if (QClipboard* c = QGuiApplication::clipboard()) c->clear();
  canvas_->copyToClipboard();
  m.ReverseColours = reversed;
  RedrawPicture();
}

void Pic::mnuStepSelect_Click() {
  model::Model().MaxViewMode.clear();
  // The dialog of this window, shown again while its animation runs.
  if (!stepDialog_ || stepDialog_->IsClosed()) {
    stepDialog_ = new frmStepSelect(this);
    platform::OwnWindowBy(stepDialog_, this);
  }
  stepDialog_->show();
  stepDialog_->raise();
  stepDialog_->activateWindow();
}

void Pic::ShowMaxList(std::string_view maxViewMode) {
  model::Model().MaxViewMode = std::string(maxViewMode);
  frmMaxList::Show(this);
}

void Pic::mnuStepMaxTemp_Click() { ShowMaxList(pictures::kMaxViewTemperature); }
void Pic::mnuStepMaxStress_Click() { ShowMaxList(pictures::kMaxViewStress); }
void Pic::mnuStepMinCrackIndex_Click() { ShowMaxList(pictures::kMaxViewCrack); }

void Pic::mnuPicEnd_Click() {
  model::ThermalMesh& m = model::Model();
  PictureState().PictureStep = 0;
  m.ReverseColours = 0;
  m.Monochrome = 0;
  item(QStringLiteral("mnuPlotElementNo"))->setChecked(false);
  item(QStringLiteral("mnuPlotNodalNo"))->setChecked(false);
  close();
}

void Pic::CloseStepDialog() {
  if (stepDialog_) {
    stepDialog_->StopAnimation();
    stepDialog_->close();
  }
}

void Pic::closeEvent(QCloseEvent* event) {
  editors::ResetView();
  CloseStepDialog();
  QMainWindow::closeEvent(event);
}
