#include "pictures/reader_support.h"

namespace pictures::detail {

void CheckCount(long long value, long long low, long high, const char* name) {
  if (value >= low && value <= high) return;
  platform::Raise(platform::kErrSubscript, std::string(name) + " " + std::to_string(value) + " は " +
                                               std::to_string(low) + "～" + std::to_string(high) +
                                               " の範囲にありません。");
}

void RaiseInFile(const platform::PlatformError& error, const platform::StreamReader& in, const char* part) {
  if (error.number() == platform::kErrFileNotFound) throw error;
  std::string where = in.path() + "（" + std::to_string(in.Line()) + " 行目";
  if (part && *part) where += "、" + std::string(part);
  where += "）";
  platform::Raise(error.number(), error.description() + "\r" + where);
}

bool NoValueLeft(platform::StreamReader& in) {
  if (in.Eof()) return true;
  try {
    (void)in.ReadDouble();
  } catch (const platform::PlatformError& e) {
    return e.number() == platform::kErrPastEndOfFile;
  }
  return false;
}

}  // namespace pictures::detail
