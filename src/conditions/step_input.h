#pragma once
// What the step dialog, the manual increment table and the step list do to the shared
// model and the project files: the lifts the dialog shows, the analysis end date file, the
// end-date check, the checks of the manual increments and the build of the step table that
// advances the workflow.
#include <string>

#include "platform/dates.h"

namespace conditions {

// AnalysisEndDate: BasePath & ".wk9", one line holding the end date.
inline constexpr const char* kAnalysisEndDateExt = ".wk9";

// The most lifts the step dialog has rows for.
inline constexpr int kStepDialogLiftRows = 10;

inline constexpr const char* kEndBeforePlacingMessage = "解析終了日が打設日よりも前になっています。";
inline constexpr const char* kCompositeManualAdvice =
    "複合水和発熱モデルを使っている場合は、時間間隔は0.24時間より小さくしてください。";

// The lifts as the step dialog takes them when it opens, after the step item has loaded the
// element lifts and LiftData: CheckCompositeHeat sets CompositeHeatModel (and reloads
// LiftData for the lift count of the lift-dates file, which may be older than the lifts);
// LiftCount becomes the highest element lift. When the reload left fewer lifts in LiftData
// than that, the lift parameters are read again for all of them, and the composite flag is
// taken over the lifts the project has now. Nothing here fails.
void LoadStepDialogLifts();

// " 5月 5日": month and day of lift i's placing, each in two characters; empty when LiftData
// holds no placing date for the lift (the dialog keeps its "○月○日").
std::string LiftDateCaption(int lift);

// The end date saved in AnalysisEndDate; false when the file is missing or its first item is
// not a date.
bool ReadAnalysisEndDate(platform::DateTime& out);
// Replaces AnalysisEndDate of the project basePath (WorkFileName names it); a failure
// raises platform::PlatformError.
void WriteAnalysisEndDate(const std::string& basePath, platform::DateTime endDate);

// The end date must fall on a later calendar day than the last lift's placing. Refused with
// "解析終了日が打設日よりも前になっています。" (stop icon, no title); a project without lifts
// or without the last lift's placing date is refused with a message of its own.
bool CheckAnalysisEndDate(platform::DateTime endDate);

// The manual increments (StepIncrement rows 1 to 24) must be able to reach the end date: no
// row below 0 and row 24, which repeats to the end, above 0. Refused with a message.
bool CheckManualIncrements();

// Builds the step table for the StepMode in force up to endDate (CreateTimeSteps) and, when
// it is built and both step files are written, turns off the items after the steps. A
// refused schedule keeps CreateTimeSteps' message; a failed write is shown in the
// error-number box. Either way the workflow stays where it was and the result is false.
bool BuildTimeSteps(platform::DateTime endDate);

// The step list's rows: the texts of columns 0 to 6 of step i.
struct StepListRow {
  std::string cells[7];
};
// Step i of the calendar; raises failure 9 when i lies outside the step arrays.
StepListRow StepListRowOf(int step);

// A manual increment typed into the table: the leading number (TypedNumber), shown with one
// decimal; the stored increment is the number the cell shows.
std::string ManualIncrementCell(const std::string& typed);

}  // namespace conditions
