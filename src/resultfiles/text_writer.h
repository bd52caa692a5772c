#pragma once
// Writing a project's text files whole: CP932 on disk, UTF-8 in memory, CRLF line ends.
//
// TextWriter collects the text into a temporary file in the same folder and, on Close(),
// puts it on the disk and renames it over the target, so that neither a failure nor a power
// cut leaves half a file. A read-only target is not replaced (failure 70); a replaced file
// keeps its permissions. A writer removes any other-case twin of its target that is this
// user's own. FileSet writes several files that belong together and hands their finished
// temporary files to the commit of a set (commit.h), which puts them all in place or none.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "resultfiles/digest.h"

namespace resultfiles {

class FileSet;

class TextWriter {
 public:
  // The text goes to a temporary file in the target's folder as it grows; Close() renames
  // it over the target. Until then the old file stays as it was. The temporary file is made
  // at the first flush or at Close(), which then raise Close()'s failures 70, 75 and 76.
  // Every failure is a FileError naming the target. A writer that has met one is done
  // with: its temporary file is gone, it never renames, and every later call that writes
  // raises that same failure again.
  explicit TextWriter(std::string path);
  ~TextWriter();  // an uncommitted writer removes its temporary file: the old file stays
  TextWriter(const TextWriter&) = delete;
  TextWriter& operator=(const TextWriter&) = delete;

  // Appends text to the current line.
  TextWriter& Put(std::string_view text);
  // Appends text and ends the line with CRLF.
  TextWriter& PutLine(std::string_view text = {});
  // Plain printing: items printed one after another in print zones of 14 columns.
  // Zone() advances to the start of the next zone (as a comma in a print list does).
  TextWriter& Zone();
  // The current line's column (0-based), counted in CP932 bytes.
  int Column() const;
  // Direct access for writers that append fields in bulk. Such writers call MaybeFlush()
  // now and then (after a record) so that a large file does not pile up in memory.
  std::string& Buffer() {
    convert_ = true;
    return buffer_;
  }
  // The same for text the program formats itself from numbers, which is ASCII (and must
  // be: it is written as it stands). A writer that takes its text only from here skips the
  // search for characters to convert to CP932; text given to Put(), PutLine() or Buffer()
  // is converted as usual, and once there is any, the whole file is.
  std::string& AsciiBuffer() { return buffer_; }
  // The same for text already in CP932, written as it stands: a writer whose few texts
  // beyond ASCII are fixed headings converts them once instead of having every byte of a
  // large file searched. A file takes its text either from here or converted, never both.
  std::string& Cp932Buffer() {
    cp932_ = true;
    return buffer_;
  }
  // Passes the complete lines collected so far to the temporary file once they are many,
  // and starts them on their way to the disk.
  void MaybeFlush() {
    if (failure_ != 0 || buffer_.size() >= kFlushBytes) FlushLines();
  }

  // Finishes the file (CP932), flushes it to the disk and puts it in place atomically:
  // Finish() then Commit(). Raises 70 when the target (or its twin in another case) is
  // read-only or the folder may not be written, 76 when the folder does not exist, 75 when
  // the file cannot be made there for another reason (a name too long, a folder in the
  // target's place) and 57 on a write error; in each case the old file is left as it was.
  void Close();
  // The first half of Close(): the whole text is in the temporary file and on the disk,
  // and the target is known to be replaceable. The file is not yet in place.
  void Finish();
  // The second half: the finished file takes the target's name (other-case twins go).
  void Commit();
  // Drops the file: the temporary file goes, the target stays as it was.
  void Discard();

  const std::string& path() const { return path_; }
  // The finished temporary file, for a set that puts its members in place together.
  const std::string& temporaryPath() const { return tempPath_; }
  bool failed() const { return failure_ != 0; }

 private:
  friend class FileSet;
  static constexpr std::size_t kFlushBytes = 1 << 20;
  void Open();
  void Release();  // closes the temporary file's descriptor, and with it the file's lock
  void FlushLines();
  void WriteOut(std::string_view text);
  void WriteBytes(std::string_view bytes);
  [[noreturn]] void Fail(int number, const std::string& path = {}, const std::string& description = {});
  void ThrowIfFailed() const;
  std::string path_;
  std::string tempPath_;
  std::string buffer_;
  int fd_ = -1;
  int finalMode_ = 0644;  // the mode the file takes when it is put in place (set by Finish())
  DigestState digest_;    // of the bytes written to the temporary file, for the set's journal
  bool finished_ = false;
  bool committed_ = false;
  bool convert_ = false;                   // text that may need converting has been appended
  int failure_ = 0;                        // the first failure met; the writer is done with
  std::string failurePath_, failureText_;  // the file it names (the target, or its twin) and what it says
  bool cp932_ = false;                     // text already converted has been appended
};

// Files written by one action that belong together (a run's results, a deck, a pair):
// each is written to its own temporary file, and Commit() puts them all in place, or none.
// A set that is not committed (a failure, an early end) replaces nothing.
class FileSet {
 public:
  FileSet() = default;
  ~FileSet();  // an uncommitted set removes its temporary files: the earlier files stay
  FileSet(const FileSet&) = delete;
  FileSet& operator=(const FileSet&) = delete;

  // A member written to path; the writer lives as long as the set. Its Close() must not be
  // called: Commit() finishes it.
  TextWriter& Add(std::string path);
  // A member whose whole text is already made (UTF-8, CRLF line ends).
  void AddText(std::string path, std::string_view utf8WithCrlf);
  // A file that must not stand beside the set once it is committed (an earlier action's
  // file that this one has no part for); it goes with the commit.
  void Remove(std::string path);

  // Finishes every member, records the commit in a journal of its folder, then puts each
  // member in place and removes the files marked for removal. A commit cut short by a kill
  // is completed or undone when the folder is next used (RecoverFolder).
  // A failure before anything is replaced raises that FileError, and so does one after, once
  // every earlier file is back (the temporary files go). When the undoing cannot be made sure
  // of on the disk, nothing is put back: CommitError (Pending), and the next use of the folder
  // completes the set. When an earlier file cannot be put back, CommitError (Mixed) names it:
  // its second name and the journal stay for the folder's recovery. When everything is in
  // place but could not be made durable, CommitError (InPlace) is raised and the set counts
  // as committed. A set whose files an unsettled earlier commit names is refused with
  // CommitError (Unsettled) before anything is written.
  void Commit();
  // Drops every member: the earlier files stay as they were.
  void Discard();
  bool committed() const { return committed_; }
  // Whether a member has met a write failure.
  bool failed() const;

 private:
  std::vector<std::unique_ptr<TextWriter>> members_;
  std::vector<std::string> removed_;
  bool committed_ = false;
};

// Writes a whole text file at once (UTF-8 in, CP932 CRLF out, atomically).
void WriteTextFile(const std::string& path, std::string_view utf8WithCrlf);
}  // namespace resultfiles
