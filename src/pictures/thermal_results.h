#pragma once
// The heat run's results as the picture window reads them: the temperature history
// (".tmp", every node at every output step) and the all-period maximum temperatures
// (".mtp"), with the colour ranges of their pictures.
#include <string>

#include "pictures/picture_data.h"

namespace platform {
class StreamReader;
}

namespace pictures {

// The colour range of the temperature pictures from the lowest and highest temperature
// read (low starts at 100 and high at 0 before the scan): bottom = floor(low / 10) x 10;
// top = (floor(high / 10) + 1) x 10, or floor(high) + 1 when high < 10.
struct ColourRange {
  double bottom = 0;
  double top = 0;
};
ColourRange TemperatureRange(double low, double high);
// The range of the maximum-temperature map: bottom = floor(low / 10) x 10, top =
// (floor(high / 10) + 1) x 10 (low from 100, high from 0).
ColourRange MaxTemperatureRange(double low, double high);

// Reads a temperature history into `data`: LiftCount, StepCount, LiftStageTable,
// ResultTime, NodeTemperature, StepsRead, then the range. The header is checked before
// anything is allocated (lifts 1..20, steps 0..10000, stage counts 0..3000, first steps
// rising within 0..StepCount); a record whose step number lies outside 0..StepCount is a
// failure. A failure raises with the file named in its description; what was read stays,
// and the range is taken from the temperatures read so far. A file that ends at the start
// of a record, before the last one, is the history of a heat run stopped part-way: read
// without a failure, PartialResults set, StepsRead the records it holds, the range as
// after a failure.
void LoadTemperatureHistory(platform::StreamReader& in, PictureData& data);

// ReadTemperatureHistory of the window, from basePath + ".tmp": hourglass while the file is
// open; a missing file shows "ファイルが見つかりません。" (title "ファイルエラ－"), a short or
// malformed one the error-number box naming the file and the fault. Returns false on a
// failure; data.TemperaturesLoaded tells whether the history was read to its end (and
// data.PartialResults whether that end comes before the last step).
bool ReadTemperatureHistory(const std::string& basePath, PictureData& data);

// Reads the maxima file into `data`: ResultNodeCount, ResultElementCount (each checked
// against the capacities), NodeMaxTemperature, then the map's range. Same failure rules as
// the history: the range is taken from the maxima read so far.
void LoadMaxTemp(platform::StreamReader& in, PictureData& data);

// Whether `data` holds the history of a heat run stopped in its first lift, before it made
// any maxima: such a run leaves no ".mtp".
bool HeatRunStoppedBeforeItsMaxima(const PictureData& data);

// ReadMaxTemp of the window, from basePath + ".mtp", with ReadTemperatureHistory's
// reporting; after the history of a run that stopped before its maxima, a missing file is
// no failure to tell. Returns false when the maxima were not read.
bool ReadMaxTemp(const std::string& basePath, PictureData& data);

}  // namespace pictures
