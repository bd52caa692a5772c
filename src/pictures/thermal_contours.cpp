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
  ContourSpec spec;
  const NodeStepTable<float>* temperatures = &data.NodeTemperature;
  spec.NodeValue = [temperatures, step](int node, double& value) {
    if (node < 0 || node > temperatures->UBound1() || step > temperatures->UBound2()) return false;
    value = (*temperatures)(node, step);
    return true;
  };
  spec.RangeBottom = data.TempRangeBottom;
  spec.RangeTop = data.TempRangeTop;
  spec.DrawnElements = ThermalDrawnElements(data, step);
  spec.TitleText = "Step No.=" + model::FormatField(step, "##0", 4);
  spec.TitleXFraction = 0.95;
  return spec;
}

bool DrawThermalColor(editors::DrawList& out, const PictureData& data, PictureView& view,
                      const PictureDrawOptions& options, int pictureStep) {
  return DrawContour(out, ThermalColorSpec(data, pictureStep), data, view, options);
}

ContourSpec MaxTempSpec(const PictureData& data) {
  ContourSpec spec;
  const Array2<double>* maxima = &data.NodeMaxTemperature;
  spec.NodeValue = [maxima](int node, double& value) {
    if (node < 0 || node > maxima->UBound1() || maxima->UBound2() < 1) return false;
    value = (*maxima)(node, 1);
    return true;
  };
  spec.RangeBottom = data.MaxTempRangeBottom;
  spec.RangeTop = data.MaxTempRangeTop;
  spec.DrawnElements = data.ResultElementCount;
  spec.TitleText = "全期間を通じての最高温度";
  spec.TitleXFraction = model::Model().TitleXFactor;
  return spec;
}

bool DrawMaxTemp(editors::DrawList& out, const PictureData& data, PictureView& view,
                 const PictureDrawOptions& options) {
  return DrawContour(out, MaxTempSpec(data), data, view, options);
}

}  // namespace pictures
