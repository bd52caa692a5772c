#pragma once
// The time-step table of the heat analysis.
#include <string>

#include "platform/dates.h"

namespace model {

// Builds the step table for StepMode (0 normal, 1 detailed, 2 super-detailed, 3 manual
// from StepIncrement(1..24), 5 the 0.24-hour steps of the composite hydration-heat model)
// from LiftCount and the placing dates in LiftData(i, 1..3), up to analysisEndDate (the
// step dialog's end date).
// Reads ElementCount and ElementLiftNo for the lift-dates file. Fills LiftPlacingDate,
// StepHours, StepDate, LiftStageTable(i, 1), StepCount and (automatic and composite
// modes) StepIncrement; writes BasePath & ".wk4" (LiftDates) and ".wk5" (StepSchedule).
// A schedule that cannot be built (no lift, an invalid or out-of-order placing date, an
// end date before the last placing, an increment below 0, a last increment of 0 or less
// that the schedule would need, more than MaxSteps steps) is refused with a message box:
// nothing is written, the model is left as it was, and the result is false.
// A failure to write a file raises platform::PlatformError and leaves the model as it was,
// except that no calendar in memory counts as this project's any more (the lift dates may
// already be the new ones on disk).
bool CreateTimeSteps(platform::DateTime analysisEndDate);

// The placing date of lift i as LiftData(i, 1..3) holds it (year, month, day of a real
// calendar date); false when it holds none.
bool LiftPlacingDateOf(int lift, platform::DateTime& out);

// A date as the step files print it: the short date, then " h:mm:ss" unless at midnight.
std::string DateFileText(platform::DateTime d);

// Reads LiftDates (.wk4) and StepSchedule (.wk5) of BasePath back: LiftCount,
// LiftPlacingDate, StepCount, StepHours, StepDate and LiftStageTable(i, 1), and marks the
// calendar as this project's (StepDateBasePath = BasePath). Both files must be whole and
// belong to one schedule (same lift count, each lift's first step on its placing hour, the
// last step on the end date). A missing, short or bad file is reported with a message
// box and the result is false, the model left as it was.
bool LoadStepCalendar();

// True at once when the calendar in memory was built or loaded for BasePath; otherwise
// LoadStepCalendar().
bool EnsureStepCalendar();

}  // namespace model
