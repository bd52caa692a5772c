#pragma once
// The one reader of the CP data set: the table of its twelve files by index, one read per
// index into the engine's state (cp_data.h), the sizing of the data-set arrays when the
// control file is read, and a test for the existence of a path.
//
// Each file is BasePath (of the shared model) followed by its extension, read free-format
// and streamed. A read checks every count against the capacities before anything is sized,
// every index it takes from a file against what it points into, and that a file holds
// exactly the values its counts call for: a node or bar group list that does not match
// the lifts' group counts, or a file written for other counts, fails instead of being
// misread. The title line of the control file is taken whole, so a base path with a comma
// shifts nothing.
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace cp {

// The files of the data set, each BasePath followed by its extension.
inline constexpr const char* kCPNodeXExt = ".-px";
inline constexpr const char* kCPNodeLevelsExt = ".-py";
inline constexpr const char* kCPRebarPlacementExt = ".-pz";
inline constexpr const char* kCPNodeGroupsExt = ".-ps";
inline constexpr const char* kCPRebarLevelsExt = ".-pl";
inline constexpr const char* kCPRebarGroupsExt = ".-ph";
inline constexpr const char* kCPControlExt = ".-pj";
inline constexpr const char* kCPStrengthsExt = ".-pf";
inline constexpr const char* kCPYoungModuliExt = ".-pe";
inline constexpr const char* kCPLiftDataExt = ".-pn";
inline constexpr const char* kCPRestraintExt = ".-pr";
inline constexpr const char* kCPCrackStateExt = ".-pa";

// Fills CPFileExtension(0..11) with the extensions of the table and sets CPFileLoaded(0..11)
// to 0.
void InitCPFileTable();

// Reads the file of the index (0..11; for 4 and 5 also its companion .-ps / .-ph) into the
// engine's state. Never fails and shows nothing: success shows only in CPFileLoaded(index),
// which the read sets to 0 first and to 1 once every value of the index is read.
// A failure ends the read where it happened; the values read before it stay. A control file
// that fails leaves the earlier counts and arrays as they were (memory running out while they
// are sized leaves none: every count 0). Index 0 sizes every array afresh (AllocCPData), so
// the other indexes are read after it, and hands the data set's BarCount, StressReleaseLength,
// BondLossLength, CrackWidthAnalysis and SteelYoungModulus to the shared model, where the
// stress conditions keep them.
void ReadCPDataFile(int index);

// A data-set file that could not be read, and why, as the user is to read it.
struct CPFileFault {
  int index = 0;       // the table's index
  std::string path;    // the file that failed (the companion for 4 and 5 when it was that one)
  int number = 0;      // the platform's error number
  std::string reason;  // with the line and the value being read where there is one
};

// Reads the data set, indexes 0..10 in order, as ReadCPDataFile does, and lists every file
// that failed. After a failed control file the other files are only looked for (their counts
// are unknown); after a failed lift file (.-pn) the rebar groups are only looked for. Returns
// true when every index was read (faults then stays empty).
bool ReadCPDataSet(std::vector<CPFileFault>& faults);

// The faults as one message: a head line and one line per file with its reason.
std::string CPDataSetFaultText(const std::vector<CPFileFault>& faults);

// A file the run reads beside the data set (the region mesh, the crack-index threshold),
// read with the data set's rules and named in its faults as the data set's files are.
class CPFileReader {
 public:
  virtual ~CPFileReader() = default;
  // What the next values are, for a fault.
  virtual void Item(const std::string& name) = 0;
  virtual double Double() = 0;
  // A whole number (16 bits) within low..high.
  virtual int Whole(const std::string& name, int low, int high) = 0;
};
// Reads the file at path through `read`; a failure (the file missing included) comes back as
// the file's fault, with the line and the item where it happened, instead of being raised.
std::optional<CPFileFault> ReadCPRunFile(const std::string& path, const std::function<void(CPFileReader&)>& read);

// The run takes a bar's temperature between the first node level of its lift at or above
// the bar and the level below that one in the level table (entry 0 lying at 0): a bar above
// every node level of its lift, or between two levels at the same height, cannot be
// computed. Lists each such level of the data set read (with its line in ".-pl"), before the
// run writes anything; true when there is none.
bool CheckCPRebarLevels(std::vector<CPFileFault>& faults);

// A negative Young's modulus means nothing to the run (a lift takes no part with 0): lists
// a negative steel modulus (".-pj") and, lift by lift, the first negative concrete modulus
// of the steps the run computes, 2 on (".-pe"), each with its line, before the run writes
// anything; true when there is none.
bool CheckCPModuli(std::vector<CPFileFault>& faults);

// Sizes every data-set array afresh (all 0) from the control values of the engine's state.
// Failure 9 for a count outside its capacity, 7 when memory runs out; after either every
// array is empty and every count 0, so that no count ever passes its arrays.
void AllocCPData();

// True when the file or folder named by path exists (a file's name compared without regard
// to case).
bool PathExists(const std::string& path);

}  // namespace cp
