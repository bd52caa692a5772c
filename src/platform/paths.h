#pragma once
// Where the program's own data files live, and the fixed paths of the platform.
#include <sys/types.h>

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// The folder of the running executable, where rnrm.dat and set.dat are copied.
std::string ExecutableFolder();
// Tests point the program at a folder of their own.
void SetExecutableFolder(const std::string& folder);

// Joins a folder and a file name with the platform's separator.
std::string JoinPath(const std::string& folder, const std::string& name);

// The user's own folder for what the program keeps outside a project: "vardelo2" in
// $XDG_RUNTIME_DIR when that is an absolute folder of this user's with mode 0700, else in
// $XDG_STATE_HOME when that is absolute, else in ~/.local/state. Never a folder that other
// users share, where one of them could put a file in the program's way. Makes nothing.
std::string UserStateFolder();

// The file through which the surface program learns the project folder: "path.dat" in
// UserStateFolder().
std::string SurfacePathFile();

// How a folder on the way to the user's own file is taken, from its owner and mode alone.
enum class FolderTrust {
  Refused,  // another user's, or open to others: someone else could put a folder in its place
  Passed,   // closed to others: the folders above it are looked at too
  Trusted,  // root's (to another user) and closed to others: what lies above it is the
            // system's, not looked at
};
// `usersOwn`: the folder holds the user's own files (the file's folder, the state folder), so
// that no write bit for others will do, the sticky bit or not.
FolderTrust JudgeFolder(uid_t owner, mode_t mode, uid_t self, bool usersOwn);

// The way to a folder as it was walked from "/", one name at a time, every link read and
// followed where it leads (links that links point to as well).
struct WayFolder {
  std::string path;  // where it really lies
  uid_t owner;
  mode_t mode;
};
struct WayLink {
  std::string path;  // where it really lies
  uid_t owner;
  std::vector<WayFolder> holders;  // the folders it lies in, from "/" down to its own
};
struct FolderWay {
  std::vector<WayLink> links;      // in the order they were read
  std::vector<WayFolder> folders;  // where the folder lies, from "/" down to the deepest there
  std::size_t missing = 0;         // folders still to be made below the deepest there
};
// The path of the first link or folder on the way that another user could turn elsewhere, or
// where they could put a folder or file of their own; empty when there is none. A link must be
// the user's or root's, and the folders holding it must pass JudgeFolder from its own up to
// one that root holds alone. The folders the folder lies in must pass it the same way, from
// the deepest up; the folder itself (a missing one counts) and, when `stateFolder`, the one
// holding it as the user's own.
std::string RefusedOnWay(const FolderWay& way, uid_t self, bool stateFolder);

// Tests only: called just before a missing folder on the way is made, with its path, so that
// a test can put something in its place first, as another user could.
void SetFolderMakeHook(std::function<void(const std::string& folder)> hook);

// Writes a small text file (UTF-8 in, CP932 out) for this user alone: owned by the process,
// mode 0600 whatever a replaced file had, put in place by a rename so that the file is whole
// or the earlier one stays. Its folder is made (0700) when missing. Refused (70), naming the
// folder or link: one that RefusedOnWay names, the file's own folder being the user's; the state
// folder counts as the user's own when the file lies in UserStateFolder(). Nothing is made in a
// refused tree. A folder made on the way must be, once made, a folder of the user's (not a
// link, nor a folder that another user made first); it is then given mode 0700. The folder is
// walked by descriptors, so that the file goes where the folders were judged.
// Refused too, naming the file: a file of the user's own that is read-only; a file of another
// owner is replaced. Other failures are FileErrors naming path.
void WritePrivateTextFile(const std::string& path, std::string_view utf8WithCrlf);

}  // namespace platform
