#pragma once
// What the picture window's readers share: counts checked against the capacities before
// anything is allocated, and failures that say which file is bad, where and what.
#include <string>

#include "platform/errors.h"
#include "platform/stream_reader.h"

namespace pictures::detail {

// Raises failure 9 when a count read from a file lies outside low..high:
// "<name> <value> は <low>～<high> の範囲にありません。"
void CheckCount(long long value, long long low, long high, const char* name);

// Adds the file, the line and the part being read to a failure's description (a missing
// file, 53, is passed on as it is: its box is the platform's own).
[[noreturn]] void RaiseInFile(const platform::PlatformError& error, const platform::StreamReader& in, const char* part);

// Runs the reading steps of one file; `part` names what they are reading at each moment.
template <class F>
void ReadInFile(platform::StreamReader& in, const char* const& part, F&& steps) {
  try {
    steps();
  } catch (const platform::PlatformError& e) {
    RaiseInFile(e, in, part);
  }
}

}  // namespace pictures::detail
