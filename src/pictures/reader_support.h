#pragma once
// What the picture window's readers share: counts checked against the capacities before
// anything is allocated, failures that say which file is bad, where and what, and the end
// of a set that a run stopped part-way has kept.
#include <initializer_list>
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

// True when nothing but blanks and line ends is left in the file.
bool NoValueLeft(platform::StreamReader& in);

// Runs `read`, which reads the first value of a step's record from one file. False when
// that file has ended just before it and so has every file of `companions`, the files
// written in step with it: a run stopped part-way keeps whole steps only, in every file of
// its set. Any other failure, the end met in one file of a set alone, or met inside a
// record (by the later reads), is raised as it came.
template <class F>
bool ReadRecordStart(std::initializer_list<platform::StreamReader*> companions, F&& read) {
  try {
    read();
    return true;
  } catch (const platform::PlatformError& e) {
    if (e.number() != platform::kErrPastEndOfFile) throw;
    for (platform::StreamReader* other : companions)
      if (!NoValueLeft(*other)) throw;
    return false;
  }
}

}  // namespace pictures::detail
