#pragma once
// Where the program's own data files live, and the fixed paths of the platform.
#include <string>
#include <string_view>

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

// Writes a small text file (UTF-8 in, CP932 out) for this user alone: owned by the process,
// mode 0600 whatever a replaced file had, put in place by a rename so that the file is whole
// or the earlier one stays. Its folder is made (0700) when missing; a folder that is not the
// user's own or that others may write in is refused (70), and so is a file of the user's own
// that is read-only; a file of another owner is replaced. Failures are FileErrors naming path.
void WritePrivateTextFile(const std::string& path, std::string_view utf8WithCrlf);

}  // namespace platform
