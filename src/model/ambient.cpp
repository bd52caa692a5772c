#include "model/ambient.h"

#include <algorithm>

#include "model/model.h"
#include "platform/dates.h"
#include "platform/ui.h"

// No fused multiply-adds, whatever flags the file is built with: every product and sum
// rounds as written, so the results do not change with the processor or the build.
#ifdef __clang__
#pragma STDC FP_CONTRACT OFF
#else
#pragma GCC optimize("fp-contract=off")
#endif

namespace model {

double FoldedMonth(int month, int day, int hour) {
  // February counts 28 days in every year.
  const double days = month == 2 ? 28 : (month == 4 || month == 6 || month == 9 || month == 11) ? 30 : 31;
  double M = month + day / days + hour / (24 * days);
  // The curve is symmetric about early August and early February.
  if (M < 2) M = 4 - M;
  if (M > 8) M = 16 - M;
  return M;
}

double SiteTemperature(double M, double latitude, double altitude, double correction) {
  const double base = 4.354 * M - 6.007;
  const double slope = latitude < 35 ? 0.212 * M - 1.864 : 0.076 * M - 1.355;
  return correction + (latitude - 35) * slope + base - 0.006 * altitude;
}

bool CalcAmbientTemperature() {
  ThermalMesh& m = Model();
  if (m.StepCount < 0 || m.StepDate.UBound() < m.StepCount) {
    platform::UI().MessageBox("解析ステップの設定を行った後に、外気温の設定を行ってください。",
                              platform::MsgButtons::OK, platform::MsgIcon::Exclamation, "外気温設定エラ－");
    return false;
  }
  if (m.StepAmbientTemperature.UBound() < m.StepCount)
    m.StepAmbientTemperature.ReDimPreserve(std::max<int>(m.MaxSteps, m.StepCount));
  for (int s = 0; s <= m.StepCount; ++s) {
    if (m.AmbientMode != 0) {
      m.StepAmbientTemperature(s) = m.AmbientConstant;
      continue;
    }
    const platform::DateTime d = m.StepDate(s);
    m.AmbientMonth = FoldedMonth(platform::Month(d), platform::Day(d), platform::Hour(d));
    m.StepAmbientTemperature(s) = SiteTemperature(m.AmbientMonth, m.SiteLatitude, m.SiteAltitude, m.AmbientCorrection);
  }
  return true;
}

}  // namespace model
