// The benchmark's generated projects run to the very bytes recorded from the plain row-by-row
// elimination: the crack decisions hang on the last bits of the solution, so any change of
// rounding in the solver shows up here as a changed file.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "fem_generated_project.h"
#include "femcrack/fem_run.h"
#include "platform/fake_ui.h"
#include "support/test_support.h"
#include "support/vector_unit_tests.h"

namespace {

using femcrack::FEMRunOutcome;

std::uint64_t Fnv1a64(const std::string& bytes) {
  std::uint64_t h = 0xcbf29ce484222325ull;
  for (const unsigned char c : bytes) {
    h ^= c;
    h *= 0x100000001b3ull;
  }
  return h;
}

struct ResultFile {
  const char* ext;
  std::uint64_t hash;
  std::size_t size;
};

// Runs `wall` (reuse: the elimination kept between passes, as the program does) and compares
// each result file with its recorded size and hash.
void ExpectRecordedFiles(const femgenerated::GeneratedWall& wall, const ResultFile (&files)[5], bool reuse) {
  platform::ScopedFakeUI ui;
  testsupport::TempDir dir;
  const std::string base = dir.file("wall");
  ASSERT_TRUE(femgenerated::WriteGeneratedProject(base, wall));
  femcrack::SetFEMFactorReuse(reuse);
  const FEMRunOutcome outcome = femcrack::RunFEMCrackAnalysisHeadless(base);
  femcrack::SetFEMFactorReuse(true);
  ASSERT_EQ(outcome, FEMRunOutcome::Finished) << femcrack::LastFEMRunMessage();
  for (const ResultFile& f : files) {
    const std::string bytes = testsupport::ReadBytes(base + f.ext);
    char hex[17];
    std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(Fnv1a64(bytes)));
    EXPECT_EQ(bytes.size(), f.size) << f.ext;
    EXPECT_EQ(Fnv1a64(bytes), f.hash) << f.ext << " now hashes to 0x" << hex;
  }
}

// The bodies of every vector unit write the same bytes.
class FEMBenchmarkProjects : public testsupport::OnEachVectorUnit {};
VARDELO_ON_EACH_VECTOR_UNIT(FEMBenchmarkProjects);

TEST_P(FEMBenchmarkProjects, SmallWallWritesTheRecordedBytes) {
  const ResultFile files[5] = {
      {".OUT", 0xda5c4e56f7cf0996ull, 181190}, {"1.WJ2", 0x08c64a337c736bc5ull, 150144},
      {"2.WJ2", 0x8db48530edac30f8ull, 3360},  {"3.WJ2", 0x4e9be9e6a80a12edull, 99216},
      {".chk", 0x5bf6472f7b71014aull, 54493},
  };
  for (const bool reuse : {true, false}) {
    SCOPED_TRACE(reuse ? "elimination kept" : "eliminated afresh in every pass");
    ExpectRecordedFiles(femgenerated::GeneratedWall::Small(), files, reuse);
  }
}

TEST(FEMBenchmarkLargestProject, WritesTheRecordedBytes) {
#ifndef NDEBUG
  GTEST_SKIP() << "the largest run takes minutes without optimisation; the optimised test run checks it";
#endif
  const ResultFile files[5] = {
      {".OUT", 0x5bc1ba481683b17full, 5375008}, {"1.WJ2", 0xc153abcb846235f8ull, 4581600},
      {"2.WJ2", 0xb8d09e4b05f1b81full, 50400},  {"3.WJ2", 0xa7082e0a6e22b334ull, 2859714},
      {".chk", 0x69592bfe2573832bull, 1519420},
  };
  ExpectRecordedFiles(femgenerated::GeneratedWall::Largest(), files, true);
}

}  // namespace
