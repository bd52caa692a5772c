#pragma once
// Failures carry the run-time error numbers that the handlers test by number.
#include <stdexcept>
#include <string>

namespace platform {

enum ErrorNumber : int {
  kErrOverflow = 6,
  kErrOutOfMemory = 7,
  kErrSubscript = 9,  // index out of range
  kErrDivisionByZero = 11,
  kErrTypeMismatch = 13,
  kErrFileNotFound = 53,
  kErrFileAlreadyOpen = 55,
  kErrPastEndOfFile = 62,
  kErrPermissionDenied = 70,
  kErrPathFileAccess = 75,
  kErrPathNotFound = 76,
  kErrDeviceIO = 57,
  kErrDiskFull = 61,  // no room left on the disk, or in the user's quota
  kErrInvalidCall = 5,
  kErrFileDialogCancelled = 32755,
};

// The description the platform gives to an error number, in Japanese as a Japanese desktop
// shows it; empty when it has none.
std::string ErrorDescription(int number);

// The text of the error-number box: "Error Number =  " (two blanks), the number, a carriage
// return and the description (the platform's own when the given one is empty).
std::string ErrorNumberText(int number, const std::string& description = {});

class PlatformError : public std::runtime_error {
 public:
  explicit PlatformError(int number, const std::string& description = {});
  int number() const noexcept { return number_; }
  const std::string& description() const noexcept { return description_; }

 private:
  int number_;
  std::string description_;
};

// A failure met on one file: the file is named in the boxes that report it.
class FileError : public PlatformError {
 public:
  FileError(int number, std::string path, const std::string& description = {});
  const std::string& path() const noexcept { return path_; }

 private:
  std::string path_;
};

[[noreturn]] void Raise(int number, const std::string& description = {});
[[noreturn]] void RaiseOnFile(int number, const std::string& path, const std::string& description = {});

// Called while a failure is being handled (inside a catch block): whether it is a failure
// of the computation itself, a platform failure that names no file (an overflow, an index
// out of range), rather than one of a file or of memory.
bool HandlingComputationFailure();

// The line that names a failure's file in a box ("ファイル：<path>"); empty when the failure
// concerns no one file.
std::string FileLineOf(const std::exception& failure);

// The error-number box's text for a failure: its number and description, then, for a
// failure met on one file, the line that names the file.
std::string ErrorNumberText(const PlatformError& failure);

// The failure the platform reports for a file system error (errno) met while creating or
// replacing a file: 70 (permission denied) for a folder or file that may not be written,
// 76 (path not found) for a missing folder, 61 (disk full) for a disk or quota without room,
// 57 (device I/O error) for a failing disk, 75 (path/file access error) for anything else,
// such as a name that is too long.
int FileFailureOf(int error);
// The failure of a write or sync of a file's data (errno): 61 for a full disk or quota, else 57.
int WriteFailureOf(int error);

}  // namespace platform
