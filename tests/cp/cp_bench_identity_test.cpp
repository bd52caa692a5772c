// The files of the CP benchmark's data set, run and listed, hashed byte for byte against the
// hashes the program gave before its writers were made faster: the listing, the four
// histories, the report and the crack state. One run without the crack-width analysis (the
// benchmark's own), and one that answers yes to the cracks, so that the report's cracked
// blocks and crack records are covered too.
#include <gtest/gtest.h>

#include <cstdint>
#include <deque>
#include <ostream>
#include <string>

#include "../bench/cp_bench_dataset.h"
#include "cp/cp_data.h"
#include "cp/cp_run.h"
#include "cp/cp_section.h"
#include "model/model.h"
#include "support/test_support.h"

namespace {

struct Digest {
  std::uint64_t hash = 0;
  std::size_t bytes = 0;  // a first hint when a hash differs
  bool operator==(const Digest&) const = default;
};

// 64-bit FNV-1a of the file's bytes, with the data set's folder (which differs from run to
// run and is written in the heads) taken out.
Digest DigestOf(const std::string& base, const std::string& ext) {
  std::string bytes = testsupport::ReadBytes(base + ext);
  for (std::size_t at = bytes.find(base); at != std::string::npos; at = bytes.find(base, at))
    bytes.erase(at, base.size());
  std::uint64_t h = 14695981039346656037ull;
  for (unsigned char c : bytes) {
    h ^= c;
    h *= 1099511628211ull;
  }
  return {h, bytes.size()};
}

std::ostream& operator<<(std::ostream& out, const Digest& d) {
  return out << std::hex << "0x" << d.hash << std::dec << ", " << d.bytes << " bytes";
}

struct Expected {
  const char* ext;
  Digest digest;
};

void RunAndCompare(int crackWidths, std::deque<platform::MsgResult> answers, const Expected (&files)[7]) {
  model::ResetModel();
  model::InitConstants();
  cp::ResetEngine();
  cp::ResetRunState();
  // 40 steps place all twenty lifts, two steps apart, and leave room for cracks after them.
  const auto folder = cpbench::WriteDataSet(40, crackWidths, true);
  cp::CPRunScript script;
  script.messageAnswers = std::move(answers);
  ASSERT_EQ(cp::RunCPMAnalysisHeadless(folder->base(), script, {2026, 3, 4, 5, 6}), cp::CPRunOutcome::Finished);
  for (const Expected& f : files) {
    SCOPED_TRACE(f.ext);
    EXPECT_EQ(DigestOf(folder->base(), f.ext), f.digest);
  }
}

TEST(CPBenchIdentityTest, RunWithoutCracksWritesTheSameBytes) {
  const Expected files[7] = {{".cpi", {0xf57cb4bb832dc781ull, 1122467}}, {".pst", {0xbd6ad72f7b2ed9e0ull, 737151}},
                             {".pci", {0x422e7311e3446033ull, 737151}},  {".pss", {0x53e86aec879f79f0ull, 105101}},
                             {".pwd", {0xd8f8cfefca12699aull, 105101}},  {".CPM", {0x02b30e114357030full, 3455154}},
                             {".-pa", {0x7ade89edfd668366ull, 14}}};
  RunAndCompare(0, {}, files);
}

// The data set's temperatures jump by up to 50 °C from step to step: a crack taken at the
// first question (step 2) leaves bars at -2.8E+08 N/mm², too wide for the steel history's
// fields, so the run ends there as a failure of the computation (the listing as ever). The
// cracks are taken later, where the results can be read back: the first at step 18, after
// 400 questions declined, the second at step 19.
TEST(CPBenchIdentityTest, RunWithTwoCracksWritesTheSameBytes) {
  using platform::MsgResult;
  const Expected files[7] = {{".cpi", {0x64f31a0df0278d48ull, 1122463}}, {".pst", {0x40e850fe8e03c0b4ull, 771969}},
                             {".pci", {0x619df151f576a72cull, 771969}},  {".pss", {0x7cdc17ccff615cdeull, 109869}},
                             {".pwd", {0x59d7004ee727edf7ull, 109869}},  {".CPM", {0x8d20ef2d48740cd8ull, 3747843}},
                             {".-pa", {0x983abff57506d3dbull, 16}}};
  // No to 400 crack questions, yes to the next, two walls, yes to the second crack.
  std::deque<MsgResult> answers(400, MsgResult::No);
  answers.insert(answers.end(), {MsgResult::Yes, MsgResult::No, MsgResult::Yes});
  RunAndCompare(1, answers, files);

  model::ResetModel();
  model::InitConstants();
  cp::ResetEngine();
  cp::ResetRunState();
  const auto folder = cpbench::WriteDataSet(40, 1, true);
  cp::CPRunScript script;
  script.messageAnswers = {MsgResult::Yes, MsgResult::No, MsgResult::Yes};
  EXPECT_EQ(cp::RunCPMAnalysisHeadless(folder->base(), script, {2026, 3, 4, 5, 6}), cp::CPRunOutcome::Stopped);
  ASSERT_FALSE(script.messages.empty());
  EXPECT_EQ(script.messages.back(), "オーバーフローしました。\rステップ 2 の結果が欄の幅に収まりません（" +
                                        folder->base() +
                                        ".pss）。\rこの解析の結果ファイルには、中止までの結果が保存されています。");
  EXPECT_EQ(DigestOf(folder->base(), ".cpi"), (Digest{0x64f31a0df0278d48ull, 1122463}));
}

}  // namespace
