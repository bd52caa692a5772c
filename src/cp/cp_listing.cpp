#include "cp/cp_listing.h"

#include <optional>

#include <cstdint>
#include <cstring>
#include <ctime>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "cp/cp_data.h"
#include "model/errorbox.h"
#include "model/format.h"
#include "model/model.h"
#include "platform/errors.h"
#include "platform/numtext.h"
#include "platform/textfile.h"
#include "platform/ui.h"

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

// Single-precision fields of one pattern, remembered per value: the temperatures of a data
// set carry two decimals and repeat a lot, and the general formatter would otherwise be most
// of the listing's time at the capacities.
class FloatFields {
 public:
  FloatFields(const char* pattern, int width) : pattern_(pattern), width_(width) {}

  void Append(std::string& out, float value) {
    std::uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    Entry& e = table_[(bits * 2654435761u) >> (32 - kBits)];
    if (e.length != 0 && e.bits == bits) {
      out.append(e.text, e.length);
      return;
    }
    const std::size_t start = out.size();
    AppendField(out, value, pattern_, width_);
    const std::size_t length = out.size() - start;
    if (length == 0 || length > sizeof e.text) return;  // not kept
    e.bits = bits;
    e.length = static_cast<unsigned char>(length);
    std::memcpy(e.text, out.data() + start, length);
  }

 private:
  static constexpr int kBits = 16;
  struct Entry {
    std::uint32_t bits = 0;
    unsigned char length = 0;
    char text[15] = {};
  };
  std::string_view pattern_;
  int width_;
  std::vector<Entry> table_ = std::vector<Entry>(std::size_t{1} << kBits);
};

class Listing {
 public:
  explicit Listing(platform::TextWriter& out) : out_(out), t_(out.Buffer()) {}

  void Head(const ListingTime& when) {
    t_ += "ＣＰ法温度応力、ひび割れ幅解析　入力データ    ";
    t_ += std::to_string(when.year) + "年" + std::to_string(when.month) + "月" + std::to_string(when.day) + "日 " +
          std::to_string(when.hour) + "時" + std::to_string(when.minute) + "分";
    t_ += kEnd;
    t_ += "　データ名：" + model::Model().BasePath + kEnd;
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
      t_ += c.label;
      AppendField(t_, c.value, "##0", 5);
      t_ += kEnd;
    }
    t_ += "　熱膨張係数　　　　：";
    AppendField(t_, E.CPExpansionCoefficient, "0.0#####", 10);
    t_ += kEnd;
    const struct {
      const char* label;
      double value;
    } lengths[] = {{"　応力解放領域　　　：", E.StressReleaseLength},
                   {"　付着喪失等価領域　：", E.BondLossLength},
                   {"　鉄筋ヤング係数　　：", E.SteelYoungModulus}};
    for (const auto& l : lengths) {
      t_ += l.label;
      AppendField(t_, l.value, "####0.0", 10);
      t_ += kEnd;
    }
    t_ += "　ひび割れ幅解析　　： ";
    t_ += E.CrackWidthAnalysis == 1 ? "行う" : "行わない";
    t_ += kEnd;
  }

  void NodeX() {
    Section("Ｘ座標データを出力しています", "Ｘ座標データ");
    t_ += "  NO.       X\r\n";
    for (int i = 1; i <= E.CPNodeCount; ++i) Row(i, "##0", [&] { AppendField(t_, E.NodeX(i), "###0.0", 10); });
  }

  void NodeY() {
    Section("Ｙ座標データを出力しています", "Ｙ座標データ");
    t_ += "  NO.       Y\r\n";
    for (int i = 1; i <= E.CPNodeGroupCount; ++i) Row(i, "##0", [&] { AppendField(t_, E.NodeY(i), "###0.0", 10); });
  }

  void Rebars() {
    Section("鉄筋座標データを出力しています", "鉄筋座標データ");
    t_ += "  NO.      XS       ASS     N1   N2   N3   N4\r\n";
    for (int i = 1; i <= E.BarCount; ++i)
      Row(i, "##0", [&] {
        Item([&] { AppendField(t_, E.XS(i), "#0.0", 10); });
        Item([&] { AppendField(t_, E.ASS(i), "#0.0", 10); });
        for (const Array1<int16>* n : {&E.N1, &E.N2, &E.N3, &E.N4}) Item([&] { AppendField(t_, (*n)(i), "##0", 5); });
      });
  }

  void Lifts() {
    Section("リフト、節点データを出力しています", "リフト、節点データ");
    t_ += "  NO.      H         B      NL   SL      FF     MK\r\n";
    for (int i = 1; i <= E.CPLiftCount; ++i)
      Row(i, "0", [&] {
        Item([&] { AppendField(t_, E.H(i), "###0.0", 10); });
        Item([&] { AppendField(t_, E.B(i), "###0.0", 10); });
        Item([&] { AppendField(t_, E.NL(i), "##0", 5); });
        Item([&] { AppendField(t_, E.SL(i), "##0", 5); });
        Item([&] { AppendField(t_, E.FF(i), "###0.0", 10); });
        Item([&] { AppendField(t_, E.MK(i), "##0", 5); });
      });
    for (int L = 1; L <= E.CPLiftCount; ++L) {
      t_ += " リフト番号：" + platform::StrText(L) + kEnd;
      t_ += "  NO.   IY   NX     IX\r\n";
      Groups(L, CountAt(E.NL, L), E.IY, E.NX, E.IX, "   ");
    }
  }

  void RebarGroups() {
    Section("鉄筋構成データを出力しています", "鉄筋構成データ");
    t_ += "  NO.      YS\r\n";
    for (int i = 1; i <= E.CPBarGroupCount; ++i) Row(i, "0", [&] { AppendField(t_, E.YS(i), "##0.0", 10); });
    for (int L = 1; L <= E.CPLiftCount; ++L) {
      LiftLine(L);
      t_ += "  NO.  IYS  NXS  IXS\r\n";
      Groups(L, CountAt(E.SL, L), E.IYS, E.NXS, E.IXS, " ");
    }
  }

  void Steps() {
    Section("ステップデータを出力しています", "ステップデータ");
    t_ += "   NO.     TIM\r\n";
    for (int i = 1; i <= E.CPStepCount; ++i) Row(i, "0", [&] { AppendField(t_, E.TIM(i), "#0.00", 10); });
  }

  void Temperatures() {
    Section("温度データを出力しています", "温度データ");
    FloatFields fields("##0.00", 8);
    const int nodes = E.CPNodeCount;
    const Array2<float>& T = E.CPTemperature;
    for (int s = 1; s <= E.CPStepCount; ++s) {
      t_ += " ステップ番号：" + platform::StrText(s) + kEnd;
      // The step's column is checked once; a step the array does not hold leaves out its values.
      const bool held = s <= T.UBound2() && nodes <= T.UBound1();
      for (int n = 1; n <= nodes; ++n) {
        if (held) fields.Append(t_, T(n, s));
        if (n % 10 == 0 || n == nodes) t_ += kEnd;
      }
      out_.MaybeFlush();
    }
  }

  void Strengths() {
    Section("強度データを出力しています", "強度データ");
    FloatFields fields("##0.00", 10);
    for (int L = 1; L <= E.CPLiftCount; ++L) {
      LiftLine(L);
      t_ += "   NO.     FC        FT\r\n";
      for (int s = 1; s <= E.CPStepCount; ++s)
        Row(s, "0", [&] {
          Item([&] { fields.Append(t_, E.FC(L, s)); });
          Item([&] { fields.Append(t_, E.FT(L, s)); });
        });
    }
  }

  void YoungModuli() {
    Section("ヤング係数データを出力しています", "ヤング係数データ");
    FloatFields fields("##0.00", 10);
    for (int L = 1; L <= E.CPLiftCount; ++L) {
      LiftLine(L);
      t_ += "  NO.     EC\r\n";
      for (int s = 1; s <= E.CPStepCount; ++s) Row(s, "0", [&] { fields.Append(t_, E.EC(L, s)); });
    }
  }

  void Restraint() {
    Section("拘束データを出力しています", "拘束データ");
    t_ += "  NO.      RN        RM1       RM2\r\n";
    for (int i = 1; i <= E.CPLiftCount; ++i)
      Row(i, "0", [&] {
        for (const Array1<float>* r : {&E.RN, &E.RM1, &E.RM2}) Item([&] { AppendField(t_, (*r)(i), "0.00", 10); });
      });
  }

 private:
  // The section's message in the progress window, the events let run once, then an empty
  // line and the title line.
  void Section(const char* message, const char* title) {
    out_.MaybeFlush();
    platform::UI().Progress().SetLabelText(1, message);
    platform::UI().DoEvents();
    t_ += kEnd;
    t_ += title;
    t_ += kEnd;
  }

  // The item number, the fields and the line end.
  template <class F>
  void Row(int i, const char* pattern, F&& fields) {
    AppendField(t_, i, pattern, 5);
    Item(fields);
    t_ += kEnd;
    if ((i & 1023) == 0) out_.MaybeFlush();
  }

  void LiftLine(int L) {
    t_ += " リフト番号：";
    AppendField(t_, L, "##0", 3);
    t_ += kEnd;
  }

  // One line per group: its number, level and member count, the gap, then the members.
  void Groups(int L, int groups, const Array2<int16>& level, const Array2<int16>& count, const Array3<int16>& member,
              const char* gap) {
    for (int g = 1; g <= groups; ++g) {
      AppendField(t_, g, "0", 5);
      Item([&] { AppendField(t_, level(L, g), "0", 5); });
      Item([&] { AppendField(t_, count(L, g), "0", 5); });
      t_ += gap;
      const int members = CountAt(count, L, g);
      for (int k = 1; k <= members; ++k) Item([&] { AppendField(t_, member(L, g, k), "0", 4); });
      t_ += kEnd;
    }
  }

  const CPEngine& E = Engine();
  platform::TextWriter& out_;
  std::string& t_;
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
    platform::TextWriter out(model::Model().BasePath + kCPInputListingExt);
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
