#include "model/fem_crack_mesh.h"

#include <algorithm>
#include <memory>
#include <string_view>

#include "model/errorbox.h"
#include "model/fem_crack_mesh_records.h"
#include "model/format.h"
#include "model/model.h"
#include "platform/errors.h"
#include "platform/stream_reader.h"
#include "resultfiles/text_writer.h"

namespace model {
namespace {

using platform::PlatformError;
using platform::Raise;

constexpr const char* kControlHeaderExt = ".cns";
constexpr const char* kCrackMeshExt = ".f15";
constexpr const char* kRestrainedMeshExt = ".nes";

// The sizes are 16-bit values wherever the mesh is used.
int Add16(int a, int b) {
  const int r = a + b;
  if (r < INT16_MIN || r > INT16_MAX) Raise(platform::kErrOverflow);
  return r;
}
int Mul16(int a, int b) {
  const long long r = static_cast<long long>(a) * b;
  if (r < INT16_MIN || r > INT16_MAX) Raise(platform::kErrOverflow);
  return static_cast<int>(r);
}

[[noreturn]] void RaiseRange(const std::string& what, long long value, long long low, long long high) {
  Raise(platform::kErrSubscript, what + "（" + std::to_string(value) + "）が " + std::to_string(low) + "～" +
                                     std::to_string(high) + " の範囲にありません。");
}

// Adds the file to a failure's description, so that the box says which file is at fault.
template <class F>
void InFile(const std::string& path, F&& steps) {
  try {
    steps();
  } catch (const PlatformError& e) {
    const std::string what = e.description().empty() ? platform::ErrorDescription(e.number()) : e.description();
    Raise(e.number(), what + "\r" + path);
  }
}

// The whole-number fields repeat a few thousand values: each text is made by AppendField
// once and then copied, which keeps the largest mesh's files quick to write.
class WholeNumberTexts {
 public:
  void Append(std::string& out, int value, int width) {
    std::string* texts = width == 3 ? narrow_ : width == 5 ? wide_ : nullptr;
    if (!texts || value < 0 || value >= kCached) {
      AppendField(out, value, "0", width);
      return;
    }
    std::string& text = texts[value];
    if (text.empty()) AppendField(text, value, "0", width);
    out += text;
  }

 private:
  static constexpr int kCached = 10000;
  std::string narrow_[kCached];
  std::string wide_[kCached];
};

void AppendValue(std::string& out, int value, std::string_view, int width) {
  thread_local std::unique_ptr<WholeNumberTexts> texts;
  if (!texts) texts = std::make_unique<WholeNumberTexts>();
  texts->Append(out, value, width);
}
void AppendValue(std::string& out, float value, std::string_view pattern, int width) {
  AppendField(out, value, pattern, width);
}

// One field of a record; it must keep a blank before it (see AppendCrackNodeRecord). The
// failure names the owner ("節点 12 の X 座標") only when it is raised.
template <class T>
void Field(std::string& out, T value, std::string_view pattern, int width, const char* owner, int number,
           const char* what) {
  const std::size_t before = out.size();
  AppendValue(out, value, pattern, width);
  if (out[before] == ' ') return;
  const std::string text = out.substr(before);
  out.resize(before);
  Raise(platform::kErrOverflow, std::string(owner) + " " + std::to_string(number) + " の" + what + "（" + text +
                                    "）が " + std::to_string(width) + " 文字の欄に収まりません。");
}

// The readers fill the shared model or a mesh of a window's own (FEMCrackMeshData), whose
// members carry the same names.
template <class Mesh>
void ReadControlHeader(Mesh& m, const std::string& path) {
  platform::StreamReader in(path);
  m.SectionCount = in.ReadInt16();
  m.LowerLayerCount = in.ReadInt16();
  m.NewLayerCount = in.ReadInt16();
  m.HalfWidthDivisions = in.ReadInt16();
  m.CrackStepCount = in.ReadInt16();
  m.RebarRowCount = in.ReadInt16();
  // The node and element counts are those of the records read (set below as they are read),
  // so that they never name more than the tables hold, whatever the header says.
  for (int k = 7; k <= 11; ++k) (void)in.ReadInt16();
  m.DisplacementNodeCount = in.ReadInt16();
  if (m.RebarRowCount < 0) RaiseRange("鉄筋の段数", m.RebarRowCount, 0, INT16_MAX);
  m.RebarRows.ReDim(m.RebarRowCount);
  for (int k = 1; k <= m.RebarRowCount; ++k) m.RebarRows(k) = in.ReadSingle();
}

void CheckIndex(const char* owner, int number, const char* what, int value, int high) {
  if (value < 0 || value > high) RaiseRange(std::string(owner) + std::to_string(number) + what, value, 0, high);
}

template <class Mesh>
void ReadMesh(Mesh& m, const CrackMeshSizes& s, const std::string& path) {
  platform::StreamReader in(path);
  const int ncn = m.DisplacementNodeCount;
  for (int n = 1; n <= s.nodes; ++n) {
    m.CrackNodeCount = static_cast<int16>(n);
    in.Skip();
    m.CrackNodeX(n) = in.ReadSingle();
    m.CrackNodeY(n) = in.ReadSingle();
    for (int k = 1; k <= 3; ++k) m.CrackNodeFixX(n, k) = in.ReadInt16();
    for (int k = 1; k <= 3; ++k) m.CrackNodeFixY(n, k) = in.ReadInt16();
    m.CrackNodeSplit(n) = in.ReadInt16();
    for (int k = 1; k <= 4; ++k) m.CrackNodeLinks(n, k) = in.ReadInt16();
    m.CrackNodeCracked(n) = in.ReadInt16();
    m.CrackNodeDirection(n) = in.ReadInt16();
    m.CrackNodePriority(n) = in.ReadInt16();
    // The computational nodes index the run's equations.
    for (int k = 2; k <= 4; ++k) CheckIndex("節点 ", n, " の計算節点番号", m.CrackNodeLinks(n, k), ncn);
  }
  for (int e = 1; e <= s.records; ++e) {
    m.CrackElementCount = static_cast<int16>(e);
    in.Skip();
    for (int k = 1; k <= 10; ++k) m.CrackElementTable(e, k) = in.ReadInt16();
    // The editor, the pictures and the temperature export index the nodes by these.
    for (int k = 2; k <= 5; ++k) CheckIndex("要素 ", e, " の節点番号", m.CrackElementTable(e, k), s.nodes);
    for (int k = 6; k <= 9; ++k) CheckIndex("要素 ", e, " の計算節点番号", m.CrackElementTable(e, k), ncn);
  }
  m.CrackStepCount = in.ReadInt16();
  if constexpr (requires { m.StepCounter; }) m.StepCounter = m.CrackStepCount;
}

template <class Mesh>
bool LoadCrackMesh(Mesh& m, const std::string& basePath) {
  return WithErrorNumberBox([&] {
    const std::string header = basePath + kControlHeaderExt;
    InFile(header, [&] { ReadControlHeader(m, header); });
    const CrackMeshSizes s =
        CrackMeshSizesOf(m.SectionCount, m.LowerLayerCount, m.NewLayerCount, m.HalfWidthDivisions, m.RebarRowCount);
    // Every table is sized by the mesh itself, whatever the thermal capacities.
    m.CrackNodeX.ReDim(s.nodes);
    m.CrackNodeY.ReDim(s.nodes);
    m.CrackNodeFixX.ReDim(s.nodes, 3);
    m.CrackNodeFixY.ReDim(s.nodes, 3);
    m.CrackNodeSplit.ReDim(s.nodes);
    m.CrackNodeLinks.ReDim(s.nodes, 4);
    m.CrackNodeCracked.ReDim(s.nodes);
    m.CrackNodeDirection.ReDim(s.nodes);
    m.CrackNodePriority.ReDim(s.nodes);
    m.CrackElementTable.ReDim(std::max({s.tableBound, s.records, 0}), 10);
    m.CrackNodeCount = 0;
    m.CrackElementCount = 0;
    m.NodeCount = static_cast<int16>(s.nodes);
    m.ElementCount = static_cast<int16>(s.quadrilaterals);
    const std::string mesh = basePath + kCrackMeshExt;
    InFile(mesh, [&] { ReadMesh(m, s, mesh); });
  });
}

}  // namespace

CrackMeshSizes CrackMeshSizesOf(int sections, int lowerLayers, int newLayers, int halfWidthDivisions, int rebarRows) {
  const std::pair<const char*, int> counts[] = {{"セクション数", sections},
                                                {"下層の分割数", lowerLayers},
                                                {"新コンクリートの分割数", newLayers},
                                                {"横方向の分割数", halfWidthDivisions},
                                                {"鉄筋の段数", rebarRows}};
  for (const auto& [what, value] : counts)
    if (value < 0) RaiseRange(what, value, 0, INT16_MAX);
  const int nb = sections, llc = lowerLayers, nlc = newLayers, nd = halfWidthDivisions, nr = rebarRows;
  CrackMeshSizes s;
  s.nodes = Mul16(Add16(Add16(llc, nlc), 3), Add16(Mul16(nb, nd), 1));
  s.quadrilaterals = Mul16(Mul16(Add16(Add16(llc, nlc), 2), nb), nd);
  s.records = Add16(Add16(s.quadrilaterals, Mul16(Mul16(Add16(nd, -1), nb), nr)), Mul16(Add16(nlc, 2), nb));
  s.tableBound =
      Add16(Add16(s.quadrilaterals, Mul16(Mul16(Add16(nd, -1), nb), Add16(nlc, 1))), Mul16(Add16(nlc, 3), nb));
  return s;
}

void AppendCrackNodeRecord(std::string& out, const ThermalMesh& m, int n) {
  const std::size_t start = out.size();
  try {
    constexpr const char* kNode = "節点";
    Field(out, n, "0", 5, kNode, n, "番号");
    Field(out, m.CrackNodeX(n), "0.000", 9, kNode, n, " X 座標");
    Field(out, m.CrackNodeY(n), "0.000", 9, kNode, n, " Y 座標");
    for (int k = 1; k <= 3; ++k) Field(out, m.CrackNodeFixX(n, k), "0", 3, kNode, n, " X 方向の拘束");
    for (int k = 1; k <= 3; ++k) Field(out, m.CrackNodeFixY(n, k), "0", 3, kNode, n, " Y 方向の拘束");
    Field(out, m.CrackNodeSplit(n), "0", 3, kNode, n, "計算節点数");
    Field(out, m.CrackNodeLinks(n, 1), "0", 3, kNode, n, "ひび割れ線の印");
    for (int k = 2; k <= 4; ++k) Field(out, m.CrackNodeLinks(n, k), "0", 5, kNode, n, "計算節点番号");
    Field(out, m.CrackNodeCracked(n), "0", 3, kNode, n, "ひび割れの有無");
    Field(out, m.CrackNodeDirection(n), "0", 3, kNode, n, "ひび割れの方向");
    const std::size_t before = out.size();
    AppendValue(out, m.CrackNodePriority(n), "0", 3);
    if (out[before] != ' ') out.insert(before, 1, ' ');
  } catch (...) {
    out.resize(start);
    throw;
  }
}

void AppendCrackElementRecord(std::string& out, const ThermalMesh& m, int e) {
  const std::size_t start = out.size();
  try {
    Field(out, e, "0", 5, "要素", e, "番号");
    for (int k = 1; k <= 10; ++k) Field(out, m.CrackElementTable(e, k), "0", 5, "要素", e, "データ");
  } catch (...) {
    out.resize(start);
    throw;
  }
}

bool ReadFEMCrackMesh() {
  ThermalMesh& m = Model();
  return LoadCrackMesh(m, m.BasePath);
}

bool ReadFEMCrackMesh(FEMCrackMeshData& into, const std::string& basePath) {
  into = FEMCrackMeshData{};
  return LoadCrackMesh(into, basePath);
}

void WriteRestrainedMesh() {
  ThermalMesh& m = Model();
  const CrackMeshSizes s =
      CrackMeshSizesOf(m.SectionCount, m.LowerLayerCount, m.NewLayerCount, m.HalfWidthDivisions, m.RebarRowCount);
  m.NodeCount = static_cast<int16>(s.nodes);
  m.ElementCount = static_cast<int16>(s.quadrilaterals);
  const std::string path = m.BasePath + kRestrainedMeshExt;
  InFile(path, [&] {
    resultfiles::TextWriter out(path);
    std::string& text = out.AsciiBuffer();
    for (int n = 1; n <= s.nodes; ++n) {
      AppendCrackNodeRecord(text, m, n);
      text += "\r\n";
      out.MaybeFlush();
    }
    for (int e = 1; e <= s.records; ++e) {
      AppendCrackElementRecord(text, m, e);
      text += "\r\n";
      out.MaybeFlush();
    }
    AppendField(text, m.CrackStepCount, "0", 5);
    text += "\r\n";
    out.Close();
  });
}

}  // namespace model
