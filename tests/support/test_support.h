#pragma once
// Helpers shared by the tests.
#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace testsupport {

// A fresh folder under the system temp folder, removed with the object.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::filesystem::path& path() const { return path_; }
  std::string file(const std::string& name) const { return (path_ / name).string(); }

 private:
  std::filesystem::path path_;
};

// An environment variable set (or, given nothing, unset) while the object lives; it is
// put back as it was at the end.
class ScopedEnv {
 public:
  ScopedEnv(std::string name, const std::optional<std::string>& value);
  ~ScopedEnv();
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;
  void Set(const std::optional<std::string>& value) const;

 private:
  std::string name_;
  std::optional<std::string> earlier_;
};

// Runs steps on a thread of their own and waits for them up to the deadline. Steps still
// running then are let go by release (which must make them return) and waited for, so that
// a test of something that would block forever fails instead of hanging. False when the
// steps did not return in time; a failure they raise reaches the caller.
bool ReturnsInTime(const std::function<void()>& steps, const std::function<void()>& release,
                   std::chrono::milliseconds deadline = std::chrono::seconds(10));
// A FIFO at path; ReleaseFifo lets a reader that waits on it go (it then reads nothing).
void MakeFifo(const std::string& path);
void ReleaseFifo(const std::string& path);
// The id of a process that has ended: it names no live process now.
int DeadProcessId();

// Raw bytes of a file (no conversion).
std::string ReadBytes(const std::string& path);
void WriteBytes(const std::string& path, const std::string& bytes);
// The lines of a file's bytes, each without its CR LF; a last line without one is marked
// "<no CRLF>", so that a missing line end shows in a comparison.
std::vector<std::string> CrlfLines(const std::string& bytes);
// A fixture folder under tests/fixtures.
std::string Fixture(const std::string& relative);
// text with every from replaced by to (an expected text's stand-ins for paths known only at run time).
inline std::string Replaced(std::string text, const std::string& from, const std::string& to) {
  for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
  return text;
}

}  // namespace testsupport
