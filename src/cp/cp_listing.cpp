#include "cp/cp_listing.h"

#include <algorithm>
#include <ctime>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cp/cp_data.h"
#include "cp/cp_fields.h"
#include "model/errorbox.h"
#include "model/format.h"
#include "model/model.h"
#include "platform/errors.h"
#include "platform/numtext.h"
#include "platform/ui.h"
#include "resultfiles/text_writer.h"

namespace cp {
namespace {

using model::AppendField;

constexpr const char* kEnd = "\r\n";

// A value that cannot be produced (an index beyond its array) is left out and the listing
// goes on.
template <class F>
void Item(F&& put) {
  try {
    put();
  } catch (const platform::PlatformError&) {
  }
}

// A count that bounds a loop of the listing: 0 when the array does not hold it.
int CountAt(const Array1<int16>& a, int i) { return i >= 0 && i <= a.UBound() ? a(i) : 0; }
int CountAt(const Array2<int16>& a, int i, int j) {
  return i >= 0 && i <= a.UBound1() && j >= 0 && j <= a.UBound2() ? a(i, j) : 0;
}

// The listing is written in CP932 as it goes out: its texts beyond ASCII are the fixed
// labels and headings (and the data name), each converted once, and the rest is numbers
// written in place.
class Listing {
 public:
  explicit Listing(resultfiles::TextWriter& out) : out_(out), t_(out.Cp932Buffer()) {}

  void Head(const ListingTime& when) {
    Put("ＣＰ法温度応力、ひび割れ幅解析　入力データ    " + std::to_string(when.year) + "年" +
        std::to_string(when.month) + "月" + std::to_string(when.day) + "日 " + std::to_string(when.hour) + "時" +
        std::to_string(when.minute) + "分" + kEnd + "　データ名：" + model::Model().BasePath + kEnd);
  }

  void Conditions() {
    Section("計算条件データを出力しています", "計算条件データ");
    const struct {
      const char* label;
      int value;
    } counts[] = {{"　節点数　　　　　　：", E.CPNodeCount},        {"　Ｙ節点数　　　　　：", E.CPNodeGroupCount},
                  {"　鉄筋数　　　　　　：", E.BarCount},           {"　Ｙ鉄筋数　　　　　：", E.CPBarGroupCount},
                  {"　Ｘ最大鉄筋数　　　：", E.CPMaxBarsPerGroup},  {"　リフト数　　　　　：", E.CPLiftCount},
                  {"　Ｙ最大節点数(1ﾘﾌﾄ)：", E.CPMaxGroupsPerLift}, {"　Ｘ最大節点数　　　：", E.CPMaxNodesPerGroup},
                  {"　ステップ数　　　　：", E.CPStepCount}};
    for (const auto& c : counts) {
      Put(c.label);
      AppendField(t_, c.value, "##0", 5);
      t_ += kEnd;
    }
    Put("　熱膨張係数　　　　：");
    AppendField(t_, E.CPExpansionCoefficient, "0.0#####", 10);
    t_ += kEnd;
    const struct {
      const char* label;
      double value;
    } lengths[] = {{"　応力解放領域　　　：", E.StressReleaseLength},
                   {"　付着喪失等価領域　：", E.BondLossLength},
                   {"　鉄筋ヤング係数　　：", E.SteelYoungModulus}};
    for (const auto& l : lengths) {
      Put(l.label);
      AppendField(t_, l.value, "####0.0", 10);
      t_ += kEnd;
    }
    Put("　ひび割れ幅解析　　： ");
    Put(E.CrackWidthAnalysis == 1 ? "行う" : "行わない");
    t_ += kEnd;
  }

  void NodeX() {
    Section("Ｘ座標データを出力しています", "Ｘ座標データ");
    t_ += "  NO.       X\r\n";
    for (int i = 1; i <= E.CPNodeCount; ++i) Row(i, [&](FieldWriter& f) { f.Fixed(E.NodeX(i), "###0.0", 1, 10); });
  }

  void NodeY() {
    Section("Ｙ座標データを出力しています", "Ｙ座標データ");
    t_ += "  NO.       Y\r\n";
    for (int i = 1; i <= E.CPNodeGroupCount; ++i) Row(i, [&](FieldWriter& f) { f.Fixed(E.NodeY(i), "###0.0", 1, 10); });
  }

  void Rebars() {
    Section("鉄筋座標データを出力しています", "鉄筋座標データ");
    t_ += "  NO.      XS       ASS     N1   N2   N3   N4\r\n";
    for (int i = 1; i <= E.BarCount; ++i)
      Row(i, [&](FieldWriter& f) {
        Item([&] { f.Fixed(E.XS(i), "#0.0", 1, 10); });
        Item([&] { f.Fixed(E.ASS(i), "#0.0", 1, 10); });
        for (const Array1<int16>* n : {&E.N1, &E.N2, &E.N3, &E.N4}) Item([&] { f.Whole((*n)(i), 5); });
      });
  }

  void Lifts() {
    Section("リフト、節点データを出力しています", "リフト、節点データ");
    t_ += "  NO.      H         B      NL   SL      FF     MK\r\n";
    for (int i = 1; i <= E.CPLiftCount; ++i)
      Row(i, [&](FieldWriter& f) {
        Item([&] { f.Fixed(E.H(i), "###0.0", 1, 10); });
        Item([&] { f.Fixed(E.B(i), "###0.0", 1, 10); });
        Item([&] { f.Whole(E.NL(i), 5); });
        Item([&] { f.Whole(E.SL(i), 5); });
        Item([&] { f.Fixed(E.FF(i), "###0.0", 1, 10); });
        Item([&] { f.Whole(E.MK(i), 5); });
      });
    for (int L = 1; L <= E.CPLiftCount; ++L) {
      Put(" リフト番号：" + platform::StrText(L) + kEnd);
      t_ += "  NO.   IY   NX     IX\r\n";
      Groups(L, CountAt(E.NL, L), E.IY, E.NX, E.IX, "   ");
    }
  }

  void RebarGroups() {
    Section("鉄筋構成データを出力しています", "鉄筋構成データ");
    t_ += "  NO.      YS\r\n";
    for (int i = 1; i <= E.CPBarGroupCount; ++i) Row(i, [&](FieldWriter& f) { f.Fixed(E.YS(i), "##0.0", 1, 10); });
    for (int L = 1; L <= E.CPLiftCount; ++L) {
      LiftLine(L);
      t_ += "  NO.  IYS  NXS  IXS\r\n";
      Groups(L, CountAt(E.SL, L), E.IYS, E.NXS, E.IXS, " ");
    }
  }

  void Steps() {
    Section("ステップデータを出力しています", "ステップデータ");
    t_ += "   NO.     TIM\r\n";
    for (int i = 1; i <= E.CPStepCount; ++i) Row(i, [&](FieldWriter& f) { f.Fixed(E.TIM(i), "#0.00", 2, 10); });
  }

  void Temperatures() {
    Section("温度データを出力しています", "温度データ");
    const int nodes = E.CPNodeCount;
    const int steps = E.CPStepCount;
    const Array2<float>& T = E.CPTemperature;
    std::string heading;
    Put(heading, " ステップ番号：");
    // The table is stored node by node: a block of steps is gathered at a time, so that
    // each node's row is read in one sweep rather than once a step.
    constexpr int kSteps = 16;
    std::vector<float> block;
    for (int first = 1; first <= steps; first += kSteps) {
      const int last = std::min(steps, first + kSteps - 1);
      // Only the steps the array holds give values; the others leave out theirs.
      const int lastHeld = nodes <= T.UBound1() ? std::min(last, T.UBound2()) : first - 1;
      if (lastHeld >= first) {
        const std::size_t count = static_cast<std::size_t>(lastHeld - first + 1);
        block.resize(count * static_cast<std::size_t>(nodes));
        for (int n = 1; n <= nodes; ++n) {
          const float* row = &T(n, first);
          for (std::size_t k = 0; k < count; ++k) block[k * static_cast<std::size_t>(nodes) + n - 1] = row[k];
        }
      }
      for (int s = first; s <= last; ++s) {
        {
          FieldWriter f(t_);
          f.Text(heading);
          f.Text(platform::StrText(s));
          f.Text(kEnd);
          const float* values = s <= lastHeld ? block.data() + static_cast<std::size_t>(s - first) * nodes : nullptr;
          for (int n = 1; n <= nodes; ++n) {
            if (values) f.Fixed(values[n - 1], "##0.00", 2, 8);
            if (n % 10 == 0 || n == nodes) f.Text(kEnd);
          }
        }
        out_.MaybeFlush();
      }
    }
  }

  void Strengths() {
    Section("強度データを出力しています", "強度データ");
    for (int L = 1; L <= E.CPLiftCount; ++L) {
      LiftLine(L);
      t_ += "   NO.     FC        FT\r\n";
      for (int s = 1; s <= E.CPStepCount; ++s)
        Row(s, [&](FieldWriter& f) {
          Item([&] { f.Fixed(E.FC(L, s), "##0.00", 2, 10); });
          Item([&] { f.Fixed(E.FT(L, s), "##0.00", 2, 10); });
        });
    }
  }

  void YoungModuli() {
    Section("ヤング係数データを出力しています", "ヤング係数データ");
    for (int L = 1; L <= E.CPLiftCount; ++L) {
      LiftLine(L);
      t_ += "  NO.     EC\r\n";
      for (int s = 1; s <= E.CPStepCount; ++s) Row(s, [&](FieldWriter& f) { f.Fixed(E.EC(L, s), "##0.00", 2, 10); });
    }
  }

  void Restraint() {
    Section("拘束データを出力しています", "拘束データ");
    t_ += "  NO.      RN        RM1       RM2\r\n";
    for (int i = 1; i <= E.CPLiftCount; ++i)
      Row(i, [&](FieldWriter& f) {
        for (const Array1<float>* r : {&E.RN, &E.RM1, &E.RM2}) Item([&] { f.Fixed((*r)(i), "0.00", 2, 10); });
      });
  }

 private:
  void Put(std::string_view utf8) { text_.Append(t_, utf8); }
  void Put(std::string& out, std::string_view utf8) { text_.Append(out, utf8); }

  // The section's message in the progress window, the events let run once, then an empty
  // line and the title line.
  void Section(const char* message, const char* title) {
    out_.MaybeFlush();
    platform::UI().Progress().SetLabelText(1, message);
    platform::UI().DoEvents();
    t_ += kEnd;
    Put(title);
    t_ += kEnd;
  }

  // The item number, the fields and the line end.
  template <class F>
  void Row(int i, F&& fields) {
    {
      FieldWriter f(t_);
      f.Whole(i, 5);
      Item([&] { fields(f); });
      f.Text(kEnd);
    }
    if ((i & 1023) == 0) out_.MaybeFlush();
  }

  void LiftLine(int L) {
    Put(" リフト番号：");
    AppendField(t_, L, "##0", 3);
    t_ += kEnd;
  }

  // One line per group: its number, level and member count, the gap, then the members.
  void Groups(int L, int groups, const Array2<int16>& level, const Array2<int16>& count, const Array3<int16>& member,
              const char* gap) {
    for (int g = 1; g <= groups; ++g) {
      FieldWriter f(t_);
      f.Whole(g, 5);
      Item([&] { f.Whole(level(L, g), 5); });
      Item([&] { f.Whole(count(L, g), 5); });
      f.Text(gap);
      const int members = CountAt(count, L, g);
      for (int k = 1; k <= members; ++k) Item([&] { f.Whole(member(L, g, k), 4); });
      f.Text(kEnd);
    }
  }

  const CPEngine& E = Engine();
  resultfiles::TextWriter& out_;
  std::string& t_;
  Cp932Text text_;
};

}  // namespace

ListingTime CurrentListingTime() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min};
}

void WriteCPInputListing() { WriteCPInputListing(CurrentListingTime()); }

void WriteCPInputListing(const ListingTime& when) {
  std::optional<platform::FileError> failure;
  try {
    resultfiles::TextWriter out(model::Model().BasePath + kCPInputListingExt);
    Listing listing(out);
    listing.Head(when);
    listing.Conditions();
    listing.NodeX();
    listing.NodeY();
    listing.Rebars();
    listing.Lifts();
    listing.RebarGroups();
    listing.Steps();
    listing.Temperatures();
    listing.Strengths();
    listing.YoungModuli();
    listing.Restraint();
    out.Close();
  } catch (const platform::FileError& e) {
    failure = e;
  } catch (const platform::PlatformError& e) {
    failure.emplace(e.number(), std::string(), e.description());
  } catch (const std::bad_alloc&) {
    failure.emplace(platform::kErrOutOfMemory, std::string());
  }
  // The box comes after the writer is gone: its temporary file is removed, the earlier
  // listing stays as it was.
  if (failure) model::ShowErrorMessage(*failure, kListingWriteErrorTitle);
}

}  // namespace cp
