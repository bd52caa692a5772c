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

[[noreturn]] void Raise(int number, const std::string& description = {});

}  // namespace platform
