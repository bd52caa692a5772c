#include "conditions/conduct_input.h"

#include <algorithm>

#include "conditions/attribute_input.h"
#include "model/model.h"
#include "platform/errors.h"
#include "platform/numtext.h"
#include "platform/ui.h"

namespace conditions {

std::string ConductInCaption(int lift) { return "第" + platform::StrText(lift) + " リフト　熱伝達率の入力"; }

std::string ConductInLiftHeading(int lift) { return "第" + platform::StrText(lift) + " リフト"; }

std::string LongDateText(platform::DateTime date) {
  return std::to_string(platform::Year(date)) + "年" + std::to_string(platform::Month(date)) + "月" +
         std::to_string(platform::Day(date)) + "日";
}

int16_t StepFromDate(platform::DateTime date) {
  const model::ThermalMesh& m = model::Model();
  for (int i = 1; i <= m.StepCount; ++i)
    if (platform::DateDiffDays(date, m.StepDate(i)) >= 0) return static_cast<int16_t>(i);
  return static_cast<int16_t>(m.StepCount + 1);
}

void EdgePick::Add(const EdgePick& more) {
  for (const PickedSide& side : more.sides)
    if (std::find(sides.begin(), sides.end(), side) == sides.end()) sides.push_back(side);
  std::stable_sort(sides.begin(), sides.end(),
                   [](const PickedSide& a, const PickedSide& b) { return a.element < b.element; });
}

EdgePick TakeEdgePick() {
  const model::ThermalMesh& m = model::Model();
  EdgePick pick;
  pick.lift = m.BoundaryLift;
  const int covered = std::min<int>(m.ElementCount, m.EdgeSelected.UBound1());
  for (int e = 1; e <= covered; ++e) {
    if (m.EdgeSelected(e, 0) != 2) continue;
    PickedSide side;
    side.element = static_cast<int16_t>(e);
    for (int k = 1; k <= 4; ++k) {
      if (m.EdgeSelected(e, k) != 1) continue;
      (side.firstNode == 0 ? side.firstNode : side.secondNode) = m.ElementNodes(e, k);
    }
    pick.sides.push_back(side);
  }
  return pick;
}

bool ApplyConductance(const EdgePick& pick, const ConductEntry& entry) {
  if (pick.sides.empty()) return true;
  model::ThermalMesh& m = model::Model();
  const int lift = pick.lift;
  // Everything is worked out before the first record is stored, so a failure (a lift outside
  // the tables, no step calendar) stores nothing.
  double coefficient[3];
  for (int k = 0; k < 3; ++k) coefficient[k] = TypedNumber(entry.coefficient[static_cast<std::size_t>(k)]);
  const int16_t second = entry.coefficient[1].empty() ? kPeriodNotUsed : StepFromDate(entry.secondStart);
  const int16_t third = entry.coefficient[2].empty() ? kPeriodNotUsed : StepFromDate(entry.thirdStart);
  const int stored = m.BoundaryEdgeCount(lift);
  const int capacity =
      std::min({model::BoundaryRecordCapacity(), m.BoundaryEdge.UBound2(), m.BoundaryCoefficient.UBound2()});
  if (lift > m.BoundaryEdge.UBound1() || lift > m.BoundaryCoefficient.UBound1())
    platform::Raise(platform::kErrSubscript);
  const int count = static_cast<int>(pick.sides.size());
  if (stored + count > capacity) {
    const int room = std::max(capacity - stored, 0);
    platform::UI().MessageBox("熱伝達境界は１リフトに" + std::to_string(capacity) +
                                  "個までしか設定できません。\r選択した" + std::to_string(count) +
                                  "個の境界は設定されませんでした。（このリフトにはあと" + std::to_string(room) +
                                  "個設定できます。）",
                              platform::MsgButtons::OK, platform::MsgIcon::Exclamation, kTableFullTitle);
    return false;
  }
  for (const PickedSide& side : pick.sides) {
    const int n = ++m.BoundaryEdgeCount(lift);
    m.BoundaryEdge(lift, n, 1) = side.element;
    m.BoundaryEdge(lift, n, 2) = side.firstNode;
    m.BoundaryEdge(lift, n, 3) = side.secondNode;
    m.BoundaryEdge(lift, n, 4) = second;
    m.BoundaryEdge(lift, n, 5) = third;
    for (int k = 1; k <= 3; ++k) m.BoundaryCoefficient(lift, n, k) = coefficient[k - 1];
  }
  return true;
}

}  // namespace conditions
