#pragma once
// The basic calculation conditions of the stress methods: the CP and hybrid methods' (kept
// in the shared model, only the crack-index threshold on disk as ".ci") and the surface
// method's (".s01", read back when its dialog opens). The dialogs hand their box texts here.
#include <string>

namespace model {
struct ThermalMesh;
}

namespace stressinput {

inline constexpr const char* kCrackIndexThresholdExt = ".ci";
inline constexpr const char* kSurfaceConditionsExt = ".s01";

// What each box shows when a conditions dialog opens (before ".s01" is read).
inline constexpr const char* kDefaultExpansionText = "0.00001";
inline constexpr const char* kDefaultReleaseLengthText = "2200";
inline constexpr const char* kDefaultBondLossText = "200";
inline constexpr const char* kDefaultSteelModulusText = "200000";
inline constexpr const char* kDefaultCrackIndexText = "1.0";

// The CP dialog's boxes and check box, as typed.
struct CPConditionInput {
  std::string alpha = kDefaultExpansionText;
  std::string lc = kDefaultReleaseLengthText;
  std::string ls = kDefaultBondLossText;
  std::string syng = kDefaultSteelModulusText;
  std::string crackIndex = kDefaultCrackIndexText;
  bool crackWidth = true;
};

// The surface dialog's seven boxes.
struct SurfaceConditionInput {
  std::string alpha, lcb, lcu, lsb, lsu, syng, crackIndex;
};

// The surface conditions in memory, in the order of ".s01".
struct SurfaceConditions {
  double expansion = 0;
  float tipRelease = 0, surfaceRelease = 0, tipBondLoss = 0, surfaceBondLoss = 0;
  double steelModulus = 0;
  double crackIndex = 0;
};

// ".ci": the threshold printed plainly, one line.
std::string CrackIndexThresholdText(double limit);
void WriteCrackIndexThreshold(const std::string& path, double limit);

// ".s01": seven lines of FormatField(value, "0.00E+00", 10).
std::string SurfaceConditionsText(const SurfaceConditions& c);
void WriteSurfaceConditions(const std::string& path, const SurfaceConditions& c);
// Reads the first six values of ".s01" straight into the model (expansion coefficient, the
// four zone lengths, steel modulus); the threshold line is not read. A missing file or a
// value that cannot be read ends the reading quietly, the values not read keeping what they
// held. Returns how many values were taken.
int ReadSurfaceConditions(const std::string& path, model::ThermalMesh& m);

// OK of the CP dialog: the boxes by the leading-number rule, ".ci" written, then the model's
// ExpansionCoefficient, StressReleaseLength, BondLossLength, SteelYoungModulus,
// CrackWidthAnalysis and CrackIndexLimit set. A failure (a number too large, ".ci" not
// writable) is shown in the error-number box, the model and the earlier ".ci" left as they
// were; returns false then, and the dialog stays open.
bool AcceptCPConditions(const CPConditionInput& input);

// Load of the surface dialog: ".s01" of the project read into the model, and the texts the
// boxes show after it.
SurfaceConditionInput LoadSurfaceConditionBoxes();
// OK of the surface dialog: the seven values written to ".s01", then stored in the model;
// a failure as for AcceptCPConditions.
bool AcceptSurfaceConditions(const SurfaceConditionInput& input);

}  // namespace stressinput
