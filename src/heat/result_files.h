#pragma once
// Layouts of the heat run's result files: the temperature history (".tmp"), the
// temperature increments (".del") and the all-period maxima (".mtp").
#include <string>
#include <vector>

namespace model {
template <class T>
class Array2;
}

namespace platform {
class TextReader;
}

namespace heat {

inline constexpr const char* kListingExt = ".out";
inline constexpr const char* kTemperatureHistoryExt = ".tmp";
inline constexpr const char* kTemperatureIncrementsExt = ".del";
inline constexpr const char* kMaximumTemperaturesExt = ".mtp";
inline constexpr const char* kPlaceholderOutputExt = ".qdt";

// Appends value as FormatField(value, "0.000E+00", 12) does, without allocating and
// without the general formatter for all but a few values: the temperature records and
// the listing's material constants are written with it.
void AppendExponentField(std::string& out, double value);

// One record: its number (pattern "###0" in numberWidth: 5 for the history, 10 for the
// increments) and age in days ("#0.0##", 10) on one line, then values(1..n), ten to a line.
void AppendTemperatureRecord(std::string& out, int recordNumber, int numberWidth, double ageDays, const double* values,
                             int n);

// The maxima file: node and element counts as plain integers, then per node 1..n its
// number, highest temperature and age in days (maxima(node, 1..2)).
void WriteMaximumTemperatures(const std::string& path, int nodeCount, int elementCount,
                              const model::Array2<double>& maxima);
// The same file's text.
std::string MaximumTemperaturesText(int nodeCount, int elementCount, const model::Array2<double>& maxima);
// Reads nodes 1..n of the maxima file back into maxima(node, 1..2).
void ReadMaximumTemperatures(const std::string& path, int n, model::Array2<double>& maxima);
void ReadMaximumTemperatures(platform::TextReader& in, int n, model::Array2<double>& maxima);

}  // namespace heat
