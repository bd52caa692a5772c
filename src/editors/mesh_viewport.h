#pragma once
// How every mesh, picture and graph window maps model coordinates (millimetres, X to the
// right, Y up) onto its client area, and the seven zoom and pan commands that change the
// shared view state.
//
// The extent always contains the origin; the range is the larger of its width and height;
// the client area shows ViewWidthFactor x range across and ViewHeightFactor x range down,
// with a margin of range/10 left of Xmin and above Ymax, moved by the pan offsets.
#include <optional>
#include <string>

#include "editors/drawing.h"
#include "model/model.h"

namespace editors {

struct ViewExtent {
  double xmin = 0, xmax = 0, ymin = 0, ymax = 0;
  // Widens the extent to hold the point; the extent starts at the origin.
  void Include(double x, double y);
  double Width() const { return xmax - xmin; }
  double Height() const { return ymax - ymin; }
  double Range() const;
};

// The shared zoom factors and pan offsets.
struct ViewFactors {
  float widthFactor = model::kDefaultViewWidthFactor;
  float heightFactor = model::kDefaultViewHeightFactor;
  float panX = 0;
  float panY = 0;
  static ViewFactors Current();  // from the shared model
};

enum class ExtentCheck { Ok, ZeroWidth, ZeroHeight };

// X is tested first: with both extents zero only the X message is due.
ExtentCheck CheckExtent(const ViewExtent& extent);
// "節点のＸ座標の値が不正です" / "節点のＹ座標の値が不正です", stop icon, OK, the given title
// (an empty title shows the program's name).
void ShowZeroExtentMessage(ExtentCheck check, const std::string& title);

// The user coordinate system for an extent and its range.
UserScale ViewScale(const ViewExtent& extent, double range, const ViewFactors& factors = ViewFactors::Current());

struct Viewport {
  ViewExtent extent;
  double range = 0;
  UserScale scale;
};

// The whole viewport step: on a zero width or height the message is shown and nothing
// comes back; otherwise the extent, the range and the scale to set.
std::optional<Viewport> MeshViewport(const ViewExtent& extent, const std::string& title);

// The extent over the corners of every element of the current mesh (nodes used by no
// element do not count). A corner whose node cannot be read is passed over.
ViewExtent ElementCornerExtent();

// ---- zoom and pan

enum class ZoomPan { Initial, Big, Small, Up, Down, Right, Left };

// The commands in menu order, with their control names and captions, so that every
// window builds the same submenu.
struct ZoomPanItem {
  ZoomPan command;
  const char* controlName;
  const char* caption;
};
inline constexpr ZoomPanItem kZoomPanItems[] = {
    {ZoomPan::Initial, "mnuInitial", "元に戻す"}, {ZoomPan::Big, "mnuBig", "拡大"},
    {ZoomPan::Small, "mnuSmall", "縮小"},         {ZoomPan::Up, "mnuUp", "上に移動"},
    {ZoomPan::Down, "mnuDown", "下に移動"},       {ZoomPan::Right, "mnuRight", "右に移動"},
    {ZoomPan::Left, "mnuLeft", "左に移動"},
};
inline constexpr const char* kZoomMenuName = "mnuZoom";
inline constexpr const char* kZoomMenuCaption = "ズ－ム";

// Applies one command to the shared view state. The pan step is panRange / 5; mesh
// editors and pickers pass DrawingRange, the picture window its own range. A zoom that
// would take a factor out of the usable range keeps the view as it is.
void ApplyZoomPan(ZoomPan command, double panRange);
// The same with the pan step of the mesh editors (DrawingRange / 5).
void ViewZoomPan(ZoomPan command);

// Restores 1.3, 1.2, 0, 0: "元に戻す" and the closing of the mesh windows.
void ResetView();

}  // namespace editors
