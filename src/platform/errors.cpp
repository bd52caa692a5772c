#include "platform/errors.h"

#include <cerrno>

namespace platform {
namespace {

struct Described {
  int number;
  const char* text;
};

// The run-time's own texts on a Japanese desktop.
constexpr Described kDescriptions[] = {
    {kErrInvalidCall, "プロシージャの呼び出し、または引数が不正です。"},
    {kErrOverflow, "オーバーフローしました。"},
    {kErrOutOfMemory, "メモリが不足しています。"},
    {kErrSubscript, "インデックスが有効範囲にありません。"},
    {kErrDivisionByZero, "0 で除算しました。"},
    {kErrTypeMismatch, "型が一致しません。"},
    {kErrFileNotFound, "ファイルが見つかりません。"},
    {kErrFileAlreadyOpen, "ファイルは既に開かれています。"},
    {kErrDeviceIO, "デバイス I/O エラーです。"},
    {kErrDiskFull, "ディスクの空き容量が不足しています。"},
    {kErrPastEndOfFile, "ファイルにこれ以上データがありません。"},
    {kErrPermissionDenied, "書き込みできません。"},
    {kErrPathFileAccess, "パス名が無効です。"},
    {kErrPathNotFound, "パスが見つかりません。"},
    {kErrFileDialogCancelled, "[キャンセル] が選択されました。"},
};

// What the run-time says of a number it has no text for.
constexpr const char* kUndescribed = "アプリケーション定義またはオブジェクト定義のエラーです。";

std::string DescribeOrDefault(int number, const std::string& description) {
  if (!description.empty()) return description;
  std::string d = ErrorDescription(number);
  return d.empty() ? kUndescribed : d;
}

}  // namespace

std::string ErrorDescription(int number) {
  for (const Described& d : kDescriptions)
    if (d.number == number) return d.text;
  return {};
}

PlatformError::PlatformError(int number, const std::string& description)
    : std::runtime_error(DescribeOrDefault(number, description)),
      number_(number),
      description_(DescribeOrDefault(number, description)) {}

std::string ErrorNumberText(int number, const std::string& description) {
  return "Error Number =  " + std::to_string(number) + "\r" +
         (description.empty() ? ErrorDescription(number) : description);
}

FileError::FileError(int number, std::string path, const std::string& description)
    : PlatformError(number, description), path_(std::move(path)) {}

void Raise(int number, const std::string& description) { throw PlatformError(number, description); }

void RaiseOnFile(int number, const std::string& path, const std::string& description) {
  throw FileError(number, path, description);
}

bool HandlingComputationFailure() {
  try {
    throw;
  } catch (const FileError&) {
    return false;
  } catch (const PlatformError& e) {
    return e.number() != kErrOutOfMemory;
  } catch (...) {
    return false;
  }
}

std::string FileLineOf(const std::exception& failure) {
  const auto* file = dynamic_cast<const FileError*>(&failure);
  return file && !file->path().empty() ? "ファイル：" + file->path() : std::string();
}

std::string ErrorNumberText(const PlatformError& failure) {
  std::string text = ErrorNumberText(failure.number(), failure.description());
  const std::string file = FileLineOf(failure);
  if (!file.empty()) text += "\r" + file;
  return text;
}

int FileFailureOf(int error) {
  switch (error) {
    case EACCES:
    case EPERM:
    case EROFS: return kErrPermissionDenied;
    case ENOENT:
    case ENOTDIR: return kErrPathNotFound;
    case ENOSPC:
    case EDQUOT: return kErrDiskFull;
    case EIO:
    case EFBIG: return kErrDeviceIO;
    default: return kErrPathFileAccess;
  }
}

int WriteFailureOf(int error) { return error == ENOSPC || error == EDQUOT ? kErrDiskFull : kErrDeviceIO; }

}  // namespace platform
