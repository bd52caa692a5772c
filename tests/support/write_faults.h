#pragma once
// A full disk on demand: while a WriteFault lives, the test program's writes to files in one
// folder fail as a full disk fails them. Every write(2) of the test program passes through
// the wrapper in write_faults.cpp, so the program under test needs no hook of its own.
#include <cstddef>
#include <string>
#include <vector>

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

// A failing, or killing, file-system call on demand. While a CallFault lives, the chosen
// calls of the test program that touch one folder (by the count of such calls, 1-based)
// fail with the given errno, or, with errno 0, kill the process (SIGKILL) before they are
// made: a power cut or a kill at that point of a commit.
enum class FaultCall {
  Rename,      // rename(2): the target in the folder
  Link,        // link(2): the new name in the folder
  FolderSync,  // fsync(2) of the folder itself
};
class CallFault {
 public:
  CallFault(FaultCall call, std::string folder, std::vector<int> calls, int error);
  ~CallFault();
  CallFault(const CallFault&) = delete;
  CallFault& operator=(const CallFault&) = delete;
  // How many such calls were seen so far.
  int seen() const;
};

// Every fsync of the test program is shown to the observer first, while one is set; a
// non-zero answer fails the call with that errno.
using FsyncObserver = int (*)(int fd);
void SetFsyncObserver(FsyncObserver observer);

// The id of a process that has ended: it names no live process now.
int DeadProcessId();

}  // namespace testsupport
