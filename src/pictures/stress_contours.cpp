#include "pictures/stress_contours.h"

#include "model/format.h"
#include "model/model.h"
#include "pictures/fem_drawings.h"

namespace pictures {
namespace {

// A lookup of one step's column of a (node, step) table; a node or step outside it has no
// value, and the kernel keeps the corner's previous one.
template <class Table>
std::function<bool(int, double&)> StepValues(const Table& table, int step) {
  const Table* t = &table;
  return [t, step](int node, double& value) {
    if (node < 0 || node > t->UBound1() || step < 0 || step > t->UBound2()) return false;
    value = (*t)(node, step);
    return true;
  };
}

// Column 1 of a (node, 0..2) maxima table.
std::function<bool(int, double&)> MaximaValues(const Array2<double>& table) {
  const Array2<double>* t = &table;
  return [t](int node, double& value) {
    if (node < 0 || node > t->UBound1() || t->UBound2() < 1) return false;
    value = (*t)(node, 1);
    return true;
  };
}

ContourSpec CrackIndexSpec(const PictureData& data, int step, int drawn) {
  ContourSpec contour;
  contour.NodeValue = StepValues(data.CrackIndexHistory, step);
  contour.RangeBottom = 0;
  contour.RangeTop = kCrackIndexRangeTop;
  contour.DrawnElements = drawn;
  contour.TitleText = StepTitle(step);
  contour.TitleXFraction = 0.95;
  contour.SwapRedBlue = true;
  return contour;
}

}  // namespace

std::string StepTitle(int step) { return "Step No.=" + model::FormatField(step, "##0", 4); }

int RegionDrawnElements(const PictureData& data, int step) {
  const auto& t = data.RegionLiftStageTable;
  const int lifts = data.LiftCount;
  if (!t.Allocated() || t.UBound1() < lifts || t.UBound2() < 3) return 0;
  int sum = 0;
  for (int m = 1; m <= lifts; ++m) {
    sum += t(m, 1);
    if (step <= sum) return t(m, 3);
  }
  // The CP run's last step lies one beyond the lifts' steps: it shows every lift.
  return lifts >= 1 && step <= data.StepCount ? t(lifts, 3) : 0;
}

ContourSpec CPStressColorSpec(const PictureData& data, int step) {
  ContourSpec contour;
  contour.NodeValue = StepValues(data.StressHistory, step);
  contour.RangeBottom = data.StressRangeBottom;
  contour.RangeTop = data.StressRangeTop;
  contour.DrawnElements = RegionDrawnElements(data, step);
  contour.TitleText = StepTitle(step);
  contour.TitleXFraction = 0.95;
  contour.FloorAtZero = true;
  return contour;
}

bool DrawCPStressColor(editors::DrawList& out, const PictureData& data, PictureView& view,
                       const PictureDrawOptions& options, int step) {
  return DrawContour(out, CPStressColorSpec(data, step), data, view, options);
}

ContourSpec FEMCrackIndexSpec(const PictureData& data, int step) {
  return CrackIndexSpec(data, step, FEMDrawnElements(data, step));
}

bool DrawFEMCrackIndex(editors::DrawList& out, const PictureData& data, PictureView& view,
                       const PictureDrawOptions& options, int step) {
  return DrawContour(out, FEMCrackIndexSpec(data, step), data, view, options);
}

ContourSpec CPMCrackIndexSpec(const PictureData& data, int step) {
  return CrackIndexSpec(data, step, RegionDrawnElements(data, step));
}

bool DrawCPMCrackIndex(editors::DrawList& out, const PictureData& data, PictureView& view,
                       const PictureDrawOptions& options, int step) {
  return DrawContour(out, CPMCrackIndexSpec(data, step), data, view, options);
}

ContourSpec MaxStressFSpec(const PictureData& data) {
  ContourSpec contour;
  contour.NodeValue = MaximaValues(data.NodeMaxStress);
  contour.RangeBottom = data.MaxStressRangeBottom;
  contour.RangeTop = data.MaxStressRangeTop;
  contour.DrawnElements = data.ResultElementCount;
  contour.TitleText = "全期間を通じての最大応力";
  contour.TitleXFraction = model::Model().TitleXFactor;
  return contour;
}

bool DrawMaxStressF(editors::DrawList& out, const PictureData& data, PictureView& view,
                    const PictureDrawOptions& options) {
  return DrawContour(out, MaxStressFSpec(data), data, view, options);
}

ContourSpec MaxStressCSpec(const PictureData& data, std::string_view pictureMode) {
  ContourSpec contour = MaxStressFSpec(data);
  if (pictureMode == "HyCPCrackColor") contour.TitleText = "全期間を通じての最大ひび割れ幅";
  contour.FloorAtZero = true;
  return contour;
}

bool DrawMaxStressC(editors::DrawList& out, const PictureData& data, PictureView& view,
                    const PictureDrawOptions& options, std::string_view pictureMode) {
  return DrawContour(out, MaxStressCSpec(data, pictureMode), data, view, options);
}

ContourSpec MaxCrackSpec(const PictureData& data) {
  ContourSpec contour;
  contour.NodeValue = MaximaValues(data.NodeMinCrackIndex);
  contour.RangeBottom = 0;
  contour.RangeTop = kCrackIndexRangeTop;
  contour.DrawnElements = data.ResultElementCount;
  contour.TitleText = "全期間を通じての最小ひび割れ指数";
  contour.TitleXFraction = 0.8;
  contour.SwapRedBlue = true;
  return contour;
}

bool DrawMaxCrackF(editors::DrawList& out, const PictureData& data, PictureView& view,
                   const PictureDrawOptions& options) {
  return DrawContour(out, MaxCrackSpec(data), data, view, options);
}

bool DrawMaxCrackC(editors::DrawList& out, const PictureData& data, PictureView& view,
                   const PictureDrawOptions& options) {
  return DrawContour(out, MaxCrackSpec(data), data, view, options);
}

}  // namespace pictures
