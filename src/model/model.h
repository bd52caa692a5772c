#pragma once
// The shared model: the working memory every window, engine and loader reads and writes.
// One instance lives for the process (Model()); tests start from a fresh one
// (ResetModel()). Arrays keep their index base: node, element, lift and record arrays
// are used from 1, step arrays from 0 (the start of the analysis).
#include <cstdint>
#include <string>

#include "model/arrays.h"
#include "platform/dates.h"

namespace model {

using int16 = int16_t;
using flag16 = int16_t;  // -1 on, 0 off
using platform::DateTime;

// The zoom factors of a fresh view: a mesh picture's client area shows 1.3 x its range
// across and 1.2 x its range down.
inline constexpr float kDefaultViewWidthFactor = 1.3f;
inline constexpr float kDefaultViewHeightFactor = 1.2f;

struct ThermalMesh {
  // ---- capacities and element constants (InitConstants)
  int16 MaxNodes = 0;
  int16 MaxElements = 0;
  int16 MaxLifts = 0;
  int16 MaxBlocks = 0;
  int16 MaxSteps = 0;
  int16 NodesPerElement = 0;
  int16 MaterialConstantCount = 0;
  int16 ElementDofCount = 0;
  int16 DofPerNode = 0;
  int16 GaussPointsPerAxis = 0;
  int16 GaussPointCount = 0;
  int16 SpaceDimensions = 0;
  int16 StressHeaderValueA = 0;
  int16 StressHeaderValueB = 0;

  // ---- view defaults (InitConstants)
  float ViewWidthFactor = 0;
  float ViewHeightFactor = 0;
  float PanOffsetY = 0;
  float PanOffsetX = 0;
  float TitleXFactor = 0;
  float LegendLeftFactor = 0;
  float LegendRightFactor = 0;

  // ---- project names and mode strings
  std::string BasePath;
  std::string DataFileName;
  std::string MeshFileName;
  std::string ProjectFolder;
  std::string WorkFileName;
  std::string InputMode;
  std::string HistoryMode;
  std::string PictureMode;
  std::string MaxViewMode;

  // ---- the current mesh
  int16 NodeCount = 0;
  int16 ElementCount = 0;
  Array1<double> NodeX, NodeY;            // (0..MaxNodes)
  Array2<int16> ElementNodes;             // (0..MaxElements, 0..4); k = 0 group number
  Array1<int16> ElementLiftNo;            // (0..MaxElements)
  Array2<double> ElementProperty;         // (0..MaxElements, 0..4)
  Array1<int16> ElementMaterial;          // (0..MaxElements)
  Array1<int16> ElementHeatGeneration;    // (0..MaxElements)
  Array1<int16> ElementMark;              // (0..MaxElements)
  Array1<int16> NodeFixedTemperature;     // (0..MaxNodes)
  Array1<double> NodeInitialTemperature;  // (0..MaxNodes)

  // ---- lifts and steps
  int16 LiftCount = 0;
  Array2<double> LiftData;           // (0..MaxLifts, 0..5): year, month, day, K, alpha
  Array1<DateTime> LiftPlacingDate;  // (0..LiftCount + 1); LiftCount + 1 = analysis end
  Array2<int16> LiftStageTable;      // (0..MaxLifts, 0..3): first step, nodes, elements
  int16 StepCount = 0;
  Array1<double> StepHours;               // (0..MaxSteps)
  Array1<DateTime> StepDate;              // (0..MaxSteps), built only by the step generator
  Array2<int16> StepCalendar;             // (0..MaxSteps, 0..4): year, month, day, hour
  Array1<double> StepAmbientTemperature;  // (0..MaxSteps)
  Array2<double> AdiabaticRise;           // (0..StepCount, 0..LiftCount)
  int16 CompositeHeatModel = 0;
  // The project (BasePath) that StepDate and AdiabaticRise were built for in this run (a
  // new step table clears the second): the deck builder takes only tables of its project.
  std::string StepDateBasePath;
  std::string AdiabaticRiseBasePath;

  // ---- heat-transfer boundaries
  Array1<int16> BoundaryEdgeCount;     // (0..MaxLifts)
  Array3<int16> BoundaryEdge;          // (0..MaxLifts, 0..MaxNodes/4, 0..5)
  Array3<double> BoundaryCoefficient;  // (0..MaxLifts, 0..MaxNodes/4, 0..3)

  // ---- stage header values
  int16 StageNodeCount = 0;
  int16 StageElementCount = 0;
  int16 StageBoundaryCount[4] = {0, 0, 0, 0};  // 1 fixed nodes, 2 heat elements, 3 transfer records
  int16 LiftStepIndex = 0;
  int16 StepCounter = 0;
  Array2<double> NodeCoordinate;  // (0..nodes, 0..2), metres

  // ---- stress-model and support data
  int16 SupportedNodeCount = 0;
  int16 StageSupportedNodeCount = 0;
  Array1<int16> SupportedNodes;               // (0..MaxNodes)
  Array2<int16> SupportRestraint;             // (0..MaxNodes, 0..2)
  Array2<double> StrengthCoefficient;         // (0..MaxElements, 0..6)
  Array1<double> DefaultStrengthCoefficient;  // (0..6)
  Array1<double> YoungAgeFactor;              // (0..7)

  // ---- region mesh and rebars
  Array1<int16> StressLiftSteps;  // (0..LiftCount)
  int16 StressStepCount = 0;
  int16 BarCount = 0;
  Array2<double> BarTable{500, 3};  // fixed size (0..500, 0..3): X mm, Y mm, area mm²

  // ---- FEM crack-width mesh (sized by its loader)
  int16 CrackNodeCount = 0;
  int16 CrackElementCount = 0;
  int16 CrackStepCount = 0;
  Array1<float> CrackNodeX, CrackNodeY;
  Array2<int16> CrackElementTable;
  Array2<int16> CrackNodeFixX, CrackNodeFixY;
  Array1<int16> CrackNodeSplit, CrackNodeCracked, CrackNodePriority, CrackNodeDirection;
  Array2<int16> CrackNodeLinks;
  int16 DisplacementNodeCount = 0;
  // The crack-analysis model's sizes and the division and priority data of the FEM chain's
  // dialogs: the generator builds the mesh from them; the mesh loader sets the counts and
  // the rebar rows again from the control header.
  int16 SectionCount = 0;           // NB, identical sections side by side
  int16 RockLayerCount = 0;         // LG
  int16 OldConcreteLayerCount = 0;  // LC
  int16 LowerLayerCount = 0;        // LG + LC
  int16 NewLayerCount = 0;          // NLC, inner rows of the new lift between its two cover rows
  Array1<float> LowerLayerHeights;  // (1..LowerLayerCount), m, bottom row first
  float CoverHeight = 0;            // HH1, m
  float NewLayerHeight = 0;         // HH2, m
  int16 HalfWidthDivisions = 0;     // ND, divisions of one section (even)
  Array1<float> DivisionWidths;     // (1..ND), m, from the left
  int16 RebarRowCount = 0;          // NR
  Array1<float> RebarRows;          // (1..NR), node rows above the top of the old concrete
  int16 CrackCount = 0;             // CN
  Array1<int16> CrackSection;       // (1..NB): section of crack k
  Array1<int16> CrackPriority;      // (1..NB): priority of crack k
  int16 CrackDirectionFlag = 0;     // 1 crack in the y direction, 0 in x
  int16 ComputationalNodeCount = 0;
  // Set once the division dialogs have loaded or taken their data in this program run.
  bool VerticalDivisionLoaded = false;
  bool HorizontalDivisionLoaded = false;

  // ---- other variables of the model store
  int16 SolverChoice = 0;             // 0 band Gauss, 1 band Cholesky, 2 ICCG
  Array2<double> NodeMaxTemperature;  // (0..nodes, 0..2): highest temperature, its time (days)
  flag16 ReverseColours = 0;
  flag16 Monochrome = 0;
  int16 MeshBlockCount = 0;
  Array3<double> BlockCornerPoint;  // (0..MeshBlockCount, 0..4, 0..2)
  Array3<double> DivisionPointA;    // (0..MeshBlockCount, 0..100, 0..2)
  Array3<double> DivisionPointB;    // (0..MeshBlockCount, 0..100, 0..2)
  Array2<int16> DivisionCount;      // (0..MeshBlockCount, 0..2)
  int16 DivisionBlock = 0;
  int16 XDivisionEntry = 0;
  int16 YDivisionEntry = 0;
  int16 DivisionMode = 0;
  int16 StepMode = 0;
  Array1<double> StepIncrement{100};  // fixed size (0..100), hours
  int16 AmbientMode = 0;
  double AmbientConstant = 0;
  double SiteLatitude = 0;
  double SiteAltitude = 0;
  double AmbientCorrection = 0;
  double AmbientMonth = 0;
  int16 CurrentLift = 0;
  int16 BoundaryLift = 0;
  Array2<double> StrengthTable;
  int16 ManualSetCount = 0;
  int16 StrengthTableRows = 0;
  // restraint charts read at start; used from index 1. RestraintChartsLoaded is set only
  // when the whole file was read, so the chart calculator can refuse half-filled charts.
  Array3<float> RestraintChartLH;      // (0..27, 0..2, 0..2): point, type, coefficient
  Array1<float> RestraintChartEcEr;    // (0..RestraintChartRows)
  Array4<float> RestraintChartValue;   // (0..RestraintChartRows, 0..27, 0..2, 0..2): row, point, type, coefficient
  Array2<int16> RestraintChartPoints;  // (0..2, 0..2): type, coefficient
  int16 RestraintChartRows = 0;
  bool RestraintChartsLoaded = false;

  // ---- shared state of the editors, pictures and graphs (declared here)
  int16 RegionSelected = 0;
  double DragStartX = 0, DragStartY = 0, DragEndX = 0, DragEndY = 0;
  Array1<int16> NodeSelected;
  Array1<int16> ElementSelected;
  Array2<int16> EdgeSelected;
  Array2<int16> EdgeMark;
  Array1<int16> NodeMark;
  Array1<int16> NodeSupport;
  double DrawingRange = 0;
  Array2<double> NodeTemperature;  // (node, step)
  Array1<double> ResultTime;       // age in days per step
  Array1<double> NodeMaxStress;
  Array1<double> NodeMinCrackIndex;
  Array2<double> FEMStressHistory;
  Array2<double> FEMStrengthHistory;
  Array2<double> StressHistory;
  Array2<double> SteelStressHistory;
  Array2<double> CrackIndexHistory;
  Array2<double> CrackWidthHistory;
  // ---- stress-method conditions (zero at start)
  double ExpansionCoefficient = 0;
  double StressReleaseLength = 0;
  double BondLossLength = 0;
  int16 CrackWidthAnalysis = 0;
  double SteelYoungModulus = 0;
  double CrackIndexLimit = 0;
  float TipReleaseLength = 0, SurfaceReleaseLength = 0;
  float TipBondLossLength = 0, SurfaceBondLossLength = 0;
  float SurfaceDesignStrength = 0;
  float SurfaceCoefficients[5] = {0, 0, 0, 0, 0};  // 1..4: a, b, c, e
  // ---- the hybrid method's control data (section A of ".par"), set when it is read or saved
  double HybridHalfLength = 0;  // half length of the longitudinal region, mm
  int16 HybridDivisionCount = 0;
  int16 HybridMaxIterations = 0;
  double HybridJointModulus = 0;  // E joint, N/mm²
  double HybridAlpha2 = 0;
  double HybridAlpha3 = 0;

  // ---- strength input of the stress methods
  int16 ManualStrengthInput = 0;  // 1: E and ft typed by hand (".yng") instead of the model
  // FEM materials: kind 0 ground or rock, 1 old concrete, 2 new concrete, 3 bar; row = kind + 1
  int16 StressMaterialKind = 0;
  // The lift whose placing the new concrete's age counts from (LiftStageTable(lift, 1));
  // 1 or less: from the start of the step table, the placing of lift 1.
  int16 StressMaterialLift = 1;
  Array2<float> StressMaterialConstants{5, 2};  // (0..5, 0..2): 1 Poisson's ratio, 2 expansion
  Array2<float> StressMaterialYoung;            // (material, step)
  int16 CandidateBarCount = 0;
  Array2<double> CandidateBars{500, 3};  // fixed size, the layout of BarTable
  int16 InitialTempEntered = 0;
  int16 LiftDataEntered = 0;
  int16 ThermalMaterialEntered = 0;
};

// The process's one shared model.
ThermalMesh& Model();
// Replaces it with a fresh, zeroed instance (tests; nothing in the program calls it).
void ResetModel();

// Sets the capacities, element constants and view defaults. Touches no array, count or path.
void InitConstants();
// Allocates, and so clears, the node, element, per-lift, heat-transfer, step, support and
// strength arrays at the capacities. Counts, paths, StepDate, LiftPlacingDate and
// AdiabaticRise stay as they are.
void InitModelArrays();

// Heat-transfer records per lift at the current capacity: MaxNodes / 4 rounded.
int BoundaryRecordCapacity();

}  // namespace model
