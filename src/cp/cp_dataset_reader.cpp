#include "cp/cp_dataset_reader.h"

#include <cmath>
#include <filesystem>
#include <limits>
#include <new>
#include <optional>
#include <string>
#include <system_error>

#include "cp/cp_data.h"
#include "model/model.h"
#include "model/region_mesh.h"
#include "platform/errors.h"
#include "platform/numtext.h"
#include "platform/stream_reader.h"
#include "platform/textfile.h"
#include "platform/ui.h"

namespace cp {
namespace {

using platform::PlatformError;
using platform::Raise;
using platform::StreamReader;

// The file table, by index; the companions of 4 and 5 are read after them.
const char* const kExtensions[12] = {
    kCPControlExt,   kCPNodeXExt,       kCPNodeLevelsExt,          kCPRebarPlacementExt,
    kCPLiftDataExt,  kCPRebarLevelsExt, model::kRegionStepAgesExt, model::kRegionTemperaturesExt,
    kCPStrengthsExt, kCPYoungModuliExt, kCPRestraintExt,           kCPCrackStateExt};

const char* Companion(int index) {
  if (index == kCPLiftIndex) return kCPNodeGroupsExt;
  if (index == kCPRebarLevelIndex) return kCPRebarGroupsExt;
  return nullptr;
}

std::string Num(long long v) { return std::to_string(v); }

// Where a read stands, for the message of a failure: the file, what is being read, the line
// of the value being read and what a failure of this part most likely means.
struct Context {
  std::string path;
  std::string item;
  std::string hint;
  long long line = 0;          // where the value being read lies; 0: the file gives no line
  bool firstFileRead = false;  // index 4 / 5: the file before the companion was read whole
};

[[noreturn]] void RaiseRange(const std::string& what, long long value, long long low, long long high) {
  Raise(platform::kErrSubscript,
        what + "（" + Num(value) + "）が " + Num(low) + "～" + Num(high) + " の範囲にありません。");
}

// One streamed file of the data set. Its reads raise the platform's failures (53, 62, 13, 6)
// and 9 with a text of its own for a value outside its range or a file that goes on beyond
// its values.
class Source {
 public:
  Source(Context& ctx, const std::string& path) : ctx_(Start(ctx, path)), in_(path) {}
  Source(const Source&) = delete;
  Source& operator=(const Source&) = delete;

  double Double() {
    At();
    return in_.ReadDouble();
  }
  float Single() {
    At();
    return in_.ReadSingle();
  }
  // A whole number that counts or points at something: low..high.
  int Whole(const std::string& name, int low, int high) {
    At();
    const int v = in_.ReadInt16();
    if (v < low || v > high) RaiseRange(name, v, low, high);
    return v;
  }
  // Up to n values, as StreamReader::ReadRun; a failure is that of the run's first value.
  const double* Run(std::size_t n, std::size_t& got) {
    At();
    return in_.ReadRun(n, got);
  }

  // The file holds nothing after the values its counts call for.
  void ExpectEnd(const std::string& what) {
    At();
    try {
      in_.Skip();
    } catch (const PlatformError& e) {
      if (e.number() == platform::kErrPastEndOfFile) return;
    }
    ctx_.hint.clear();
    Raise(platform::kErrSubscript, what);
  }

 private:
  static Context& Start(Context& ctx, const std::string& path) {
    ctx.path = path;
    ctx.item.clear();
    ctx.hint.clear();
    ctx.line = 0;
    return ctx;
  }
  // The reader's line before a read is where the next value lies: a value that ends its
  // line takes the line end with it. (Blank lines before a value would put it lower; the
  // data-set files have none.)
  void At() { ctx_.line = in_.Line(); }

  Context& ctx_;
  StreamReader in_;
};

constexpr const char* kMore =
    "読み込むデータのあとに、余分な値があります（制御ファイル（.-pj）の数と合っていません）。";

// ---------------------------------------------------------------- the control file

struct ControlValues {
  int16 counts[9] = {};
  float expansion = 0;
  double release = 0, bondLoss = 0;
  int16 crackWidths = 0;
  double steel = kDefaultSteelYoungModulus;
};

struct CountRule {
  const char* name;
  int capacity;
};
// The nine counts of the control file, in its order, with their capacities.
constexpr CountRule kCounts[9] = {{"節点数", kCPMaxNodes},
                                  {"Ｙ節点数（節点の高さの数）", kCPMaxGroups},
                                  {"鉄筋数", kCPMaxBars},
                                  {"Ｙ鉄筋数（鉄筋の高さの数）", kCPMaxGroups},
                                  {"Ｘ最大鉄筋数", kCPMaxGroups},
                                  {"リフト数", kCPMaxLifts},
                                  {"Ｙ最大節点数(1ﾘﾌﾄ)", kCPMaxGroups},
                                  {"Ｘ最大節点数", kCPMaxGroups},
                                  {"ステップ数", kCPMaxSteps}};

void CheckCounts(const int16 (&counts)[9]) {
  for (int i = 0; i < 9; ++i)
    if (counts[i] < 0 || counts[i] > kCounts[i].capacity)
      RaiseRange(kCounts[i].name, counts[i], 0, kCounts[i].capacity);
}

void EraseArrays(CPEngine& E) {
  for (auto* a : {&E.NodeX, &E.NodeY}) a->Erase();
  for (auto* a : {&E.XS, &E.ASS, &E.H, &E.B, &E.FF, &E.YS, &E.TIM, &E.RN, &E.RM1, &E.RM2}) a->Erase();
  for (auto* a : {&E.N1, &E.N2, &E.N3, &E.N4, &E.NL, &E.MK, &E.SL, &E.LiftMaxNode, &E.LiftMaxBar}) a->Erase();
  for (auto* a : {&E.IY, &E.NX, &E.IYS, &E.NXS}) a->Erase();
  for (auto* a : {&E.IX, &E.IXS}) a->Erase();
  for (auto* a : {&E.CPTemperature, &E.FC, &E.FT, &E.EC}) a->Erase();
  for (auto* a : {&E.StressHistory, &E.CrackIndexHistory, &E.SteelStressHistory, &E.CrackWidthHistory}) a->Erase();
}

void ReadControl(Context& ctx, const std::string& path) {
  ctx.path = path;
  ControlValues v;
  {
    platform::TextReader in(path);
    // The data name is the whole first line: a comma in it is part of the name.
    ctx.item = "データ名の行";
    (void)in.ReadLine();
    for (int i = 0; i < 9; ++i) {
      ctx.item = kCounts[i].name;
      v.counts[i] = in.ReadInt16();
    }
    ctx.item = "熱膨張係数";
    v.expansion = in.ReadSingle();
    ctx.item = "応力解放領域";
    v.release = in.ReadDouble();
    ctx.item = "付着喪失等価領域";
    v.bondLoss = in.ReadDouble();
    ctx.item = "ひび割れ幅解析の指定";
    v.crackWidths = in.ReadInt16();
    // A file without the steel modulus (or with anything else in its place) takes the
    // usual value.
    try {
      v.steel = in.ReadDouble();
    } catch (const PlatformError&) {
      v.steel = kDefaultSteelYoungModulus;
    }
  }
  ctx.item = "制御データの数";
  CheckCounts(v.counts);

  CPEngine& E = Engine();
  E.CPNodeCount = v.counts[0];
  E.CPNodeGroupCount = v.counts[1];
  E.BarCount = v.counts[2];
  E.CPBarGroupCount = v.counts[3];
  E.CPMaxBarsPerGroup = v.counts[4];
  E.CPLiftCount = v.counts[5];
  E.CPMaxGroupsPerLift = v.counts[6];
  E.CPMaxNodesPerGroup = v.counts[7];
  E.CPStepCount = v.counts[8];
  E.CPExpansionCoefficient = v.expansion;
  E.StressReleaseLength = v.release;
  E.BondLossLength = v.bondLoss;
  E.CrackWidthAnalysis = v.crackWidths;
  E.SteelYoungModulus = v.steel;
  ctx.item = "配列の確保";
  AllocCPData();

  // The conditions of the stress methods follow the data set, as its dialogs set them.
  model::ThermalMesh& m = model::Model();
  m.BarCount = E.BarCount;
  m.StressReleaseLength = E.StressReleaseLength;
  m.BondLossLength = E.BondLossLength;
  m.CrackWidthAnalysis = E.CrackWidthAnalysis;
  m.SteelYoungModulus = E.SteelYoungModulus;
}

// ---------------------------------------------------------------- the other files

void ReadNodeX(Context& ctx, const std::string& path) {
  CPEngine& E = Engine();
  Source in(ctx, path);
  ctx.item = "節点のＸ座標";
  for (int k = 1; k <= E.CPNodeCount; ++k) E.NodeX(k) = in.Double();
  in.ExpectEnd(kMore);
}

void ReadNodeLevels(Context& ctx, const std::string& path) {
  CPEngine& E = Engine();
  Source in(ctx, path);
  ctx.item = "節点の高さ（Ｙ座標）";
  for (int k = 1; k <= E.CPNodeGroupCount; ++k) E.NodeY(k) = in.Double();
  in.ExpectEnd(kMore);
}

void ReadRebars(Context& ctx, const std::string& path) {
  CPEngine& E = Engine();
  Source in(ctx, path);
  for (int b = 1; b <= E.BarCount; ++b) {
    ctx.item = "鉄筋" + Num(b);
    E.XS(b) = in.Single();
    E.ASS(b) = in.Single();
    Array1<int16>* corners[4] = {&E.N1, &E.N2, &E.N3, &E.N4};
    for (int c = 0; c < 4; ++c)
      (*corners[c])(b) =
          static_cast<int16>(in.Whole("鉄筋" + Num(b) + " の周りの節点番号 N" + Num(c + 1), 1, E.CPNodeCount));
  }
  in.ExpectEnd(kMore);
}

// The group files (.-ps, .-ph): first every (level, count) pair of every lift, then the
// member lists, the groups handed to the lifts by their counts (NL, SL).
struct GroupFile {
  const char* groupWord;   // 節点グループ / 鉄筋グループ
  const char* names[3];    // IY NX IX / IYS NXS IXS
  Array1<int16>& perLift;  // NL / SL
  Array2<int16>& level;    // IY / IYS
  Array2<int16>& count;    // NX / NXS
  Array3<int16>& member;   // IX / IXS
  Array1<int16>& largest;  // LiftMaxNode / LiftMaxBar
  int levels, maxMembers, members;
};

void ReadGroups(Context& ctx, Source& in, const GroupFile& f, int lifts, const char* countName, int total) {
  ctx.hint = "（グループの数がリフトデータ（.-pn）の " + std::string(countName) + " の合計 " + Num(total) +
             " と合っていない可能性があります。）";
  for (int L = 1; L <= lifts; ++L)
    for (int g = 1; g <= f.perLift(L); ++g) {
      ctx.item = "リフト" + Num(L) + " の" + f.groupWord + Num(g);
      f.level(L, g) = static_cast<int16>(in.Whole(ctx.item + " の " + f.names[0], 1, f.levels));
      f.count(L, g) = static_cast<int16>(in.Whole(ctx.item + " の " + f.names[1], 0, f.maxMembers));
    }
  for (int L = 1; L <= lifts; ++L) {
    f.largest(L) = 0;
    for (int g = 1; g <= f.perLift(L); ++g) {
      ctx.item = "リフト" + Num(L) + " の" + f.groupWord + Num(g);
      const std::string name = ctx.item + " の " + f.names[2];
      for (int k = 1; k <= f.count(L, g); ++k) {
        const int n = in.Whole(name, 1, f.members);
        f.member(L, g, k) = static_cast<int16>(n);
        if (n > f.largest(L)) f.largest(L) = static_cast<int16>(n);
      }
    }
  }
}

int GroupTotal(const Array1<int16>& perLift, int lifts) {
  int total = 0;
  for (int L = 1; L <= lifts; ++L) total += perLift(L);
  return total;
}

void ReadLifts(Context& ctx, const std::string& path, const std::string& groupsPath) {
  CPEngine& E = Engine();
  {
    Source in(ctx, path);
    for (int L = 1; L <= E.CPLiftCount; ++L) {
      const std::string lift = "リフト" + Num(L);
      ctx.item = lift + " のデータ";
      E.H(L) = in.Single();
      E.B(L) = in.Single();
      E.FF(L) = in.Single();
      E.NL(L) = static_cast<int16>(in.Whole(lift + " の節点グループ数 NL", 0, E.CPMaxGroupsPerLift));
      // A lift of no steps after the last one is placed one step beyond it.
      E.MK(L) = static_cast<int16>(in.Whole(lift + " の打設ステップ MK", 0, E.CPStepCount + 1));
      E.SL(L) = static_cast<int16>(in.Whole(lift + " の鉄筋グループ数 SL", 0, E.CPBarGroupCount));
    }
    in.ExpectEnd(kMore);
  }
  ctx.firstFileRead = true;
  Source in(ctx, groupsPath);
  const int total = GroupTotal(E.NL, E.CPLiftCount);
  const GroupFile f{"節点グループ",     {"IY", "NX", "IX"},   E.NL,         E.IY, E.NX, E.IX, E.LiftMaxNode,
                    E.CPNodeGroupCount, E.CPMaxNodesPerGroup, E.CPNodeCount};
  ReadGroups(ctx, in, f, E.CPLiftCount, "NL", total);
  in.ExpectEnd("節点グループが、リフトデータ（.-pn）の NL の合計 " + Num(total) + " より多くあります。");
}

void ReadRebarLevels(Context& ctx, const std::string& path, const std::string& groupsPath) {
  CPEngine& E = Engine();
  {
    Source in(ctx, path);
    ctx.item = "鉄筋の高さ（Ｙ座標）";
    for (int k = 1; k <= E.CPBarGroupCount; ++k) E.YS(k) = in.Single();
    in.ExpectEnd(kMore);
  }
  ctx.firstFileRead = true;
  Source in(ctx, groupsPath);
  const int total = GroupTotal(E.SL, E.CPLiftCount);
  const GroupFile f{"鉄筋グループ",    {"IYS", "NXS", "IXS"}, E.SL,      E.IYS, E.NXS, E.IXS, E.LiftMaxBar,
                    E.CPBarGroupCount, E.CPMaxBarsPerGroup,   E.BarCount};
  ReadGroups(ctx, in, f, E.CPLiftCount, "SL", total);
  // Without bars the file holds one empty group that no lift counts.
  if (E.BarCount == 0 && total == 0) return;
  in.ExpectEnd("鉄筋グループが、リフトデータ（.-pn）の SL の合計 " + Num(total) + " より多くあります。");
}

void ReadStepAges(Context& ctx, const std::string& path) {
  CPEngine& E = Engine();
  Source in(ctx, path);
  ctx.item = "ステップの材齢";
  for (int s = 1; s <= E.CPStepCount; ++s) E.TIM(s) = in.Single();
  in.ExpectEnd(kMore);
}

// 30 million values at the capacities: taken in runs, as they were decoded.
void ReadTemperatures(Context& ctx, const std::string& path) {
  CPEngine& E = Engine();
  Source in(ctx, path);
  const int nodes = E.CPNodeCount;
  for (int s = 1; s <= E.CPStepCount; ++s) {
    ctx.item = "ステップ" + Num(s) + " の節点温度";
    for (int n = 1; n <= nodes;) {
      std::size_t got = 0;
      const double* v = in.Run(static_cast<std::size_t>(nodes - n + 1), got);
      for (std::size_t i = 0; i < got; ++i, ++n) {
        if (std::fabs(v[i]) > std::numeric_limits<float>::max()) Raise(platform::kErrOverflow);
        E.CPTemperature(n, s) = static_cast<float>(v[i]);
      }
    }
  }
  in.ExpectEnd(kMore);
}

void ReadStrengths(Context& ctx, const std::string& path) {
  CPEngine& E = Engine();
  Source in(ctx, path);
  for (int L = 1; L <= E.CPLiftCount; ++L) {
    ctx.item = "リフト" + Num(L) + " の強度";
    for (int s = 1; s <= E.CPStepCount; ++s) {
      E.FC(L, s) = in.Single();
      E.FT(L, s) = in.Single();
    }
  }
  in.ExpectEnd(kMore);
}

void ReadYoungModuli(Context& ctx, const std::string& path) {
  CPEngine& E = Engine();
  Source in(ctx, path);
  for (int L = 1; L <= E.CPLiftCount; ++L) {
    ctx.item = "リフト" + Num(L) + " のヤング係数";
    for (int s = 1; s <= E.CPStepCount; ++s) E.EC(L, s) = in.Single();
  }
  in.ExpectEnd(kMore);
}

void ReadRestraint(Context& ctx, const std::string& path) {
  CPEngine& E = Engine();
  Source in(ctx, path);
  for (int L = 1; L <= E.CPLiftCount; ++L) {
    ctx.item = "リフト" + Num(L) + " の拘束係数";
    E.RN(L) = in.Single();
    E.RM1(L) = in.Single();
    E.RM2(L) = in.Single();
  }
  in.ExpectEnd(kMore);
}

void ReadCrackState(Context& ctx, const std::string& path) {
  CPEngine& E = Engine();
  Source in(ctx, path);
  ctx.item = "ひび割れの状態";
  const int16 first = static_cast<int16>(in.Whole("１本目のひび割れの解析", 0, 1));
  const int16 firstStep = static_cast<int16>(in.Whole("１本目のひび割れのステップ", 0, E.CPStepCount));
  const int16 second = static_cast<int16>(in.Whole("２本目のひび割れの解析", 0, 1));
  const int16 secondStep = static_cast<int16>(in.Whole("２本目のひび割れのステップ", 0, E.CPStepCount));
  in.ExpectEnd("ひび割れの状態の４つの値のあとに、余分な値があります。");
  E.FirstCrackFlag = first;
  E.FirstCrackStep = firstStep;
  E.SecondCrackFlag = second;
  E.SecondCrackStep = secondStep;
}

std::string PathOf(int index) { return model::Model().BasePath + kExtensions[index]; }
std::string CompanionPath(int index) { return model::Model().BasePath + Companion(index); }

void ReadIndex(int index, Context& ctx) {
  const std::string path = PathOf(index);
  switch (index) {
    case kCPControlIndex: ReadControl(ctx, path); break;
    case kCPNodeXIndex: ReadNodeX(ctx, path); break;
    case kCPNodeLevelsIndex: ReadNodeLevels(ctx, path); break;
    case kCPRebarIndex: ReadRebars(ctx, path); break;
    case kCPLiftIndex: ReadLifts(ctx, path, CompanionPath(index)); break;
    case kCPRebarLevelIndex: ReadRebarLevels(ctx, path, CompanionPath(index)); break;
    case kCPStepAgeIndex: ReadStepAges(ctx, path); break;
    case kCPTemperatureIndex: ReadTemperatures(ctx, path); break;
    case kCPStrengthIndex: ReadStrengths(ctx, path); break;
    case kCPYoungIndex: ReadYoungModuli(ctx, path); break;
    case kCPRestraintIndex: ReadRestraint(ctx, path); break;
    case kCPCrackStateIndex: ReadCrackState(ctx, path); break;
    default: break;
  }
}

std::string Reason(const Context& ctx, int number, const std::string& description) {
  const std::string line = ctx.line > 0 ? Num(ctx.line) + " 行目：" : std::string();
  const std::string item = ctx.item.empty() ? std::string("データ") : ctx.item;
  std::string text;
  switch (number) {
    case platform::kErrFileNotFound: return "ファイルがありません。";
    case platform::kErrPastEndOfFile: text = item + "の途中でファイルが終わっています（データが足りません）。"; break;
    case platform::kErrTypeMismatch: text = line + item + "に数値でない値があります。"; break;
    case platform::kErrOverflow: text = line + item + "の値が大きすぎます。"; break;
    case platform::kErrOutOfMemory: return description;
    default: text = line + description; break;
  }
  return text + ctx.hint;
}

struct Outcome {
  std::optional<CPFileFault> fault;
  bool firstFileRead = false;
};

// Reads one index; its flag is 1 only when the whole index was read.
Outcome ReadOne(int index) {
  CPEngine& E = Engine();
  E.CPFileLoaded(index) = 0;
  Context ctx;
  Outcome out;
  try {
    ReadIndex(index, ctx);
    E.CPFileLoaded(index) = 1;
    out.firstFileRead = true;
    return out;
  } catch (const PlatformError& e) {
    out.fault = CPFileFault{index, ctx.path, e.number(), Reason(ctx, e.number(), e.description())};
  } catch (const std::bad_alloc&) {
    const int n = platform::kErrOutOfMemory;
    out.fault = CPFileFault{index, ctx.path, n, Reason(ctx, n, platform::ErrorDescription(n))};
  }
  out.firstFileRead = ctx.firstFileRead;
  return out;
}

// A file of the run beside the data set, through the data set's own source.
class RunFileSource : public CPFileReader {
 public:
  RunFileSource(Context& ctx, const std::string& path) : ctx_(ctx), in_(ctx, path) {}
  void Item(const std::string& name) override { ctx_.item = name; }
  double Double() override { return in_.Double(); }
  int Whole(const std::string& name, int low, int high) override {
    ctx_.item = name;
    return in_.Whole(name, low, high);
  }

 private:
  Context& ctx_;
  Source in_;
};

// The line of the index-th value (from 1) of a file already read whole; 0 when it is no
// longer there.
long long LineOfValue(const std::string& path, int index) {
  try {
    Context ctx;
    Source in(ctx, path);
    for (int k = 1; k <= index; ++k) (void)in.Double();
    return ctx.line;
  } catch (const PlatformError&) {
    return 0;
  }
}

// The steel modulus is the 14th value after the data name's line of the control file.
constexpr int kSteelModulusValue = 14;

// The line of the index-th value (from 1) after the data name's line of the control file;
// 0 when it is no longer there.
long long LineOfControlValue(const std::string& path, int index) {
  try {
    const std::string text = platform::ReadTextFile(path);
    const std::size_t nameEnd = text.find('\n');
    if (nameEnd == std::string::npos) return 0;
    StreamReader in = StreamReader::FromBytes(text.substr(nameEnd + 1), path);
    in.Skip(index - 1);
    // Before a value is read the reader stands on its line (one that ends its line takes
    // the line end with it).
    const long long line = in.Line();
    (void)in.ReadDouble();
    return line + 1;
  } catch (const PlatformError&) {
    return 0;
  }
}

std::string Height(double y) { return platform::GeneralText(y); }
std::string Height(float y) { return platform::GeneralText(y); }

// A file that was not read for want of its counts: only its absence is told.
void LookFor(int index, std::vector<CPFileFault>& faults) {
  std::string paths[2] = {PathOf(index), Companion(index) ? CompanionPath(index) : std::string()};
  for (const std::string& p : paths)
    if (!p.empty() && !platform::FileExists(p))
      faults.push_back({index, p, platform::kErrFileNotFound, "ファイルがありません。"});
}

}  // namespace

void InitCPFileTable() {
  CPEngine& E = Engine();
  for (int i = 0; i <= 11; ++i) {
    E.CPFileExtension(i) = kExtensions[i];
    E.CPFileLoaded(i) = 0;
  }
}

void ReadCPDataFile(int index) {
  if (index < 0 || index > kCPCrackStateIndex) return;
  const platform::BusyCursor busy;
  (void)ReadOne(index);
}

bool ReadCPDataSet(std::vector<CPFileFault>& faults) {
  faults.clear();
  const platform::BusyCursor busy;
  Outcome control = ReadOne(kCPControlIndex);
  const bool counts = !control.fault;
  if (control.fault) faults.push_back(std::move(*control.fault));
  bool liftData = false;
  for (int index = 1; index <= kCPLastDataSetIndex; ++index) {
    // Without its counts a file cannot be checked: only its absence is told.
    if (!counts || (index == kCPRebarLevelIndex && !liftData)) {
      Engine().CPFileLoaded(index) = 0;
      LookFor(index, faults);
      continue;
    }
    Outcome out = ReadOne(index);
    if (index == kCPLiftIndex) liftData = out.firstFileRead;
    if (out.fault) faults.push_back(std::move(*out.fault));
  }
  return faults.empty();
}

std::string CPDataSetFaultText(const std::vector<CPFileFault>& faults) {
  std::string text = "ＣＰ法の入力データのファイルを読み込めません。次のファイルを確認してください。\r";
  for (const CPFileFault& f : faults)
    text += "\r" + std::filesystem::path(f.path).filename().string() + "：" + f.reason;
  text += "\r\r入力データを作成し直してから、もう一度実行してください。";
  return text;
}

void AllocCPData() {
  CPEngine& E = Engine();
  try {
    const int16 counts[9] = {E.CPNodeCount,        E.CPNodeGroupCount,   E.BarCount,
                             E.CPBarGroupCount,    E.CPMaxBarsPerGroup,  E.CPLiftCount,
                             E.CPMaxGroupsPerLift, E.CPMaxNodesPerGroup, E.CPStepCount};
    CheckCounts(counts);
    // The old data set goes first, so that it is never held together with the new one.
    EraseArrays(E);
    const int nodes = E.CPNodeCount, levels = E.CPNodeGroupCount, bars = E.BarCount;
    const int barLevels = E.CPBarGroupCount, lifts = E.CPLiftCount, steps = E.CPStepCount;
    E.NodeX.ReDim(nodes);
    E.NodeY.ReDim(levels);
    E.XS.ReDim(bars);
    E.ASS.ReDim(bars);
    E.N1.ReDim(bars);
    E.N2.ReDim(bars);
    E.N3.ReDim(bars);
    E.N4.ReDim(bars);
    E.H.ReDim(lifts);
    E.B.ReDim(lifts);
    E.FF.ReDim(lifts);
    E.NL.ReDim(lifts);
    E.MK.ReDim(lifts);
    E.SL.ReDim(lifts);
    E.IY.ReDim(lifts, E.CPMaxGroupsPerLift);
    E.NX.ReDim(lifts, E.CPMaxGroupsPerLift);
    E.IX.ReDim(lifts, E.CPMaxGroupsPerLift, E.CPMaxNodesPerGroup);
    E.YS.ReDim(barLevels);
    E.IYS.ReDim(lifts, barLevels);
    E.NXS.ReDim(lifts, barLevels);
    E.IXS.ReDim(lifts, barLevels, E.CPMaxBarsPerGroup);
    E.TIM.ReDim(steps + 2);
    E.CPTemperature.ReDim(nodes, steps);
    E.FC.ReDim(lifts, steps);
    E.FT.ReDim(lifts, steps);
    E.EC.ReDim(lifts, steps);
    E.RN.ReDim(lifts);
    E.RM1.ReDim(lifts);
    E.RM2.ReDim(lifts);
    E.LiftMaxNode.ReDim(lifts);
    E.LiftMaxBar.ReDim(lifts);
    // The run keeps only the step it computes (row 1) and writes it out at the end of the
    // step; rows for every step would take over half a gigabyte at capacity for nothing.
    E.StressHistory.ReDim(kCPResultRows, nodes);
    E.CrackIndexHistory.ReDim(kCPResultRows, nodes);
    E.SteelStressHistory.ReDim(kCPResultRows, bars);
    E.CrackWidthHistory.ReDim(kCPResultRows, bars);
  } catch (const PlatformError&) {
    // Counts that the arrays do not hold would send the next reader beyond them.
    EraseArrays(E);
    E.CPNodeCount = E.CPNodeGroupCount = E.BarCount = E.CPBarGroupCount = E.CPMaxBarsPerGroup = 0;
    E.CPLiftCount = E.CPMaxGroupsPerLift = E.CPMaxNodesPerGroup = E.CPStepCount = 0;
    throw;
  }
}

std::optional<CPFileFault> ReadCPRunFile(const std::string& path, const std::function<void(CPFileReader&)>& read) {
  Context ctx;
  int number = 0;
  std::string description;
  try {
    RunFileSource in(ctx, path);
    read(in);
    return std::nullopt;
  } catch (const PlatformError& e) {
    number = e.number();
    description = e.description();
  } catch (const std::bad_alloc&) {
    number = platform::kErrOutOfMemory;
    description = platform::ErrorDescription(number);
  }
  ctx.path = path;
  return CPFileFault{-1, path, number, Reason(ctx, number, description)};
}

bool CheckCPRebarLevels(std::vector<CPFileFault>& faults) {
  const CPEngine& E = Engine();
  // The run interpolates nothing without a step.
  if (E.CPStepCount < 1) return true;
  const std::size_t before = faults.size();
  const std::string path = PathOf(kCPRebarLevelIndex);
  std::vector<char> told(static_cast<std::size_t>(E.CPBarGroupCount) + 1, 0);
  for (int L = 1; L <= E.CPLiftCount; ++L)
    for (int g = 1; g <= E.SL(L); ++g) {
      const int level = E.IYS(L, g);
      if (E.NXS(L, g) < 1 || told[static_cast<std::size_t>(level)]) continue;
      // As the run finds the levels.
      const double ys = E.YS(level);
      int j = 0;
      for (int gg = 1; gg <= E.NL(L); ++gg)
        if (ys - E.NodeY(E.IY(L, gg)) <= 0) {
          j = gg;
          break;
        }
      const std::string bar = "鉄筋の高さ（Ｙ座標）の " + Num(level) + " 番目（" + Height(E.YS(level)) + "）";
      std::string description;
      int number = platform::kErrSubscript;
      if (j == 0) {
        const double top = E.NL(L) >= 1 ? E.NodeY(E.IY(L, E.NL(L))) : 0.0;
        description = bar + "が、リフト" + Num(L) + " の一番上の節点の高さ（" + Height(top) + "）より上にあります。";
      } else {
        const int iu = E.IY(L, j), il = iu - 1;
        if (E.NodeY(iu) - E.NodeY(il) != 0) continue;
        number = platform::kErrDivisionByZero;
        description = il == 0 ? bar + "が、一番下の節点の高さ（" + Height(E.NodeY(iu)) + "）より上にありません。"
                              : bar + "の上下の節点の高さ（Ｙ座標）の " + Num(il) + " 番目と " + Num(iu) +
                                    " 番目が同じ高さ（" + Height(E.NodeY(iu)) + "）です。";
      }
      told[static_cast<std::size_t>(level)] = 1;
      Context ctx;
      ctx.path = path;
      ctx.line = LineOfValue(path, level);
      faults.push_back({kCPRebarLevelIndex, path, number, Reason(ctx, number, description)});
    }
  return faults.size() == before;
}

bool CheckCPModuli(std::vector<CPFileFault>& faults) {
  const CPEngine& E = Engine();
  const std::size_t before = faults.size();
  auto fault = [&](int index, long long line, const std::string& description) {
    Context ctx;
    ctx.path = PathOf(index);
    ctx.line = line;
    faults.push_back({index, ctx.path, platform::kErrSubscript, Reason(ctx, platform::kErrSubscript, description)});
  };
  if (E.SteelYoungModulus < 0)
    fault(kCPControlIndex, LineOfControlValue(PathOf(kCPControlIndex), kSteelModulusValue),
          "鉄筋のヤング係数（" + platform::GeneralText(E.SteelYoungModulus) + "）が負の値です。");
  // Step 1 is where the run starts from: its modulus is never used.
  const int steps = E.CPStepCount;
  for (int L = 1; L <= E.CPLiftCount; ++L)
    for (int s = 2; s <= steps; ++s) {
      const float ec = E.EC(L, s);
      if (!(ec < 0)) continue;
      fault(kCPYoungIndex, LineOfValue(PathOf(kCPYoungIndex), (L - 1) * steps + s),
            "リフト" + Num(L) + " のステップ" + Num(s) + " のヤング係数（" + platform::GeneralText(ec) +
                "）が負の値です。");
      break;
    }
  return faults.size() == before;
}

bool PathExists(const std::string& path) {
  if (path.empty()) return false;
  std::error_code ec;
  return std::filesystem::exists(path, ec) || platform::FileExists(path);
}

}  // namespace cp
