#pragma once
// What the time-history graph works on: the result set its window owns (the whole history
// of one analysis method, read by one of five readers), the plotted series, the axis state,
// and the graph as a compact drawing that a painter paints directly.
//
// The members carry the names of the shared model, but the set belongs to the window, so
// a graph, a picture and an editor open side by side never overwrite each other's counts.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "editors/drawing.h"
#include "model/arrays.h"
#include "model/colors.h"
#include "pictures/picture_data.h"

namespace histories {

using int16 = int16_t;
using model::Array1;
using model::Array2;
using model::Color;
// A (point, step) table stored step by step (a record of a file fills one row); every
// index checked (failure 9 outside). Values in single precision: the result files carry
// at most a handful of significant digits.
using pictures::NodeStepTable;

// The capacities the readers check a file's counts against before they allocate.
inline constexpr int kMaxHistoryPoints = 3000;  // nodes, elements, result points
inline constexpr int kMaxHistoryBars = 500;
inline constexpr int kMaxHistoryLifts = 20;
inline constexpr int kMaxHistorySteps = 10000;  // last step number; steps 0..it
// More grid lines than this on one axis are refused by the axis prompts (and never drawn).
inline constexpr int kMaxGridLines = 1000;

// ---------------------------------------------------------------- the mode table

enum class HistoryReader { None, Temperature, FEMStress, CPMStress, SurfaceStress, HybridCP };
enum class AxisRule { General, CrackIndex, CrackWidth };

// One row of the mode table: what a HistoryMode reads, which pickers and items the window
// offers, and how its graph is labelled.
struct HistoryModeRow {
  std::string_view mode;        // "Temperature", "FEMStress", ...
  HistoryReader reader;         //
  bool nodePicker;              // "出力節点設定" offered
  bool elementPicker;           // "出力要素設定" offered
  bool crackDepthItem;          // "ひび割れ深さ表示" offered
  std::string_view yLabel;      // "温度（℃)", ...
  std::string_view legendWord;  // "節点", "要素", "鉄筋", or empty
  bool legendText;              // false: the legend has line and marker but no text
  AxisRule axisRule;            //
};

inline constexpr std::string_view kHistoryXLabel = "経過日数（day）";

// The row of a mode, or nullptr for a value that matches none (exact, case-sensitive).
const HistoryModeRow* FindHistoryMode(std::string_view mode);
// All sixteen rows, in the order of the graph menu.
const std::vector<HistoryModeRow>& HistoryModes();

// ---------------------------------------------------------------- the result set

// Lift table columns (HistoryLiftTable(i, c)).
inline constexpr int kLiftFirstStep = 1;
inline constexpr int kLiftNodeCount = 2;
inline constexpr int kLiftElementCount = 3;

struct HistoryData {
  std::string LoadedMode;  // the HistoryMode the set was read for
  std::string BasePath;    // the project it was read from
  HistoryReader LoadedReader = HistoryReader::None;
  bool Complete = false;  // the reader read every file to its end
  // The files are the set of a run stopped part-way: they end together, each at the start
  // of a step's record, before the steps planned; StepCount is the steps they hold (the
  // heat and CP runs' results).
  bool PartialResults = false;

  int16 StepCount = 0;  // last step number; steps 0..StepCount
  int16 LiftCount = 0;
  int16 BarCount = 0;  // bars 1..BarCount (CP, surface, hybrid)
  // Points 1..PointCount of StressHistory / CrackIndexHistory / CrackWidthHistory as the
  // reader sized them: CP node count N, surface result points P, hybrid node count N,
  // FEM CrackElementCount (stress, index); temperature: nodes of the last lift stage.
  int16 PointCount = 0;

  // ".tmp": (0..kMaxHistoryLifts + 1, 0..3): row i column 1 the first step of lift i, 2 the
  // node and 3 the element count of lift stage i; row LiftCount + 1 column 1 = StepCount;
  // row 0 all zero.
  Array2<int16> HistoryLiftTable;

  Array1<double> ResultTime;  // (0..StepCount, or 0..StepCount + 2 as read): age in days

  NodeStepTable<float> NodeTemperature;     // (node 0..nodes of the last stage, step), °C
  NodeStepTable<float> StressHistory;       // (point 0..PointCount, step), N/mm²
  NodeStepTable<float> CrackIndexHistory;   // (point, step); FEM: (element, step)
  NodeStepTable<float> SteelStressHistory;  // (bar 0..BarCount, step), N/mm²
  // (bar 0..BarCount, step) for CP and surface, (node 0..PointCount, step) for the hybrid
  // method, (computational node 0..ComputationalNodeCount, step) for FEM; mm.
  NodeStepTable<float> CrackWidthHistory;
  NodeStepTable<float> FEMStressHistory;  // (element 0..CrackElementCount, step), N/mm²
  Array1<double> FEMStrengthHistory;      // (0..StepCount), N/mm²
  Array1<double> CrackDepthHistory;       // (0..StepCount + 2), mm (surface method)

  // ---- FEM crack-model counts (".cns")
  int16 SectionCount = 0;
  int16 LowerLayerCount = 0;
  int16 NewLayerCount = 0;
  int16 HalfWidthDivisions = 0;
  int16 CrackStepCount = 0;  // as the header states it; StepCount is what the files hold
  int16 RebarRowCount = 0;
  int16 CrackNodeCount = 0;
  int16 CrackElementCount = 0;
  int16 CrackWidthRecordCount = 0;  // the header's ninth value (the run writes its own count)
  int16 RockLayerCount = 0;
  int16 OldConcreteLayerCount = 0;
  int16 ComputationalNodeCount = 0;
  int16 DisplacementNodeCount = 0;
  Array1<float> RebarRows;  // (0..RebarRowCount)

  // ---- CP counts (".-pj", ".-pn", ".-ps", ".-ph")
  int16 CPNodeGroupCount = 0;     // G1
  int16 CPBarGroupCount = 0;      // G2
  Array1<int16> NL;               // (0..LiftCount): node groups of the lift
  Array1<int16> SL;               // (0..LiftCount): rebar groups of the lift
  Array1<int16> LiftPlacingStep;  // (0..LiftCount)
  Array1<int16> LiftPointCount;   // (0..LiftCount): the highest node number of the lift, a(lift)
  Array1<int16> LiftBarCount;     // (0..LiftCount): the highest bar number of the lift, b(lift)
};

// ---------------------------------------------------------------- the readers
// Each reads every quantity of its method from basePath + the suffixes of its files into a
// fresh `data` (which it clears first). A missing file raises failure 53; a short or
// malformed file, or a count beyond the capacities, raises a PlatformError whose
// description names the file, the line and what was being read. Counts are checked before
// anything is allocated.

// ".tmp". On a failure the data read so far stay (the window shows them after the
// error-number box); data.Complete tells whether the history was read to its end. A file
// that ends at the start of a record is that of a run stopped part-way: no failure,
// StepCount the last step it holds.
void ReadTemperatureData(const std::string& basePath, HistoryData& data);
// ".cns", ".ti", "1.WJ2", ".ten", "2.WJ2" (as the FEM run writes them).
void ReadFEMStressData(const std::string& basePath, HistoryData& data);
// ".-pj", ".-pn", ".-ps", ".-ph", ".cm" (one lift), then ".pst", ".pci", ".pwd", ".pss" in
// step. The four ending together at the start of a record are the set of a run stopped
// part-way: no failure, StepCount the records they hold. One ending alone, or inside a
// record, is a failure.
void ReadCPMStressData(const std::string& basePath, HistoryData& data);
// ".inp", ".tmp" (header), ".dat" (header), ".hst", ".hss", ".hci", ".hwd", ".hdp".
void ReadSurfaceStressData(const std::string& basePath, HistoryData& data);
// ".cm" (header), ".bar", then ".scs", ".dis", ".sss" in step.
void ReadHybridCPData(const std::string& basePath, HistoryData& data);

// Runs the reader of the mode's row (nothing for a row without one, or nullptr) and
// records LoadedMode, BasePath and LoadedReader.
void ReadHistoryData(const HistoryModeRow* row, const std::string& basePath, HistoryData& data);

// ---------------------------------------------------------------- series and axes

// The plotted series: SeriesValue(step 0..StepCount, series 0..SeriesCount), the point,
// element or bar number of each series in SeriesPointNo(series 0..SeriesCount).
struct HistorySeries {
  int16 SeriesCount = 0;
  Array2<double> SeriesValue;
  Array1<int16> SeriesPointNo;

  // Reallocates for `count` series over steps 0..stepCount, all zero.
  void Reset(int stepCount, int count);
};

struct HistoryAxes {
  double XAxisMin = 0, XAxisMax = 0, XGridStep = 0;
  double YAxisMin = 0, YAxisMax = 0, YGridStep = 0;
  double XAxisRange = 0, YAxisRange = 0;  // stored by DrawPlot, used by DrawDot
  std::string XAxisLabel, YAxisLabel;
  int16 XAxisByHand = 0, YAxisByHand = 0;  // 1 = typed by the user
};

// The three line styles of the "LINE設定" menu, by item index.
enum class LineStyle { DotAndLine = 0, Line = 1, Dot = 2 };
inline bool DrawsLines(LineStyle s) { return s != LineStyle::Dot; }
inline bool DrawsDots(LineStyle s) { return s != LineStyle::Line; }

// The crack-depth graph: one series (point number 1) holding CrackDepthHistory of steps
// 1..StepCount.
void CrackDepthSeries(const HistoryData& data, HistorySeries& series);

// AutoAxis without the drawing: rounded ranges from the ages of steps 1..StepCount and the
// series values, unless typed, then the mode's axis rule (`row` may be nullptr: general).
void AutoAxis(const HistoryData& data, const HistorySeries& series, const HistoryModeRow* row, HistoryAxes& axes);
// TimeHistoryIni without the drawing: the labels of the mode (kept for an unknown mode),
// then AutoAxis.
void TimeHistoryIni(const HistoryData& data, const HistorySeries& series, const HistoryModeRow* row, HistoryAxes& axes);

// The axis prompts ("Ｘ軸最小値を入力して下さい" ...) through platform::UI(): minimum,
// maximum (> minimum), grid step (non-zero, absolute value, at most kMaxGridLines lines
// over the range); an empty answer keeps a value. Sets the by-hand flag. The caller draws.
void AskXAxis(HistoryAxes& axes);
void AskYAxis(HistoryAxes& axes);

// ---------------------------------------------------------------- the graph as drawn

enum class MarkerShape { Circle = 0, Box = 1, TriangleDown = 2, TriangleUp = 3 };
// The marker of series s: (s - 1) mod 4. Meaningful for s >= 1.
MarkerShape MarkerOf(int series);

struct PlotPoint {
  float x = 0, y = 0;  // user units
};

// One series as drawn: its line as polylines (a break wherever a segment is left out),
// and its markers, stamped at the given centres.
struct PlotSeries {
  int series = 0;
  Color color = 0;
  int lineWidth = 4;  // pixels, lines
  // Polyline k runs over linePoints[runStart[k] .. runStart[k + 1]) (runStart ends with
  // linePoints.size()); every run has two points or more.
  std::vector<PlotPoint> linePoints;
  std::vector<uint32_t> runStart;
  MarkerShape marker = MarkerShape::Circle;
  int markerWidth = 1;  // pixels
  std::vector<PlotPoint> markers;
};

// The whole graph, painted in this order: `axes` (clears, frame, axis and tick labels),
// `grid` with a dotted pen, the series, `legend`. A marker measures markerDx along X
// (the circle's radius; the half width of box and triangles) and markerDy along Y.
struct HistoryPlot {
  bool drawn = false;  // false: nothing beyond the cleared background (see fault)
  // Non-empty when an axis has equal ends: "節点のＸ座標の値が不正です" or "...Ｙ...";
  // the window shows it (ShowPlotFault) and draws nothing more.
  std::string fault;
  editors::UserScale scale;
  editors::DrawList axes;
  editors::DrawList grid;
  std::vector<PlotSeries> series;
  editors::DrawList legend;
  double markerDx = 0, markerDy = 0;
};

struct PlotSurface {
  double viewWidthFactor = 1.3;  // ViewWidthFactor
  double fontSize = 0;           // points; see GraphFontSize
  // The client area in pixels the plot is painted on: when given, the series come thinned
  // to its pixels as ThinForPixels leaves them (0: every point).
  int pixelWidth = 0, pixelHeight = 0;
};
// Int(window outer width in twips / 1000), from the width in pixels (15 twips to one).
double GraphFontSize(int outerWidthPixels);

// DrawPlot: the graph of the series over the axes (stores XAxisRange and YAxisRange).
HistoryPlot DrawPlot(const HistoryData& data, const HistorySeries& series, const HistoryModeRow* row, HistoryAxes& axes,
                     LineStyle style, const PlotSurface& surface);
// DrawDot: one marker of `series` (< 1: nothing) at (x, y) as commands in the list's
// current line width.
void DrawDot(editors::DrawList& list, const HistoryAxes& axes, double x, double y, int series, Color color);
// Drops what a painter at clientWidth x clientHeight pixels would draw again on the same
// pixels: within each pixel column a polyline keeps its first, lowest, highest and last
// point, and a marker is dropped when its centre rounds to the pixel of the marker before
// it. What is painted looks the same; 10000 steps cost what the window's width costs.
void ThinForPixels(HistoryPlot& plot, int clientWidth, int clientHeight);
// Shows the plot's fault, if any, as its critical box with an empty title.
void ShowPlotFault(const HistoryPlot& plot);

// ---------------------------------------------------------------- the text export

// The name the export writes: the chosen name less its extension, if it has one, plus
// ".txt" ("/data/kouji/a.txt" stays, "/data/kouji/result" gives "/data/kouji/result.txt"):
// a name typed without an extension never loses characters and so never names another
// file. Failure 5 for a name without a file name.
std::string HistoryExportFileName(const std::string& chosen);
// The files that writing `file` for the name `chosen` would replace although the save
// dialog did not ask about them: `file` and its twins in another case, unless it is the
// chosen name itself ("/w/hist4.dat" gives "/w/hist4.txt", when that exists).
std::vector<std::string> FilesReplacedUnasked(const std::string& file, const std::string& chosen);
// The export's lines, without line ends (header, then steps 1..StepCount).
std::vector<std::string> HistoryExportLines(const HistoryData& data, const HistorySeries& series);
// Writes the export to `fileName` (CP932, CRLF, replaced whole).
void WriteHistoryExport(const std::string& fileName, const HistoryData& data, const HistorySeries& series);
// "数値をファイルに出力": the save dialog in the folder of the graph's project ("ファイルを選んでください。" and the
// dialog again on a cancel, "ファイルが見つかりません。" on failure 53), then the export. A file that would be
// replaced under another name than the chosen one is replaced only when the user agrees. The project's BasePath is
// left alone. Returns the file written, or empty when nothing was.
std::string RunHistoryExport(const HistoryData& data, const HistorySeries& series);

}  // namespace histories
