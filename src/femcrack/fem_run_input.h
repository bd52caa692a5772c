#pragma once
// The model of the FEM crack-width run as read from the project files, every value checked
// before the run creates any file: the control header (".cns"), the restrained mesh
// (".nes"), the materials (".po .ek .em .ten"), the conditions (".djk"), the element
// temperature increments (".dt") or the nodal loads (".KAJ"), and the new concrete's
// placing step (".plc", where the material step wrote one).
//
// Arrays are addressed from 1 (slot 0 unused), as the run's tables are.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace femcrack {

// Limits of the run's files: node, element and computational-node numbers are written in
// fields of five, and the steps stay within the step table's capacity.
inline constexpr int kFEMMaxNodes = 9999;
inline constexpr int kFEMMaxElements = 9999;
inline constexpr int kFEMMaxSteps = 10000;
inline constexpr int kFEMMaxMaterials = 5;
// The band storage of the largest system the run takes on (HB × NEQ values).
inline constexpr long long kFEMMaxBandValues = 1LL << 25;

struct FEMRunElement {
  int kind = 0;               // 0 quadrilateral, 1 bar, 2 crack joint, 3 and 4 inert
  std::array<int, 5> geo{};   // geometric nodes of slots 1..4 ([0] unused)
  std::array<int, 5> comp{};  // computational nodes of slots 1..4
  int material = 0;           // 1..5
  int Slots() const { return kind == 0 ? 4 : 2; }
};

struct FEMRunNode {
  double x = 0, y = 0;         // cm
  int marker = 0;              // crack-line marker (links column 1)
  std::array<int, 4> links{};  // computational nodes of columns 2..4 at [1..3]
  int cracked = 0;
  int direction = 0;  // 1: opens in x, tested on σx; 0: in y, on σy
  int priority = 0;
  std::array<int, 4> quads{};  // quadrilaterals with this node as a corner, in element order
  int quadCount = 0;
};

struct FEMRunModel {
  std::array<int, 13> header{};  // the twelve values of the control header's first line
  int stepTableCount = 0;        // header field 5: sizes the per-step tables
  int nodeCount = 0;             // field 7
  int elementCount = 0;          // field 8
  int compNodeCount = 0;         // field 12, NCN
  int equationCount = 0;         // NEQ = 2 NCN
  int meshSteps = 0;             // the step count closing ".nes"
  int steps = 0;                 // the run's step count n (1 for nodal loads)
  int loadedElementCount = 0;    // elements of kind 0 or 1, numbered first
  int halfBandwidth = 0;         // HB, the diagonal counting 1
  int planeFlag = 0;             // 1 plane stress, else plane strain
  int loadFlag = 0;              // 0 temperatures, 1 nodal loads, else no load
  int materialCount = 0;         // M of ".po"
  // The new concrete (materials 3 to 5: its quadrilaterals, bars and crack joints) is placed
  // at this step and takes load from the next one (".plc"; 0, there from the start, when
  // the file is missing or the run has nodal loads).
  int placingStep = 0;

  std::vector<FEMRunNode> nodes;        // 1..nodeCount
  std::vector<FEMRunElement> elements;  // 1..elementCount
  std::vector<uint8_t> dofRestraint;    // 1..NEQ: nonzero = held at zero
  std::vector<double> compX, compY;     // 1..NCN: the coordinate block of "3.WJ2"

  std::array<float, kFEMMaxMaterials + 1> poisson{}, expansion{}, section{};
  std::vector<float> young;        // (step 0..stepTableCount) × material 0..5: [s * 6 + m]
  std::vector<float> strength;     // steps 0..stepTableCount
  std::vector<float> temperature;  // load flag 0: [(s - 1) × loaded + e - 1], s = 1..n
  std::vector<float> nodalLoads;   // load flag 1: 1..NEQ

  std::string echo;  // ".chk" up to its temperature lines

  float Young(int step, int material) const { return young[static_cast<std::size_t>(step) * 6 + material]; }
  float Temperature(int element, int step) const {
    return temperature.empty() || element > loadedElementCount
               ? 0.0f
               : temperature[static_cast<std::size_t>(step - 1) * loadedElementCount + element - 1];
  }
};

// Reads and checks every input of the project `basePath`. Raises platform::PlatformError
// on the first fault: a platform::FileError naming the file for a file that is missing
// (53; every file the run needs is looked for before any is read) or that cannot be read or
// holds a value the run cannot take (with the line and what was being read in its text),
// otherwise the element or node at fault. Creates no file.
void ReadFEMRunModel(const std::string& basePath, FEMRunModel& model);

// The temperature lines of ".chk" (one per step), appended to out.
void AppendTemperatureEcho(std::string& out, const FEMRunModel& model);

}  // namespace femcrack
