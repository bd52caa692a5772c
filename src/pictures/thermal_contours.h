#pragma once
// The temperature pictures of the picture window: the contour of one step and the map of
// the all-period maxima, each one call of the contour kernel.
#include "pictures/picture_drawing.h"

namespace pictures {

// The step a per-step picture draws: the asked step within the steps of the results
// loaded (0..StepCount), so a step left over from a window with more steps is drawn as
// the last one.
int ClampPictureStep(const PictureData& data, int pictureStep);

// Lift rule A: the elements present at a step, from LiftStageTable: the element count of
// the first lift m whose next lift starts after the step, all lifts at the last step, 0
// when the step lies beyond every lift or no table was read.
int ThermalDrawnElements(const PictureData& data, int step);

// The contour of `step` (clamped): NodeTemperature at the step, the history's range, lift
// rule A, "Step No.=" and the step in four characters, title at 0.95.
ContourSpec ThermalColorSpec(const PictureData& data, int pictureStep);
bool DrawThermalColor(editors::DrawList& out, const PictureData& data, PictureView& view,
                      const PictureDrawOptions& options, int pictureStep);

// The maximum-temperature map: NodeMaxTemperature column 1, the maxima's range, elements
// 1..ResultElementCount, "全期間を通じての最高温度" at TitleXFactor.
ContourSpec MaxTempSpec(const PictureData& data);
bool DrawMaxTemp(editors::DrawList& out, const PictureData& data, PictureView& view, const PictureDrawOptions& options);

}  // namespace pictures
