#pragma once
// The failure of a set's commit once it had begun to replace files, or its refusal over a set
// that is not settled: what the boxes that report it need to say where the files stand.
#include <string>
#include <utility>
#include <vector>

#include "platform/errors.h"

namespace resultfiles {

// A set's commit that failed after it had begun to replace the earlier files, or that was
// refused because an earlier commit of the same files is not settled.
class CommitError : public platform::FileError {
 public:
  enum class State {
    InPlace,    // every member is in place; only making that durable failed (folder())
    Mixed,      // an earlier file could not be put back: it stays under a second name (kept())
    Pending,    // a member failed and the undoing could not be made sure of on the disk:
                // nothing was put back, and the next use of the folder completes the set
                // (files())
    Unsettled,  // refused, nothing changed: an earlier commit of these files, whose journal
                // is still in folder(), is not settled (files())
    Undoing,    // a member failed, and the earlier files could not be put back then (a step
                // of the undoing failed, or a new file is lost and the undo could not be
                // marked): the journal stays, and the next use of the folder undoes (files())
  };
  CommitError(State state, int number, std::string path, std::vector<std::string> lines, std::string folder = {},
              const std::string& description = {})
      : FileError(number, std::move(path), description),
        state_(state),
        lines_(std::move(lines)),
        folder_(std::move(folder)) {}
  State state() const noexcept { return state_; }
  // Mixed: "<file> ← <second name>" of each earlier file that could not be put back.
  const std::vector<std::string>& kept() const noexcept { return lines_; }
  // Pending, Unsettled, Undoing: the names of the set's files.
  const std::vector<std::string>& files() const noexcept { return lines_; }
  // The folder of the set.
  const std::string& folder() const noexcept { return folder_; }

 private:
  State state_;
  std::vector<std::string> lines_;
  std::string folder_;
};

}  // namespace resultfiles
