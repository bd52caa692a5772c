#pragma once
// The heat-transfer edge editor's work on the shared model. Lift by lift the user picks the
// element sides that exchange heat with the air by a rubber band, and hands each pick to the
// coefficient dialog; the sides handed over are marked. When the last lift is passed, or
// at "終了", every lift's table goes into the heat-transfer file (BasePath & ".wk7") and the
// workflow moves on to the temperature-rise table. The tables start empty at every opening:
// the file is never read back.
//
// A side is the line between two adjacent corners of an element (side k from corner k to
// corner k + 1, side 4 from corner 4 to corner 1).
#include <functional>
#include <string>
#include <vector>

#include "editors/drawing.h"
#include "editors/element_mesh_view.h"

namespace editors {

// "第 1 リフト　熱伝達率の入力".
std::string ConductivityCaption(int lift);

// Opening: EdgeMark and EdgeSelected (0..ElementCount, 0..4) and the tables BoundaryEdgeCount,
// BoundaryEdge and BoundaryCoefficient (MaxLifts lifts of BoundaryRecordCapacity() records)
// created anew, all 0. Returns the caption for BoundaryLift.
std::string OpenConductivityEditor();

// The picture of lift BoundaryLift. Every redraw forgets the pick first (EdgeSelected
// emptied), since its highlight is gone from the picture. The zero-extent messages have no
// title. False when nothing could be drawn.
bool DrawConductivityMesh(DrawList& out, const MeshPictureOptions& options);

inline constexpr const char* kPickBoundaryMessage = "境界を指定してください。";

// The edge test of a finished drag, over the elements of lifts up to BoundaryLift: for each
// element the corners inside the band are flagged in EdgeSelected(e, 1..4) and counted in
// EdgeSelected(e, 0). Two adjacent corners make a picked side, highlighted into `highlight`
// (width 4, yellow); one corner makes none. A band holding more than two corners of one
// element, or two opposite ones, is no boundary: "境界を指定してください。" and the whole
// pick is dropped. A click without a drag (the band not armed) picks nothing.
// Returns the number of sides picked.
int LineOutInCheck(DrawList* highlight);

// The hand-over marks: every element's pick count is added to EdgeMark(e, 0), and every
// side whose two corners are both picked gets EdgeMark(e, k) = 1 (drawn green from then on).
void MarkHandedOverSides();

// Writes the heat-transfer file of the project from the tables. A failure is shown in the
// error-number box and the result is false.
bool WriteConductivityFile();

enum class LiftStep {
  NextLift,     // BoundaryLift raised, the marks of the lift done cleared: redraw
  Finished,     // past the last lift: the file written, the workflow moved on: close
  WriteFailed,  // past the last lift, but the file could not be written (shown): stay
};
// "次のリフトに進む". A failed write leaves BoundaryLift at the last lift and the workflow as it
// was, so the user can try again.
LiftStep NextLift();

// "終了", at any lift: writes the file and moves the workflow on. False (nothing moved on)
// when the write failed; the failure has been shown.
bool EndConductivity();

// The lines of the help box.
std::vector<std::string> ConductivityHelp();

// "熱伝達境界" of the main window: the project prompt, the section mesh, the lift-date file
// (LiftCount, LiftPlacingDate(1..LiftCount + 1), ElementLiftNo) and the block corners, then
// BoundaryLift = 1 and `show` opens the editor. A missing file ends the handler in the
// file-error trap, another failure in the error-number box, before anything is shown.
// Returns false when the handler ended early.
bool RunConductivityHandler(const std::function<void()>& show);

// The lift-date file as the handler reads it: the lift count (0..MaxLifts, else failure 9),
// LiftCount + 1 dates (text that is no date: failure 13) and the lift of every element
// 1..ElementCount. Stores as it reads.
void ReadLiftDatesForEdges(const std::string& path);

}  // namespace editors
