#pragma once
// The CP data set at the capacities (3000 nodes on 50 levels, 20 lifts, 500 bars) in the
// layouts of its writers, for the benchmarks of the data-set reader, the listing and the run.
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include "model/format.h"
#include "resultfiles/text_writer.h"

namespace cpbench {

inline constexpr int kColumns = 60, kRows = 50;  // node rows of 60: 3000 nodes on 50 levels
inline constexpr int kNodes = kColumns * kRows;
inline constexpr int kLifts = 20;
inline constexpr int kBarsPerLift = 25;  // one bar level per lift: 500 bars

// Element rows (1..49) of each lift: lift 1 the first eleven, every other lift two more.
inline int FirstRow(int lift) { return lift == 1 ? 1 : 2 * lift + 8; }
inline int LastRow(int lift) { return lift == 1 ? 11 : 2 * lift + 9; }

inline int Serial() {
  static std::atomic<int> n{0};
  return ++n;
}

struct Folder {
  Folder()
      : path(std::filesystem::temp_directory_path() /
             ("vardelo-cp-bench-" + std::to_string(::getpid()) + "-" + std::to_string(Serial()))) {
    std::filesystem::create_directories(path);
  }
  ~Folder() {
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
  }
  std::string base() const { return (path / "wall").string(); }
  std::filesystem::path path;
};

inline void Put(const std::string& path, const std::string& text) {
  resultfiles::TextWriter out(path);
  out.AsciiBuffer() = text;
  out.Close();
}

// The bytes with fwrite in pieces of 1 MB, as the program's writer passes them on: the
// yardstick of the files' writing.
inline bool WritePieces(std::FILE* f, const std::string& bytes) {
  constexpr std::size_t kPiece = 1 << 20;
  for (std::size_t at = 0; at < bytes.size(); at += kPiece) {
    const std::size_t n = std::min(kPiece, bytes.size() - at);
    if (std::fwrite(bytes.data() + at, 1, n, f) != n) return false;
  }
  return std::fflush(f) == 0;
}

inline void Field(std::string& s, double v, const char* pattern, int width) {
  model::AppendField(s, v, pattern, width);
}
inline void End(std::string& s) { s += "\r\n"; }

// The data set in the layouts of its writers, over `steps` steps, with the crack-width flag
// of the control file; with `regionMesh` also the region mesh the run reads (its lift count
// and element table).
inline std::unique_ptr<Folder> WriteDataSet(int steps, int crackWidthAnalysis, bool regionMesh) {
  {
    auto owned = std::make_unique<Folder>();
    Folder& f = *owned;
    const std::string base = f.base();
    std::string s;
    // Node groups: each lift's levels are its element rows' lower and upper node rows.
    int maxGroups = 0;
    std::string pairs, lists;
    for (int L = 1; L <= kLifts; ++L) {
      maxGroups = std::max(maxGroups, LastRow(L) - FirstRow(L) + 2);
      for (int level = FirstRow(L); level <= LastRow(L) + 1; ++level) {
        Field(pairs, level, "##0", 5);
        Field(pairs, kColumns, "##0", 5);
        End(pairs);
        for (int c = 1; c <= kColumns; ++c) Field(lists, (level - 1) * kColumns + c, "##0", 5);
        End(lists);
      }
    }
    Put(base + ".-ps", pairs + lists);

    s = base + "\r\n";
    for (int v : {kNodes, kRows, kLifts * kBarsPerLift, kLifts, kBarsPerLift, kLifts, maxGroups, kColumns, steps}) {
      Field(s, v, "###0", 5);
      End(s);
    }
    s += "   0.00001\r\n    2200.0\r\n     200.0\r\n    " + std::to_string(crackWidthAnalysis) + "\r\n  200000.0\r\n";
    Put(base + ".-pj", s);

    s.clear();
    for (int n = 0; n < kNodes; ++n) {
      Field(s, 200.0 * (n % kColumns), "0.0##", 10);
      End(s);
    }
    Put(base + ".-px", s);
    s.clear();
    for (int r = 0; r < kRows; ++r) {
      Field(s, 200.0 * r, "0.0##", 10);
      End(s);
    }
    Put(base + ".-py", s);

    // Bars at mid-height of each lift's first element row, in the middle of every second element.
    std::string placement, levels, barPairs, barLists;
    for (int L = 1; L <= kLifts; ++L) {
      const int row = FirstRow(L);
      Field(levels, 200.0 * row - 100, "##0.0##", 10);
      End(levels);
      Field(barPairs, L, "##0", 5);
      Field(barPairs, kBarsPerLift, "##0", 5);
      End(barPairs);
      for (int k = 1; k <= kBarsPerLift; ++k) {
        const int bar = (L - 1) * kBarsPerLift + k;
        const int lowerLeft = (row - 1) * kColumns + 2 * k;
        Field(placement, 200.0 * (2 * k - 1) + 100, "0.0###", 10);
        Field(placement, 506.7, "0.0###", 10);
        for (int n : {lowerLeft, lowerLeft + 1, lowerLeft + kColumns, lowerLeft + kColumns + 1})
          Field(placement, n, "###", 5);
        End(placement);
        Field(barLists, bar, "##0", 5);
      }
      End(barLists);
    }
    End(placement);
    Put(base + ".-pz", placement);
    Put(base + ".-pl", levels);
    Put(base + ".-ph", barPairs + barLists);

    std::string lifts, strengths, moduli, restraint;
    for (int L = 1; L <= kLifts; ++L) {
      Field(lifts, 200.0 * (LastRow(L) - FirstRow(L) + 1), "###0.00", 10);
      Field(lifts, 200.0 * (kColumns - 1), "###0.00", 10);
      Field(lifts, 24.0, "##0.00", 10);
      Field(lifts, LastRow(L) - FirstRow(L) + 2, "##0", 5);
      Field(lifts, L == 1 ? 0 : (L - 1) * (steps / kLifts) + 1, "##0", 5);
      Field(lifts, 1, "##0", 5);
      End(lifts);
      for (int st = 1; st <= steps; ++st) {
        const double age = st / 24.0;
        Field(strengths, 24 * age / (4.5 + 0.95 * age), "###0.00", 10);
        Field(strengths, 2.0 + (st % 97) / 100.0, "###0.00", 10);
        End(strengths);
        Field(moduli, 20000 + 13.37 * (st % 1000), "#######0.00", 15);
        End(moduli);
      }
      restraint += "      0.50      0.30      0.20\r\n";
    }
    Put(base + ".-pn", lifts);
    Put(base + ".-pf", strengths);
    Put(base + ".-pe", moduli);
    Put(base + ".-pr", restraint);

    std::string ages;
    for (int st = 1; st <= steps; ++st) {
      Field(ages, st / 4.0, "###0.00", 10);
      End(ages);
    }
    Put(base + ".-pt", ages);

    // Temperatures of two decimals between 10 and 60, ten to a line.
    resultfiles::TextWriter po(base + ".-po");
    std::string& t = po.AsciiBuffer();
    std::vector<std::string> fields;
    for (int k = 0; k < 5000; ++k) fields.push_back(model::FormatField(10 + k / 100.0, "##0.00", 8));
    for (int st = 1; st <= steps; ++st) {
      for (int n = 1; n <= kNodes; ++n) {
        t += fields[static_cast<std::size_t>((n * 7 + st * 13) % 5000)];
        if (n % 10 == 0) End(t);
      }
      po.MaybeFlush();
    }
    po.Close();
    // The region mesh: only its lift count and element table are read by the run.
    if (!regionMesh) return owned;
    std::string cm = std::to_string(kLifts) + "\r\n0\r\n";
    for (int L = 1; L <= kLifts; ++L) cm += "1\r\n";
    Put(base + ".cm", cm + "1 1\r\n1 0 0\r\n1 1 1 1 1 1\r\n");
    return owned;
  }
}

}  // namespace cpbench
