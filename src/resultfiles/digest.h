#pragma once
// What a file holds, in 128 bits: the digest a set's journal records of every file it names,
// so that a file whose identity no longer tells what it is (a copy, a touch, a disk that
// numbers its files anew) is told by its bytes, never by its size alone. XXH3-128: fast
// enough to be taken of every new file as it is written and of every earlier file a commit
// replaces.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace resultfiles {

struct Digest {
  std::uint64_t high = 0;
  std::uint64_t low = 0;
  friend bool operator==(const Digest&, const Digest&) = default;
};

// The digest of bytes taken in pieces, as a file is written.
class DigestState {
 public:
  DigestState();
  ~DigestState();
  DigestState(const DigestState&) = delete;
  DigestState& operator=(const DigestState&) = delete;
  void Reset();
  void Update(std::string_view bytes);
  Digest Final() const;

 private:
  struct State;
  std::unique_ptr<State> state_;
};

Digest DigestOf(std::string_view bytes);

// The digest of what a name holds, without following a link or waiting on anything that is
// not a plain file: a plain file's bytes, a link's text. None for anything else, or when it
// cannot be read.
std::optional<Digest> DigestAt(const std::string& path);
// The same of an open plain file, read from its start.
std::optional<Digest> DigestOfOpenFile(int fd);

// 32 hex digits, and back.
std::string DigestText(const Digest& digest);
std::optional<Digest> ParseDigest(std::string_view text);

}  // namespace resultfiles
