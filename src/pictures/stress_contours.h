#pragma once
// The stress and crack pictures of the picture window drawn with the contour kernel: the
// CP and hybrid stress (or crack-width) contour of one step, the CP and FEM crack-index
// contours of one step, and the all-period maps of the maximum stress and the minimum
// crack index. Each is one ContourSpec and one call of DrawContour.
#include <string>
#include <string_view>

#include "pictures/picture_drawing.h"

namespace pictures {

// The elements present at a step of the region results (lift rule B): with the steps of
// lift m following those of lifts 1..m-1 (RegionLiftStageTable column 1), the element count
// (column 3) of the first lift whose running step total reaches the step; 0 beyond every
// lift or without a table.
int RegionDrawnElements(const PictureData& data, int step);

// The crack-index colour range: 0 to this top before magnification.
inline constexpr double kCrackIndexRangeTop = 5;

// "Step No.=" and the step in four characters.
std::string StepTitle(int step);

// The CP or hybrid contour of `step`: StressHistory at the step (stress, or crack width in
// the hybrid crack-width mode), the readers' stress range, lift rule B, cells below 0
// coloured as 0.
ContourSpec CPStressColorSpec(const PictureData& data, int step);
bool DrawCPStressColor(editors::DrawList& out, const PictureData& data, PictureView& view,
                       const PictureDrawOptions& options, int step);

// The crack-index contours of `step`: CrackIndexHistory at the step over 0..5, red low and
// blue at or above the top. The FEM one takes its elements from the FEM stage rule
// (FEMDrawnElements: the step where lift m + 1 starts still shows lift m; not the
// temperature pictures' rule), the CP one from lift rule B.
ContourSpec FEMCrackIndexSpec(const PictureData& data, int step);
bool DrawFEMCrackIndex(editors::DrawList& out, const PictureData& data, PictureView& view,
                       const PictureDrawOptions& options, int step);
ContourSpec CPMCrackIndexSpec(const PictureData& data, int step);
bool DrawCPMCrackIndex(editors::DrawList& out, const PictureData& data, PictureView& view,
                       const PictureDrawOptions& options, int step);

// The maximum-stress maps: NodeMaxStress column 1 over the maxima's range, elements
// 1..ResultElementCount, the title at TitleXFactor. The FEM one colours cells as they are;
// the CP and hybrid one colours cells below 0 as 0 and is titled "全期間を通じての最大ひび割れ幅"
// in the picture mode "HyCPCrackColor", "全期間を通じての最大応力" otherwise.
ContourSpec MaxStressFSpec(const PictureData& data);
bool DrawMaxStressF(editors::DrawList& out, const PictureData& data, PictureView& view,
                    const PictureDrawOptions& options);
ContourSpec MaxStressCSpec(const PictureData& data, std::string_view pictureMode);
bool DrawMaxStressC(editors::DrawList& out, const PictureData& data, PictureView& view,
                    const PictureDrawOptions& options, std::string_view pictureMode);

// The minimum crack-index maps: NodeMinCrackIndex column 1 over 0..5, red low, elements
// 1..ResultElementCount, "全期間を通じての最小ひび割れ指数" at 0.8. The FEM and the CP map are
// the same drawing of different minima.
ContourSpec MaxCrackSpec(const PictureData& data);
bool DrawMaxCrackF(editors::DrawList& out, const PictureData& data, PictureView& view,
                   const PictureDrawOptions& options);
bool DrawMaxCrackC(editors::DrawList& out, const PictureData& data, PictureView& view,
                   const PictureDrawOptions& options);

}  // namespace pictures
