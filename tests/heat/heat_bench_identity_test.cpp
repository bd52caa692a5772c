// The heat benchmark's two sections, run with each solver over a few hundred steps (every
// lift, every change of step length and of the films): the bytes of every result file
// are pinned by their FNV-1a hashes, taken from the straightforward solvers, so that no
// faster solve or product changes a printed digit.
#include <gtest/gtest.h>

#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "heat/heat_bench_sections.h"
#include "heat/heat_engine.h"
#include "heat/heat_run.h"
#include "model/model.h"
#include "platform/fake_ui.h"
#include "support/test_support.h"
#include "support/vector_unit_tests.h"

namespace {

std::uint64_t Fnv1a(const void* data, std::size_t size) {
  std::uint64_t h = 0xcbf29ce484222325ULL;
  const auto* bytes = static_cast<const unsigned char*>(data);
  for (std::size_t i = 0; i < size; ++i) h = (h ^ bytes[i]) * 0x100000001b3ULL;
  return h;
}

constexpr const char* kExtensions[] = {".tmp", ".del", ".mtp", ".out", ".qdt"};

struct IdentityCase {
  const char* section;
  int solver;
  std::uint64_t hash[6];  // by kExtensions, then the bits of the last temperatures
};

// Wall: 4 lifts of 60 steps; block: 3 lifts of 120 steps, both at the benchmark's meshes.
constexpr IdentityCase kCases[] = {
    {"wall",
     0,
     {0x7fe8ec6a34a7e493ULL, 0x7b9459dbdbbed1b4ULL, 0xff54375a837f716dULL, 0xbd7471b1a62c69ebULL, 0xcbf29ce484222325ULL,
      0x2c36475304a09ce5ULL}},
    {"wall",
     1,
     {0x7fe8ec6a34a7e493ULL, 0x7b9459dbdbbed1b4ULL, 0xff54375a837f716dULL, 0xbd7471b1a62c69ebULL, 0xcbf29ce484222325ULL,
      0x9095cb2875150d73ULL}},
    {"wall",
     2,
     {0x201da5804d630269ULL, 0x5e44b2360aac8380ULL, 0x6ad5bcd48f68d18aULL, 0xbd7471b1a62c69ebULL, 0xcbf29ce484222325ULL,
      0x6cb37ccfc0fa98e2ULL}},
    {"block",
     0,
     {0x90dab1de8bab5f9aULL, 0x2c0c4cbe11996d0eULL, 0x6d3e839b94531981ULL, 0x3a1382702fbf6568ULL, 0xcbf29ce484222325ULL,
      0x57d41b19ed77a753ULL}},
    {"block",
     1,
     {0x90dab1de8bab5f9aULL, 0x2c0c4cbe11996d0eULL, 0x6d3e839b94531981ULL, 0x3a1382702fbf6568ULL, 0xcbf29ce484222325ULL,
      0x19eccf22334b28aeULL}},
    {"block",
     2,
     {0x6f94a381012124ebULL, 0x3579c86197d073d6ULL, 0xc94c7db538802f76ULL, 0x3a1382702fbf6568ULL, 0xcbf29ce484222325ULL,
      0xd6b765e035fa991aULL}},
};

std::string Hex(std::uint64_t h) {
  char text[24];
  std::snprintf(text, sizeof text, "0x%016" PRIx64 "ULL", h);
  return text;
}

// Under the address sanitizer the six runs take minutes: the optimised build runs them.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif
#else
constexpr bool kSanitized = false;
#endif

// With the bodies of every vector unit.
class HeatBenchIdentity : public testsupport::OnEachVectorUnit {};
VARDELO_ON_EACH_VECTOR_UNIT(HeatBenchIdentity);

TEST_P(HeatBenchIdentity, EveryResultFileKeepsItsBytesWithEachSolver) {
  if (kSanitized) GTEST_SKIP() << "minutes under the sanitizer; run in the optimised build";
  testsupport::TempDir dir;
  platform::ScopedFakeUI ui;
  const std::string wall = dir.file("wall"), block = dir.file("block");
  heattest::WriteDeck(heattest::WallOnFoundation(240, 60), wall);
  heattest::WriteDeck(heattest::BlockOnGround(360, 120), block);
  for (const IdentityCase& c : kCases) {
    SCOPED_TRACE(std::string(c.section) + ", solver " + std::to_string(c.solver));
    model::ResetModel();
    model::InitConstants();
    heat::ResetEngine();
    const std::string& base = std::string(c.section) == "wall" ? wall : block;
    ASSERT_TRUE(heat::RunThermalAnalysisHeadless(base, c.solver)) << ui->messages.back().text;
    EXPECT_EQ(model::Model().StageNodeCount, std::string(c.section) == "wall" ? 2931 : 2989);
    std::string hashes;
    bool same = true;
    // The files print four digits; the last temperatures' bits show any change in the
    // solves' rounding, even one the files do not show yet.
    const std::vector<double>& t = heat::Engine().StepStartTemperature;
    for (int f = 0; f < 6; ++f) {
      const std::string bytes = f < 5 ? testsupport::ReadBytes(base + kExtensions[f]) : std::string();
      const std::uint64_t h =
          f < 5 ? Fnv1a(bytes.data(), bytes.size())
                : Fnv1a(t.data() + 1, static_cast<std::size_t>(model::Model().StageNodeCount) * sizeof(double));
      hashes += (f ? ", " : "") + Hex(h);
      same = same && h == c.hash[f];
    }
    EXPECT_TRUE(same) << "hashes now: {" << hashes << "}";
  }
}

}  // namespace
