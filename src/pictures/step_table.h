#pragma once
// The step table of the step dialog: what it reads of the heat analysis's ".stp" (the
// counts, the elapsed hours and the date of every step) and the text of its grid rows.
// The dialog keeps the table for itself: the counts and hours of the pictures' results and
// of the shared model stay as they were.
#include <array>
#include <cstdint>
#include <string>

#include "model/arrays.h"

namespace platform {
class StreamReader;
}

namespace pictures {

struct StepTable {
  int16_t LiftCount = 0;
  int16_t StepCount = -1;                // last step; -1 while no table has been read
  model::Array1<double> StepHours;       // (0..StepCount)
  model::Array1<double> StepDays;        // (0..StepCount): hours / 24
  model::Array2<int16_t> StepDateParts;  // (0..StepCount, 0..4): 1 year, 2 month, 3 day, 4 hour
  int StepsRead = 0;                     // step records read to their end
};

inline constexpr const char* kStepTableExt = ".stp";
inline constexpr const char* kStepHeadings[7] = {"ステップ", "経過時間(h)", "経過日数(day)", "年", "月", "日", "時"};

// ReadFEM: the header (lift and step counts, two skipped values), three skipped values per
// lift, then per step 0..StepCount the step number (skipped), the hours, year, month, day
// and hour, the ambient temperature and one rise per lift (skipped). The counts are checked
// against the capacities before anything is allocated; a failure raises with the file and
// line named, leaving in `table` the steps read so far.
void LoadStepTable(platform::StreamReader& in, StepTable& table);

// ReadStepData of the dialog, from basePath + ".stp": on a failure the error-number box is
// shown and the table comes back empty (StepCount -1), so that the dialog offers no row
// rather than rows of another table. Returns false then.
bool ReadStepData(const std::string& basePath, StepTable& table);

// The CP run's steps, as the step dialog lists them for the pictures whose steps are the CP
// run's (the CP and hybrid pictures). CP step k (1..) is the k-th age of ".-pt" (days,
// the ages the CP run takes), counted from the placing of the region's first lift: the
// date and hour of the region's first step, the first record of ".csp" (its count, then
// per step its index, hours, year, month, day and hour). Step k's hours are 24 times its
// age and its date the placing moved on by those hours, to the whole hour; step 0, before
// the first CP step, is the placing itself. Failures as LoadStepTable, naming the file.
void LoadRegionStepTable(platform::StreamReader& steps, platform::StreamReader& ages, StepTable& table);

// The same from basePath + ".csp" and ".-pt", reported as ReadStepData.
bool ReadRegionStepData(const std::string& basePath, StepTable& table);

// The seven cells of the grid row of step s, as plain number texts: the step, its hours,
// its days rounded to two decimals, year, month, day and hour (" 0", " 6", " .25").
std::array<std::string, 7> StepRowCells(const StepTable& table, int step);

}  // namespace pictures
