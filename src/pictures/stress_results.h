#pragma once
// The results of the methods that work on the region mesh, as the picture window reads
// them: the CP method's stress and crack-index histories (".pst", ".pci" with the lift stage
// counts ".nnn"), the hybrid method's stress or crack-width history (".scs", ".dis") and the
// surface method's crack indices (".hci"), with the colour ranges of their pictures.
#include <cstdint>
#include <string>

#include "pictures/picture_data.h"
#include "pictures/thermal_results.h"

namespace platform {
class StreamReader;
}

namespace pictures {

// The colour range of the CP and hybrid pictures from the lowest and highest value that
// entered it (low starts at 100 and high at -100): bottom = floor(low / 10) x 10, 0 when
// low <= 0; top = (floor(high / 10) + 1) x 10, or floor(high + 1) when high < 10.
ColourRange RegionStressRange(double low, double high);

// Reads the head of the region mesh (".cm"): LiftCount, StepCount, the steps of each lift
// (RegionLiftStageTable column 1, the table allocated anew), NodeCount and ElementCount,
// each checked against the capacities (lifts 1..20, steps 0..10000, nodes and elements
// 0..3000) and the lifts' steps against StepCount. The counts are set only once all are
// read and checked.
void LoadRegionMeshHeader(platform::StreamReader& in, PictureData& data);

// Columns 2 and 3 of RegionLiftStageTable from the region mesh in `data` (ElementLiftNo,
// ElementNodes): per lift i the highest node and the highest element of the elements whose
// lift is i or less (lift 0 counts in every row), bounded by NodeCount and ElementCount.
void RegionLiftColumnsFromMesh(PictureData& data);

// Reads the CP results: ".nnn" (columns 2 and 3 of each lift, checked against NodeCount
// and ElementCount) and the ".pst"/".pci" pair into StressHistory, CrackIndexHistory and
// ResultTime, after LoadRegionMeshHeader. Step 1 has no record; a crack index below 0 is
// stored as 20.0. A record whose age repeats the age of the step before is that step's
// state after a crack: it replaces the step's values, and the replaced values are kept for
// the maxima (ReplacedRowMaxStress, ReplacedRowMinCrackIndex). The range is taken over
// every value read, also after a failure. Files that both end at the start of a record
// before the last step are the set of a run stopped part-way: read without a failure,
// PartialResults set, ResultLastStep the last step they hold. A file that ends inside a
// record, or alone, is a failure.
void LoadCPMStress(platform::StreamReader& nnn, platform::StreamReader& stress, platform::StreamReader& crack,
                   PictureData& data);

// ReadCPMStress of the window, from basePath + ".cm", ".pst", ".pci" and ".nnn". A missing
// file shows "ファイルが見つかりません。" (title "ファイルエラ－"), a short or malformed one
// the error-number box naming the file and the fault; a stopped run's set shows no box.
// Returns false on a failure; data.StressLoaded tells whether the histories were read to
// their end, data.ResultsRefused whether they were refused as the results of another
// region than ".cm" holds.
bool ReadCPMStress(const std::string& basePath, PictureData& data);

// Reads a hybrid history (".scs" for itype 0, ".dis" otherwise, whose values are half the
// crack width and are doubled), after LoadRegionMeshHeader and RegionLiftColumnsFromMesh:
// a record per step from step 1, NodeCount values each; only nodes present at a step enter
// the range. A file that ends cleanly one record short (the external program writes one
// record fewer than the mesh has steps) is complete: its last step has no values.
void LoadHyCPPost(platform::StreamReader& in, int16_t itype, PictureData& data);

// ReadHyCPPost of the window, from basePath + ".cm" and ".scs" or ".dis", reported as
// ReadCPMStress. A missing result file leaves empty histories under the new counts,
// never the values of an earlier picture.
bool ReadHyCPPost(const std::string& basePath, int16_t itype, PictureData& data);

// Reads the surface crack indices from the heads of ".inp", ".tmp" and ".dat" and the
// history ".hci" (StepCount = the ".tmp" step count less one, P = the elements of the first
// lift stage of ".dat"); negative indices are kept.
void LoadSurfaceCrackIndex(platform::StreamReader& inp, platform::StreamReader& tmp, platform::StreamReader& dat,
                           platform::StreamReader& hci, PictureData& data);

// ReadSurfaceCrackIndex of the window, reported as ReadCPMStress (no hourglass).
bool ReadSurfaceCrackIndex(const std::string& basePath, PictureData& data);

}  // namespace pictures
