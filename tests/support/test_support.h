#pragma once
// Helpers shared by the tests.
#include <filesystem>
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

// Raw bytes of a file (no conversion).
std::string ReadBytes(const std::string& path);
void WriteBytes(const std::string& path, const std::string& bytes);
// The lines of a file's bytes, each without its CR LF; a last line without one is marked
// "<no CRLF>", so that a missing line end shows in a comparison.
std::vector<std::string> CrlfLines(const std::string& bytes);
// A fixture folder under tests/fixtures.
std::string Fixture(const std::string& relative);

}  // namespace testsupport
