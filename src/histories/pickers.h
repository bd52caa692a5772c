#pragma once
// The node, rebar and element pickers of the time-history graph, without their windows:
// the mesh a picker shows (its own, never the shared model's), the marks of its rubber
// bands, the hit tests, the Store members that copy the marked points' histories into the
// graph's series, and the mesh picture.
#include <cstdint>
#include <string>
#include <string_view>

#include "editors/drawing.h"
#include "histories/history_data.h"
#include "model/arrays.h"

namespace histories {

// ---------------------------------------------------------------- the picker's mesh

// Where a picker takes its mesh from.
enum class PickerMeshSource {
  None,             // no mesh: every coordinate 0
  ThermalDeck,      // ".dat", the thermal mesh of the last lift stage
  FEMCrackMesh,     // ".cns" and ".f15": the geometric nodes and quadrilaterals, centimetres
  RegionMeshSteps,  // ".cm", ".-pt", ".bar"
  RegionMesh,       // ".cm", ".bar"
};

PickerMeshSource NodePickerMeshOf(std::string_view historyMode);
PickerMeshSource ElementPickerMeshOf(std::string_view historyMode);

// The five modes whose node picker picks bars instead of nodes.
bool IsBarMode(std::string_view historyMode);

inline constexpr std::string_view kHybridSteelDraw = "HybridSteelDraw";
inline constexpr std::string_view kNodePickerCaption = "出力する節点(鉄筋)を選択してください。";
inline constexpr std::string_view kBarViewCaption = "鉄筋番号確認画面";
inline constexpr std::string_view kElementPickerCaption = "出力する要素を選択してください。";

// The mesh a picker shows. Indices from 1; every index checked.
struct PickerMesh {
  int16 NodeCount = 0;
  int16 ElementCount = 0;
  model::Array1<double> NodeX, NodeY;  // (0..NodeCount)
  model::Array2<int16> ElementNodes;   // (0..ElementCount, 0..4); column 0 the crack mesh's material
  int16 BarCount = 0;
  model::Array2<double> BarTable{kMaxHistoryBars, 3};  // 1 X, 2 Y, 3 area
};

// Loads the mesh of `source` from the project `basePath` into `mesh` (emptied first). A
// failure is shown in the error-number box naming the file; the mesh then holds what was
// read completely (the region mesh and the bars up to the failure, nothing of a deck or a
// crack mesh that failed). Returns false when a failure was shown.
bool LoadPickerMesh(PickerMeshSource source, const std::string& basePath, PickerMesh& mesh);

// ---------------------------------------------------------------- marks and hit tests

// The marks of one picker. *Selected: inside the last rubber band; *Mark: the number of
// bands that caught the point since the marks were last cleared (non-zero = picked).
struct PickerMarks {
  model::Array1<int16> NodeSelected, NodeMark;        // (0..NodeCount)
  model::Array1<int16> ElementSelected, ElementMark;  // (0..ElementCount)
  model::Array1<int16> BarSelected, BarMark;          // (0..BarCount)

  // Sized for the mesh, all zero.
  void Size(const PickerMesh& mesh);
  void ClearNodeMarks();     // NodeMark and BarMark (a node picker's activation)
  void ClearElementMarks();  // ElementMark (an element picker's activation)
  void ClearAll();           // every mark and selection ("クリア", "終了")
};

// The rubber band in the picture's user units, as dragged (either direction).
struct DragBox {
  double startX = 0, startY = 0, endX = 0, endY = 0;
  // Between start and end on both axes, ends included.
  bool Contains(double x, double y) const;
};

// Highlights of a hit test, drawn over the picture in PaletteColor(5).
struct HitHighlight {
  editors::DrawList* list = nullptr;
  double radius = 0;  // DrawingRange / 150
};

// NodeSelected of every node: 1 inside the band, else 0. Nothing is selected unless the
// band was dragged (`armed`).
void NodeOutInCheck(const PickerMesh& mesh, PickerMarks& marks, const DragBox& band, bool armed,
                    const HitHighlight& highlight = {});
// The same over the bars (BarTable X and Y).
void SteelOutInCheck(const PickerMesh& mesh, PickerMarks& marks, const DragBox& band, bool armed,
                     const HitHighlight& highlight = {});
// ElementSelected: 1 when all four corners lie inside the band.
void ElementOutInCheck(const PickerMesh& mesh, PickerMarks& marks, const DragBox& band, bool armed,
                       const HitHighlight& highlight = {});

enum class PickKind { Nodes, Bars, Elements };
// What a node picker in `historyMode` picks (bars in the bar modes).
PickKind NodePickKind(std::string_view historyMode);

// After a left release: the marks of the kind grow by the band's selection. Returns the
// number of marked points of that kind.
int AddPicks(PickerMarks& marks, PickKind kind);
// The number of marked points of a kind.
int CountMarked(const PickerMarks& marks, PickKind kind);

// A left release (the only one that picks): the hit test of the kind, then its picks
// added. Returns the number of marked points of the kind (the graph's SeriesCount).
int ReleasePicks(PickKind kind, const PickerMesh& mesh, PickerMarks& marks, const DragBox& band, bool armed,
                 const HitHighlight& highlight = {});

// ---------------------------------------------------------------- Store members
// Each fills `series` with one series per marked point of its kind, in ascending point
// number, over steps 1..data.StepCount from one history table of `data` (row 0 stays 0;
// values beyond what the reader read stay 0). Points above the mesh or the table count as
// unmarked.

void StoreNodeTemp(const PickerMesh& mesh, const PickerMarks& marks, const HistoryData& data, HistorySeries& series);
void StoreCPStress(const PickerMesh& mesh, const PickerMarks& marks, const HistoryData& data, HistorySeries& series);
void StoreCPSteelStress(const PickerMesh& mesh, const PickerMarks& marks, const HistoryData& data,
                        HistorySeries& series);
void StoreCPCrackIndex(const PickerMesh& mesh, const PickerMarks& marks, const HistoryData& data,
                       HistorySeries& series);
void StoreCPCrackWidth(const PickerMesh& mesh, const PickerMarks& marks, const HistoryData& data,
                       HistorySeries& series);
void StoreHyCPCrackWidth(const PickerMesh& mesh, const PickerMarks& marks, const HistoryData& data,
                         HistorySeries& series);
void StoreSurfaceStress(const PickerMesh& mesh, const PickerMarks& marks, const HistoryData& data,
                        HistorySeries& series);
void StoreSurfaceSteelStress(const PickerMesh& mesh, const PickerMarks& marks, const HistoryData& data,
                             HistorySeries& series);
void StoreSurfaceCrackIndex(const PickerMesh& mesh, const PickerMarks& marks, const HistoryData& data,
                            HistorySeries& series);
void StoreSurfaceCrackWidth(const PickerMesh& mesh, const PickerMarks& marks, const HistoryData& data,
                            HistorySeries& series);
void StoreSurfaceCrackDepth(const PickerMesh& mesh, const PickerMarks& marks, const HistoryData& data,
                            HistorySeries& series);
// Node picker: the point numbers of the marked nodes, every value 0 (the stresses are the
// elements').
void StoreFEMStress(const PickerMesh& mesh, const PickerMarks& marks, const HistoryData& data, HistorySeries& series);
void StoreFEMCrackIndex(const PickerMesh& mesh, const PickerMarks& marks, const HistoryData& data,
                        HistorySeries& series);
void StoreFEMCrackWidth(const PickerMesh& mesh, const PickerMarks& marks, const HistoryData& data,
                        HistorySeries& series);

// The element picker's members: marked elements (FEM stress and index, surface stress and
// index).
void StoreElementFEMStress(const PickerMesh& mesh, const PickerMarks& marks, const HistoryData& data,
                           HistorySeries& series);
void StoreElementFEMCrackIndex(const PickerMesh& mesh, const PickerMarks& marks, const HistoryData& data,
                               HistorySeries& series);
void StoreElementSurfaceStress(const PickerMesh& mesh, const PickerMarks& marks, const HistoryData& data,
                               HistorySeries& series);
void StoreElementSurfaceCrackIndex(const PickerMesh& mesh, const PickerMarks& marks, const HistoryData& data,
                                   HistorySeries& series);

using StoreMember = void (*)(const PickerMesh&, const PickerMarks&, const HistoryData&, HistorySeries&);
// The member "グラフ表示" runs in a mode; nullptr for "HybridSteelDraw" and any mode without one.
StoreMember NodePickerStore(std::string_view historyMode);
StoreMember ElementPickerStore(std::string_view historyMode);

// ---------------------------------------------------------------- the mesh picture

struct PickerPictureOptions {
  bool plotElementNo = false;  // "要素番号表示"
  bool plotNodalNo = false;    // "節点番号表示"
  bool barNumbers = false;     // the bar view ("HybridSteelDraw") writes each bar's number
  bool bars = true;            // the element picker draws no bars
  std::string title;           // caption, title of the zero-extent messages
};

// DrawElementMesh of a picker: the elements (green, width 2, when their ElementMark is
// set), numbers, bars as circles, marks as green discs. Returns false when the mesh has no
// width or height (the message has been shown and `out` holds only the background);
// `drawingRange` receives the picture's range when it is drawn.
bool DrawPickerMesh(editors::DrawList& out, const PickerMesh& mesh, const PickerMarks& marks,
                    const PickerPictureOptions& options, double& drawingRange);

}  // namespace histories
