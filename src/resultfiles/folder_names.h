#pragma once
// The facts of a project folder's names that the commit and the recovery both read: where a
// path's folder is, what stands under a name and whose it is, the files this program holds
// while it writes them, the keep names a process made, whether a keep name's bytes are
// anywhere else, the hand-over of a keep name to the user, and the twins of a name that
// differ from it only in case. Nothing here decides what becomes of a set: settling.h does.
#include <sys/stat.h>
#include <sys/types.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "resultfiles/journal_text.h"

namespace resultfiles {

// A folder's name for the file calls: "." for the current one.
std::string FolderName(const std::string& folder);
// The folder of a path (of a file, or of a project's base path): "." where it names none.
std::string FolderOf(const std::string& path);
// What stands under a name (a link not followed); none when nothing does.
std::optional<struct stat> Lstat(const std::string& path);
// A plain file of this user's: the only kind of file a journal's temporary may be taken for,
// or a cleaning may remove.
bool OwnRegular(const std::optional<struct stat>& st);
// A keep name of this user's: a plain file, or the link that stood in a target's place.
bool OwnKeepKind(const std::optional<struct stat>& st);

// The identity of a file's status, of an open file, or of a name (not followed when it is a
// link).
FileId IdOfStat(const struct stat& st);
FileId FileIdOf(int fd);
std::optional<FileId> FileIdAt(const std::string& path);

// A fresh serial number for the names of the program's own files, unique in this process.
unsigned long NextSerial();
// Makes a new file of this program's own (a temporary file or a journal) under the name
// "<prefix><pid>-<n><suffix>" in folder, with an exclusive lock that the kernel drops when
// the descriptor is closed or the process dies: a cleaner never removes a file that is
// held. The file is made with mode (private by default) whatever the umask. Returns the
// descriptor (opened for writing) and sets path; -1 with errno on failure, and then no file
// of its making is left.
int CreateHeldFile(const std::string& folder, const std::string& prefix, const std::string& suffix, std::string& path,
                   mode_t mode = 0600);

// The keep names that the process "<pid>-" (OwnerOfOwnFile) made and that stand in folder,
// sorted. Every reading of a process's keep names is this one scan.
std::vector<std::string> KeepNamesOfProcess(const std::string& folder, const std::string& owner);

// Whether a keep name's bytes stay when it goes: its file has a name that is no keep name (a
// link count beyond the folder's keep names of it), or the file it was holds the same bytes.
bool BytesUnderAnotherName(const std::string& folder, const std::string& keepName, const struct stat& st);
// The suffixes of a keep name handed to the user: earlier contents, and bytes the user wrote
// under a keep name.
inline constexpr const char* kHandedOverSuffix = ".earlier";
inline constexpr const char* kUsersKeepSuffix = ".kept";
// The name "<target><suffix>", "<target><suffix>2" … a keep name is handed over under: the
// n-th (1 for the first).
std::string HandOverName(const std::string& target, const char* suffix, int n);
// Hands a keep name whose journal cannot take it any more to the user: it takes the first free
// HandOverName beside its file, never replacing anything. Returns the new name, or none when
// it could not be given.
std::optional<std::string> HandOverKeep(const std::string& folder, const std::string& keepName,
                                        const std::string& target, const char* suffix);
// Gives a file a new name in its folder without replacing anything there; false when it
// could not (the old name then stays).
bool RenameWithoutReplacing(const std::string& from, const std::string& to);

// The entries of path's folder whose names equal path's up to letter case (path itself too).
std::vector<std::filesystem::path> CaseTwinsOf(const std::filesystem::path& path);
// Removes, in path's folder, the entries whose names differ from path's only in letter case
// and that are this user's own (folders aside): a later write replaces the earlier file
// whatever the case of its name, but another user's file is never taken away.
void RemoveOwnCaseTwins(const std::string& path);
// Removes the file under the name as given (not a folder) and this user's own other-case
// twins of it; another user's twin stays. No failure if absent.
void RemoveFile(const std::string& path);
// Raises 70 (kForeignTwinText) naming, with their owners, every twin of the paths that is
// another user's: the writes would remove them, and only this user's own twins are removed.
// Told all at once, so that the user moves them all before the next try.
void RefuseForeignTwins(const std::vector<std::string>& paths);
// Files named as the folder has them (names compared without regard to case), else as names
// gives them (the run's own), else as they stand: a journal that cannot be read gives its
// names in lower case, and a box names no file that is not so.
std::vector<std::string> NamesAsTheFolderHasThem(const std::string& folder, const std::vector<std::string>& files,
                                                 const std::vector<std::string>& names = {});
// "（所有者：<name>）": the owner of a file or a journal, as the boxes name it.
std::string OwnerText(uid_t uid);

}  // namespace resultfiles
