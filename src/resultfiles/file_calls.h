#pragma once
// The file-system calls by which a set's commit and a folder's recovery change a project
// folder, and the small file helpers they share: the folder's sync, the locks that hold a
// file and their probe.
//
// Every rename, link, unlink, fsync and change of mode of a commit or a recovery, and every
// write of a journal, goes through here, so that a test can fail any one of them (or end the process
// there) and see what the folder holds afterwards.
#include <sys/types.h>

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace resultfiles {

enum class FileCall {
  Rename,
  Link,
  Unlink,
  Fsync,           // of a file or of a folder
  JournalWrite,    // the journal's text
  MarkWrite,       // the mark that turns a commit to its undoing
  Chmod,           // the mode of a file this program makes or puts in place
  JournalRead,     // the opening of a journal found in a folder, to read it
  LockOpen,        // the opening (or making) of a project's lock file
  JournalRename,   // a journal, written whole, put under its journal's name
  HeldCreate,      // the making of a file of the program's own (a temporary file, a journal)
  TemporaryWrite,  // a write of a new file's bytes under its temporary name
  TemporarySync,   // the fsync of a new file under its temporary name
  DigestRead,      // the reading of a file's bytes for its digest
  TwinRemoval,     // the removal of this user's other-case twin of a file written
  CleanupRemoval,  // the removal of a file of the program's own that nothing needs
};

// Asked before each such call: 0 lets it be made, an errno fails it with that errno without
// making it. Tests only; none is set in the program.
using FileCallHook = std::function<int(FileCall)>;
void SetFileCallHook(FileCallHook hook);

namespace calls {
int Rename(const char* from, const char* to);
int Link(const char* from, const char* to);
int Unlink(const char* path, FileCall kind = FileCall::Unlink);
int Fsync(int fd, FileCall kind = FileCall::Fsync);
// Opens (making it) a file of the program's own: open(2) as it stands.
int OpenHeld(const char* path, int flags, mode_t mode);
// Asks the hook whether a call of kind may be made: 0, or the errno to fail it with (set).
int Ask(FileCall kind);
int Fchmod(int fd, mode_t mode);
// Opens a journal for reading, without following a link or waiting on what is not a file.
int OpenJournal(const char* path);
// Puts a journal written whole under its journal's name.
int RenameJournal(const char* from, const char* to);
// Opens (or makes) a project's lock file: open(2) as it stands.
int OpenLock(const char* path, int flags, mode_t mode = 0);
// Writes all of bytes at offset (appending at the end when offset < 0), going on after short
// writes and signals; false with errno set when the disk refuses.
bool Write(int fd, std::string_view bytes, FileCall kind, off_t offset = -1);
}  // namespace calls

// Makes the entries of a folder durable (renames, new and removed names). True when done,
// or when the folder cannot be opened or the file system has no such sync.
bool SyncFolder(const std::string& folder);
// An exclusive lock on an open file (open for writing) that the kernel drops with the last
// descriptor of it, whatever process or thread holds it: an open-file-description lock, or
// flock where the file system has none. False with errno set when it is not taken.
bool TryLockFile(int fd);
// Whether another process (or another descriptor of this one) holds a lock on an open file
// that would keep this one from taking it: the one probe of a writer's lock, a recovery's and
// a run's mark. start and length give the bytes asked about (length 0: to the end). None
// where the file system cannot tell.
std::optional<bool> LockedByAnother(int fd, off_t start = 0, off_t length = 0);
// Whether some process holds an open file (its writer's lock, or a recovery's), told without
// taking it: a file open for reading only can be asked. Where the probe cannot tell, the
// file's flock is tried.
bool HeldByAnother(int fd);
// Whether path still names the open file (nobody removed or replaced it meanwhile). Leaves
// errno as it was.
bool StillNamed(int fd, const std::string& path);
// Whether a failed change of mode (errno) is the file system refusing modes at all (some
// network and FUSE mounts): the file keeps the mode it was made with.
bool ModeRefused(int error);
// The name of a user, for the boxes that name a file's owner (the number where it has none).
std::string UserNameOf(uid_t uid);

}  // namespace resultfiles
