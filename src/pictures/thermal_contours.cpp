#include "pictures/thermal_contours.h"

#include <algorithm>

#include "model/format.h"
#include "model/model.h"

namespace pictures {

int ClampPictureStep(const PictureData& data, int pictureStep) {
  return std::clamp<int>(pictureStep, 0, std::max<int>(data.StepCount, 0));
}

int ThermalDrawnElements(const PictureData& data, int step) {
  const auto& t = data.LiftStageTable;
  const int lifts = data.LiftCount;
  // A table that was not read (or is shorter than the lift count) draws no element.
  if (!t.Allocated() || t.UBound1() < lifts + 1 || t.UBound2() < 3) return 0;
  int drawn = 0;
  for (int m = 1; m <= lifts; ++m) {
    if (step < t(m + 1, 1)) {
      drawn = t(m, 3);
      break;
    }
  }
  if (step == data.StepCount) drawn = t(lifts, 3);
  return drawn;
}

ContourSpec ThermalColorSpec(const PictureData& data, int pictureStep) {
  const int step = ClampPictureStep(data, pictureStep);
  ContourSpec contour;
  const NodeStepTable<float>* temperatures = &data.NodeTemperature;
  contour.NodeValue = [temperatures, step](int node, double& value) {
    if (node < 0 || node > temperatures->UBound1() || step > temperatures->UBound2()) return false;
    value = (*temperatures)(node, step);
    return true;
  };
  contour.RangeBottom = data.TempRangeBottom;
  contour.RangeTop = data.TempRangeTop;
  contour.DrawnElements = ThermalDrawnElements(data, step);
  contour.TitleText = "Step No.=" + model::FormatField(step, "##0", 4);
  contour.TitleXFraction = 0.95;
  return contour;
}

bool DrawThermalColor(editors::DrawList& out, const PictureData& data, PictureView& view,
                      const PictureDrawOptions& options, int pictureStep) {
  return DrawContour(out, ThermalColorSpec(data, pictureStep), data, view, options);
}

ContourSpec MaxTempSpec(const PictureData& data) {
  ContourSpec contour;
  const Array2<double>* maxima = &data.NodeMaxTemperature;
  contour.NodeValue = [maxima](int node, double& value) {
    if (node < 0 || node > maxima->UBound1() || maxima->UBound2() < 1) return false;
    value = (*maxima)(node, 1);
    return true;
  };
  contour.RangeBottom = data.MaxTempRangeBottom;
  contour.RangeTop = data.MaxTempRangeTop;
  contour.DrawnElements = data.ResultElementCount;
  contour.TitleText = "全期間を通じての最高温度";
  contour.TitleXFraction = model::Model().TitleXFactor;
  return contour;
}

bool DrawMaxTemp(editors::DrawList& out, const PictureData& data, PictureView& view,
                 const PictureDrawOptions& options) {
  return DrawContour(out, MaxTempSpec(data), data, view, options);
}

}  // namespace pictures
