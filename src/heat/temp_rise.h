#pragma once
// The adiabatic temperature-rise table of the table heat-generation model.

namespace heat {

// Reads BasePath & ".wk5" (StepSchedule: LiftCount, StepCount, each lift's first step
// and the elapsed hours of every step) and BasePath & ".lf2" (LiftParameters, after its
// header line: the placing record of each lift, K and alpha being its 4th and 5th values).
// Fills AdiabaticRise(0..StepCount, 0..LiftCount) with K(1 - exp(-alpha t)), t in days
// since the lift's first step, and sets LiftCount, StepCount, LiftStageTable(i, 1),
// LiftData and StepHours from those files; a lift with K = alpha = 999 keeps a row of
// zeros and sets CompositeHeatModel to 1 (nothing here sets it to 0). Writes no file;
// records BasePath in AdiabaticRiseBasePath for the deck builder.
// A missing or short file, a lift or step count beyond the model's capacities, or a first
// step outside the table, raises
// platform::PlatformError (53, 62, 13, 9) and leaves the model as it was.
void CalcTempRiseTable();

}  // namespace heat
