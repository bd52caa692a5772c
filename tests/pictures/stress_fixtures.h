#pragma once
// Hand-made result files of the stress methods for the reader tests: the region mesh head,
// the CP histories in the CP run's row layout, the hybrid and surface histories, and the
// FEM files in the layouts their readers take.
#include <string>
#include <vector>

#include "model/format.h"

namespace stressfixture {

// The head of a region mesh (".cm"): lifts, step count, the steps of each lift, nodes,
// elements. The readers stop there.
inline std::string RegionHead(int stepCount, const std::vector<int>& liftSteps, int nodes, int elements) {
  std::string s = std::to_string(liftSteps.size()) + " " + std::to_string(stepCount) + "\r\n";
  for (const int k : liftSteps) s += std::to_string(k) + " ";
  s += "\r\n" + std::to_string(nodes) + " " + std::to_string(elements) + "\r\n";
  s += "1 0 0\r\n";  // the first node record, which no reader here takes
  return s;
}

// A row of ".pst" (stresses) or ".pci" (crack indices) as the CP run writes it: the age in
// 7 columns, each value in 10, nothing between them.
inline std::string CPRow(double age, const std::vector<double>& values, bool crackIndex) {
  std::string s;
  model::AppendField(s, age, "##0.00", 7);
  for (const double v : values) model::AppendField(s, v, crackIndex ? "0.00E+00" : "##0.000", 10);
  return s + "\r\n";
}

// A free-format record: the age, then the values, seven to a line.
inline std::string FreeRecord(double age, const std::vector<double>& values) {
  std::string s = model::FormatNumber(age, "0.00");
  for (std::size_t i = 0; i < values.size(); ++i) {
    s += (i % 7 == 0) ? "\r\n" : " ";
    s += model::FormatNumber(values[i], "0.0000");
  }
  return s + "\r\n";
}

}  // namespace stressfixture
