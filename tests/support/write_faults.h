#pragma once
// A full disk on demand: while a WriteFault lives, the test program's writes to files in one
// folder fail as a full disk fails them. Every write(2) of the test program passes through
// the wrapper in write_faults.cpp, so the program under test needs no hook of its own.
#include <cstddef>
#include <string>

namespace testsupport {

class WriteFault {
 public:
  // The fileNumber-th distinct file written in folder (1-based, in the order of their first
  // writes) takes bytesAllowed bytes, then its writes fail with ENOSPC; other files are
  // written as usual.
  WriteFault(std::string folder, int fileNumber, std::size_t bytesAllowed = 0);
  ~WriteFault();
  WriteFault(const WriteFault&) = delete;
  WriteFault& operator=(const WriteFault&) = delete;
  // How many writes were refused.
  int refused() const;
};

}  // namespace testsupport
