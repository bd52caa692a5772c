#include "cp/cp_section.h"

#include <memory>

#include "cp/cp_dataset_reader.h"
#include "model/model.h"
#include "platform/errors.h"
#include "platform/ui.h"

namespace cp {

namespace {
std::unique_ptr<CPRunState>& Instance() {
  static std::unique_ptr<CPRunState> instance = std::make_unique<CPRunState>();
  return instance;
}
}  // namespace

CPRunState& RunState() { return *Instance(); }
void ResetRunState() { Instance() = std::make_unique<CPRunState>(); }

void AllocRunState(CPRunState& st) {
  const CPEngine& E = Engine();
  const int nodes = E.CPNodeCount, bars = E.BarCount, lifts = E.CPLiftCount, steps = E.CPStepCount;
  const int groups = E.CPMaxGroupsPerLift, members = E.CPMaxNodesPerGroup;
  st = CPRunState{};
  st.BarArea.ReDim(lifts);
  st.BarCentroidY.ReDim(lifts);
  st.LiftSteelModulus.ReDim(lifts, steps);
  st.LiftBaseY.ReDim(lifts);
  st.LiftCentroidY.ReDim(lifts);
  st.LiftArea.ReDim(lifts);
  st.GroupHeight.ReDim(lifts, groups);
  st.NodeWidth.ReDim(lifts, groups, members);
  st.NodeArea.ReDim(lifts, groups, members);
  st.BarTemperature.ReDim(bars, steps);
  st.NodeStress.ReDim(nodes);
  st.BarTotalStrain.ReDim(bars);
  st.Curvature.ReDim(steps);
  st.LiftRestraintForce.ReDim(lifts, steps);
  st.LiftRestraintMoment.ReDim(lifts, steps);
  st.NodeTempIncrement.ReDim(nodes);
  st.BarTempIncrement.ReDim(bars);
  st.IntStressInc.ReDim(nodes);
  st.ExtStressInc.ReDim(nodes);
  st.BarExtStressInc.ReDim(bars);
  st.BarStressStrain.ReDim(bars);
  st.BarCrackStrain.ReDim(bars);
  st.ReleasedBarStrain.ReDim(bars);
  st.CrackSectionBarStrain.ReDim(bars);
}

void PrepareLiftSections(CPRunState& st) {
  CPEngine& E = Engine();
  const int lifts = E.CPLiftCount, steps = E.CPStepCount;
  E.LiftMaxNode.ReDim(lifts);
  E.LiftMaxBar.ReDim(lifts);

  // Bars per lift (counted, so bars 1..LiftMaxBar(L) are those of lifts 1..L when they are
  // numbered lift by lift), their area and centroid.
  int barsSoFar = 0;
  for (int L = 1; L <= lifts; ++L) {
    float area = 0;
    double moment = 0;
    for (int g = 1; g <= E.SL(L); ++g)
      for (int k = 1; k <= E.NXS(L, g); ++k) {
        const int b = E.IXS(L, g, k);
        area += E.ASS(b);
        moment += static_cast<float>(E.YS(E.IYS(L, g)) * E.ASS(b));
        ++barsSoFar;
      }
    // The rows list bars 1..LiftMaxBar: a bar listed twice would run past the bar table.
    if (barsSoFar > E.BarCount)
      platform::RaiseOnFile(platform::kErrSubscript, model::Model().BasePath + kCPRebarGroupsExt,
                            "鉄筋グループの鉄筋の数が鉄筋数を超えています。");
    E.LiftMaxBar(L) = static_cast<int16>(barsSoFar);
    st.BarArea(L) = area;
    if (area != 0) st.BarCentroidY(L) = static_cast<float>(moment / area);
  }

  for (int s = 1; s <= steps; ++s)
    for (int L = 1; L <= lifts; ++L) {
      st.LiftSteelModulus(L, s) = s > E.MK(L) ? E.SteelYoungModulus : 0.0;
      st.LiftRestraintForce(L, s) = 0;
      st.LiftRestraintMoment(L, s) = 0;
    }

  for (int L = 1; L <= lifts; ++L) {
    st.LiftBaseY(L) = E.NL(L) >= 1 ? E.NodeY(E.IY(L, 1)) : 0.0;
    st.LiftCentroidY(L) = st.LiftBaseY(L) + E.H(L) / 2;
    st.LiftArea(L) = static_cast<float>(E.B(L) * E.H(L));

    const int n = E.NL(L);
    auto Y = [&](int g) { return E.NodeY(E.IY(L, g)); };
    if (n == 1) {
      st.GroupHeight(L, 1) = E.H(L);
    } else if (n >= 2) {
      st.GroupHeight(L, 1) = (Y(2) - Y(1)) / 2;
      st.GroupHeight(L, n) = (Y(n) - Y(n - 1)) / 2;
      for (int g = 2; g <= n - 1; ++g) st.GroupHeight(L, g) = (Y(g + 1) - Y(g - 1)) / 2;
    }
    for (int g = 1; g <= n; ++g) {
      const int m = E.NX(L, g);
      auto X = [&](int k) { return E.NodeX(E.IX(L, g, k)); };
      if (m == 1) {
        st.NodeWidth(L, g, 1) = E.B(L);
      } else if (m >= 2) {
        st.NodeWidth(L, g, 1) = (X(2) - X(1)) / 2;
        st.NodeWidth(L, g, m) = (X(m) - X(m - 1)) / 2;
        for (int k = 2; k <= m - 1; ++k) st.NodeWidth(L, g, k) = (X(k + 1) - X(k - 1)) / 2;
      }
      for (int k = 1; k <= m; ++k) st.NodeArea(L, g, k) = st.GroupHeight(L, g) * st.NodeWidth(L, g, k);
    }
    int largest = 0;
    for (int g = 1; g <= n; ++g)
      for (int k = 1; k <= E.NX(L, g); ++k)
        if (E.IX(L, g, k) > largest) largest = E.IX(L, g, k);
    E.LiftMaxNode(L) = static_cast<int16>(largest);
  }

  // The flat lists the step loop walks.
  st.LiftNodes.assign(static_cast<std::size_t>(lifts) + 1, {});
  st.LiftBars.assign(static_cast<std::size_t>(lifts) + 1, {});
  for (int L = 1; L <= lifts; ++L) {
    auto& nodes = st.LiftNodes[static_cast<std::size_t>(L)];
    for (int g = 1; g <= E.NL(L); ++g)
      for (int k = 1; k <= E.NX(L, g); ++k) {
        const int node = E.IX(L, g, k);
        nodes.push_back({node, g, E.NodeY(E.IY(L, g)), st.NodeArea(L, g, k), L > 1 && node <= E.LiftMaxNode(L - 1)});
      }
    auto& bars = st.LiftBars[static_cast<std::size_t>(L)];
    for (int g = 1; g <= E.SL(L); ++g)
      for (int k = 1; k <= E.NXS(L, g); ++k) {
        const int b = E.IXS(L, g, k);
        bars.push_back({b, static_cast<double>(E.YS(E.IYS(L, g))), static_cast<double>(E.ASS(b))});
      }
  }

  st.NodeStress.Fill(0);
  st.TopLift = 1;
  st.RM2Active = 0;
  st.RefStep = 1;

  // Bar temperatures: at step 1 every bar follows its four nodes; from step 2 up to its
  // lift's placing step it keeps that value; after it, it follows its nodes again.
  platform::UI().Progress().SetLabelText(1, "鉄筋温度の処理をしています ");
  platform::UI().DoEvents();
  for (int s = 1; s <= steps; ++s)
    for (int L = 1; L <= lifts; ++L) {
      const bool follows = s == 1 || s > E.MK(L);
      for (int g = 1; g <= E.SL(L); ++g) {
        const double ys = E.YS(E.IYS(L, g));
        for (int k = 1; k <= E.NXS(L, g); ++k) {
          const int b = E.IXS(L, g, k);
          if (!follows) {
            st.BarTemperature(b, s) = st.BarTemperature(b, s - 1);
            continue;
          }
          const float x1 = static_cast<float>(E.NodeX(E.N1(b)));
          const float x2 = static_cast<float>(E.NodeX(E.N2(b)));
          const double x3 = E.NodeX(E.N3(b)), x4 = E.NodeX(E.N4(b));
          const double t1 = E.CPTemperature(E.N1(b), s), t2 = E.CPTemperature(E.N2(b), s);
          const double t3 = E.CPTemperature(E.N3(b), s), t4 = E.CPTemperature(E.N4(b), s);
          const float xs = E.XS(b);
          const double tb = x1 == x2 ? t2 : t1 + static_cast<float>(xs - x1) * (t2 - t1) / static_cast<float>(x2 - x1);
          const double tt = x3 == x4 ? t4 : t3 + (xs - x3) * (t4 - t3) / (x4 - x3);
          int j = 0;
          for (int gg = 1; gg <= E.NL(L); ++gg)
            if (ys - E.NodeY(E.IY(L, gg)) <= 0) {
              j = gg;
              break;
            }
          if (j == 0)
            platform::RaiseOnFile(
                platform::kErrSubscript, model::Model().BasePath + kCPRebarLevelsExt,
                "鉄筋" + std::to_string(b) + "がリフト" + std::to_string(L) + "の節点より上にあります。");
          const int iu = E.IY(L, j), il = iu - 1;
          const double span = E.NodeY(iu) - E.NodeY(il);
          if (span == 0)
            platform::RaiseOnFile(platform::kErrDivisionByZero, model::Model().BasePath + kCPRebarLevelsExt);
          st.BarTemperature(b, s) = tb + (ys - E.NodeY(il)) * (tt - tb) / span;
        }
      }
    }
  st.BarTotalStrain.Fill(0);
}

}  // namespace cp
