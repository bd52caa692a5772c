#pragma once
// The all-period stress maxima and crack-index minima of every node, with the range of the
// maximum-stress map: from the FEM maxima file (".fmx") or derived from the CP and hybrid
// histories already read.
#include <string>

#include "pictures/picture_data.h"
#include "pictures/thermal_results.h"

namespace platform {
class StreamReader;
}

namespace pictures {

// The range of the CP and hybrid maximum maps (low from 100, high from 0): bottom 0 when
// low <= 0, else floor(low / 10) x 10; top floor(high + 1) when high < 10, else
// (floor(high / 10) + 1) x 10. The FEM map uses MaxTemperatureRange.
ColourRange MaxStressCRange(double low, double high);

// Reads ".fmx": ResultNodeCount, ResultElementCount (checked against the capacities), then a
// record per node (number discarded, largest stress, its age, smallest crack index, its
// age) into NodeMaxStress and NodeMinCrackIndex; the map's range over the stresses read,
// also after a failure.
void LoadMaxStressF(platform::StreamReader& in, PictureData& data);

// ReadMaxStressF of the window, from basePath + ".fmx", reported as ReadMaxTemp.
bool ReadMaxStressF(const std::string& basePath, PictureData& data);

// The maxima of the CP and hybrid histories in `data` (StressHistory, CrackIndexHistory,
// ResultTime, and the rows a crack replaced), after the region mesh head was read and
// RegionLiftStageTable rebuilt from the mesh: per node the largest stress above 0 and the
// smallest crack index above 0 and below 20, each with its age (ties keep the earlier step);
// ResultNodeCount, ResultElementCount and the range. Steps beyond ResultLastStep hold no
// results and are not examined.
void DeriveMaxStressC(PictureData& data);

// ReadMaxStressC of the window: the head of basePath + ".cm", the lift table from the mesh,
// then DeriveMaxStressC. A missing ".cm" shows "ファイルが見つかりません。"; histories that
// were not read give no maxima (false, no message).
bool ReadMaxStressC(const std::string& basePath, PictureData& data);

}  // namespace pictures
