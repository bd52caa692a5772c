#include "resultfiles/digest.h"

#include "resultfiles/file_calls.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <vector>

// The library's functions compiled into this file alone: nothing to link, on any target.
#define XXH_INLINE_ALL
#include <xxhash.h>

namespace resultfiles {

struct DigestState::State {
  XXH3_state_t xxh;
};

DigestState::DigestState() : state_(std::make_unique<State>()) { Reset(); }
DigestState::~DigestState() = default;

void DigestState::Reset() { (void)XXH3_128bits_reset(&state_->xxh); }

void DigestState::Update(std::string_view bytes) {
  (void)XXH3_128bits_update(&state_->xxh, bytes.data(), bytes.size());
}

Digest DigestState::Final() const {
  const XXH128_hash_t h = XXH3_128bits_digest(&state_->xxh);
  return {h.high64, h.low64};
}

Digest DigestOf(std::string_view bytes) {
  const XXH128_hash_t h = XXH3_128bits(bytes.data(), bytes.size());
  return {h.high64, h.low64};
}

std::optional<Digest> DigestOfOpenFile(int fd) {
  if (calls::Ask(FileCall::DigestRead) != 0) return std::nullopt;
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
  DigestState state;
  static constexpr std::size_t kChunk = 1 << 18;
  std::vector<char> buffer(kChunk);
  for (off_t offset = 0;;) {
    const ssize_t n = ::pread(fd, buffer.data(), kChunk, offset);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return std::nullopt;
    if (n == 0) break;
    state.Update(std::string_view(buffer.data(), static_cast<std::size_t>(n)));
    offset += n;
  }
  return state.Final();
}

std::optional<Digest> DigestAt(const std::string& path) {
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0) return std::nullopt;
  if (S_ISLNK(st.st_mode)) {
    std::vector<char> text(static_cast<std::size_t>(st.st_size > 0 ? st.st_size : 0) + 256);
    const ssize_t n = ::readlink(path.c_str(), text.data(), text.size());
    if (n < 0 || static_cast<std::size_t>(n) >= text.size()) return std::nullopt;
    return DigestOf(std::string_view(text.data(), static_cast<std::size_t>(n)));
  }
  if (!S_ISREG(st.st_mode)) return std::nullopt;
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
  if (fd < 0) return std::nullopt;
  const std::optional<Digest> digest = DigestOfOpenFile(fd);
  ::close(fd);
  return digest;
}

std::string DigestText(const Digest& digest) {
  char text[33];
  std::snprintf(text, sizeof text, "%016llx%016llx", static_cast<unsigned long long>(digest.high),
                static_cast<unsigned long long>(digest.low));
  return text;
}

std::optional<Digest> ParseDigest(std::string_view text) {
  if (text.size() != 32) return std::nullopt;
  Digest d;
  for (std::size_t i = 0; i < 32; ++i) {
    const char c = text[i];
    const int v = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
    if (v < 0) return std::nullopt;
    std::uint64_t& half = i < 16 ? d.high : d.low;
    half = (half << 4) | static_cast<std::uint64_t>(v);
  }
  return d;
}

}  // namespace resultfiles
