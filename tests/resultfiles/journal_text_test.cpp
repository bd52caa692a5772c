// The journal's text: what the writer writes the reader reads back, byte for byte, at the
// limits of what a file system reports; what no writer writes reads as nothing.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "resultfiles/digest.h"
#include "resultfiles/journal_text.h"

namespace {

resultfiles::Journal Sample() {
  resultfiles::Journal j;
  j.project = "wall\t%1";
  // Ids at their limits: a 20-digit inode (network and overlay file systems), a time before
  // 1970, the last nanosecond of a second.
  const resultfiles::FileId big{std::numeric_limits<std::uint64_t>::max(), 34, -86400, 999999999};
  const resultfiles::FileId oldest{13, 0, std::numeric_limits<std::int64_t>::min(), 0};
  const resultfiles::FileId latest{1, std::numeric_limits<std::int64_t>::max(),
                                   std::numeric_limits<std::int64_t>::max(), 0};
  const resultfiles::Digest zero{}, ones{~0ULL, ~0ULL}, some{0x0123456789abcdefULL, 0xfedcba9876543210ULL};
  j.entries.push_back(
      {false, ".vd2-12-3.tmp", ".vd2-keep-12-4-wall\t%1.out.keep", "wall\t%1.out", big, oldest, 0640, zero, ones});
  j.entries.push_back({false, ".vd2-12-5.tmp", "", "wall\t%11.WJ2", latest, {}, 0600, some, std::nullopt});
  j.entries.push_back({true, "", ".vd2-keep-12-6", "wall\t%1.mtp", {}, big, -1, std::nullopt, some});
  return j;
}

}  // namespace

TEST(JournalText, ReadsBackEverythingItsWriterWrites) {
  const resultfiles::Journal j = Sample();
  for (const bool undo : {false, true}) {
    resultfiles::Journal marked = j;
    marked.undo = undo;
    const std::string text = resultfiles::JournalText(marked);
    const auto back = resultfiles::ParseJournal(text);
    ASSERT_TRUE(back.has_value()) << text;
    EXPECT_EQ(resultfiles::JournalText(*back), text);
    EXPECT_EQ(back->project, "wall\t%1");
    EXPECT_EQ(back->undo, undo);
    ASSERT_EQ(back->entries.size(), 3u);
    EXPECT_EQ(back->entries[0].target, "wall\t%1.out");
    EXPECT_EQ(back->entries[0].replacement, j.entries[0].replacement);
    EXPECT_EQ(back->entries[0].earlier, j.entries[0].earlier);
    EXPECT_EQ(back->entries[0].mode, 0640);
    EXPECT_EQ(back->entries[0].replacementDigest, j.entries[0].replacementDigest);
    EXPECT_EQ(back->entries[0].earlierDigest, j.entries[0].earlierDigest);
    EXPECT_EQ(back->entries[1].replacementDigest, j.entries[1].replacementDigest);
    EXPECT_EQ(back->entries[2].earlierDigest, j.entries[2].earlierDigest);
    EXPECT_EQ(back->entries[1].replacement, j.entries[1].replacement);
    EXPECT_FALSE(back->entries[1].earlier.known());
    EXPECT_TRUE(back->entries[2].removal);
    EXPECT_EQ(back->entries[2].earlier, j.entries[2].earlier);
  }
}

TEST(JournalText, ReadsTheJournalsOfEarlierVersions) {
  // Names only, then names and ids: the project is that of the first file.
  const auto namesOnly = resultfiles::ParseJournal("vd2-journal 1\nM\t.vd2-1-2.tmp\t.vd2-keep-1-3\tWall.out\nend 1\n");
  ASSERT_TRUE(namesOnly.has_value());
  EXPECT_FALSE(namesOnly->entries[0].replacement.known());
  EXPECT_EQ(namesOnly->project, "wall");
  const auto ids = resultfiles::ParseJournal(
      "vd2-journal 2\nR\t.vd2-keep-1-4\th.mtp\t14.4.1600000000.0\nM\t.vd2-1-2.tmp\t\th.out\t12.9.1700000000.5\t-\nend "
      "2\nundo\n");
  ASSERT_TRUE(ids.has_value());
  EXPECT_EQ(ids->project, "h");
  EXPECT_TRUE(ids->undo);
  EXPECT_EQ(ids->entries[1].mode, -1);
  EXPECT_EQ(ids->entries[1].replacement, (resultfiles::FileId{12, 9, 1700000000, 5}));
}

TEST(JournalText, WhatNoWriterWritesReadsAsNothing) {
  const std::string text = resultfiles::JournalText(Sample());
  const std::string head = "vd2-journal 3\nproject\tp\n";
  const std::string one = "vd2-journal 1\n";
  for (const std::string& bad : {
           text.substr(0, text.size() - 1),                                              // cut short
           text.substr(0, text.find("end")),                                             // no end line
           text + "x",                                                                   // a byte appended
           text + "undo\nundo\n",                                                        // marked twice
           "vd2-journal 5" + text.substr(13),                                            // a later version
           std::string("vd2-journal 3\nend 0\n"),                                        // no project
           head + "end 1\n",                                                             // a count that does not match
           head + "M\t.vd2-1-2.tmp\t\t../x\t1.2.3.4\t-\t0644\nend 1\n",                  // outside the folder
           head + "M\t.vd2-1-2.tmp\t\tsub/x\t1.2.3.4\t-\t0644\nend 1\n",                 // a path, not a name
           head + "M\tx.tmp\t\tx\t1.2.3.4\t-\t0644\nend 1\n",                            // a temporary not of ours
           head + "M\t.vd2-1-2.tmp\tx.keep\tx\t1.2.3.4\t5.6.7.8\t0644\nend 1\n",         // a keep not of ours
           head + "R\t\tx\t5.6.7.8\nend 1\n",                                            // a removal without its keep
           head + "M\t.vd2-1-2.tmp\t\t.vd2-keep-1-3\t1.2.3.4\t-\t0644\nend 1\n",         // a target of ours
           head + "M\t.vd2-1-2.tmp\t\tx%2\t1.2.3.4\t-\t0644\nend 1\n",                   // a broken escape
           head + "M\t.vd2-1-2.tmp\t\tx%41\t1.2.3.4\t-\t0644\nend 1\n",                  // an escape never written
           head + "M\t.vd2-1-2.tmp\t\tx\t01.2.3.4\t-\t0644\nend 1\n",                    // a number never written
           head + "M\t.vd2-1-2.tmp\t\tx\t1.2.-0.4\t-\t0644\nend 1\n",                    // a negative zero
           head + "M\t.vd2-1-2.tmp\t\tx\t18446744073709551616.2.3.4\t-\t0644\nend 1\n",  // past 64 bits
           head + "M\t.vd2-1-2.tmp\t\tx\t1.2.3.1000000000\t-\t0644\nend 1\n",            // past a second
           head + "M\t.vd2-1-2.tmp\t\tx\t1.2.3.4\t-\t4755\nend 1\n",                     // a set-user bit
           head + "M\t.vd2-1-2.tmp\t\tx\t1.2.3.4\t-\t644\nend 1\n",                      // a mode never written
           head + "M\t.vd2-1-2.tmp\t.vd2-keep-1-3\tx\t1.2.3.4\t-\t0644\nend 1\n",        // a keep of no earlier file
           head + "M\t.vd2-1-2.tmp\t\tx\t1.2.3.4\t5.6.7.8\t0644\nend 1\n",  // an earlier file without a keep
           head + "M\t.vd2-1-2.tmp\t\tx\t-\t-\t0644\nend 1\n",              // a new file that is nothing
           one + "M\t.vd2-1-2.tmp\t\tx%2\nend 1\n",                         // a broken escape, first version
           std::string("vd2-journal 3\nproject\tWall\nend 0\n"),            // a project not in lower case
       })
    EXPECT_FALSE(resultfiles::ParseJournal(bad).has_value()) << bad;
}

TEST(JournalText, OneFlippedBitAnywhereOrAFileOfAnotherProjectReadsAsNothing) {
  // Every byte of a whole journal, one bit at a time: the text's own digest tells, so that no
  // file is ever settled under a name its writer did not write.
  for (const bool undo : {false, true}) {
    resultfiles::Journal marked = Sample();
    marked.undo = undo;
    const std::string text = resultfiles::JournalText(marked);
    for (std::size_t at = 0; at < text.size(); ++at)
      for (int bit = 0; bit < 8; ++bit) {
        std::string flipped = text;
        flipped[at] = static_cast<char>(flipped[at] ^ (1 << bit));
        ASSERT_FALSE(resultfiles::ParseJournal(flipped).has_value()) << "byte " << at << ", bit " << bit;
      }
  }
  // Written whole, but naming a file of another project; and a member without its digest.
  resultfiles::Journal other = Sample();
  other.entries[1].target = "roof.out";
  EXPECT_FALSE(resultfiles::ParseJournal(resultfiles::JournalText(other)).has_value());
  resultfiles::Journal undigested = Sample();
  undigested.entries[0].earlierDigest.reset();
  EXPECT_FALSE(resultfiles::ParseJournal(resultfiles::JournalText(undigested)).has_value());
}

TEST(JournalText, NamesCarryTheirProjectAndTheirFile) {
  const std::string journal = resultfiles::JournalNameFor(12, 34, "wall-2");
  EXPECT_EQ(journal, ".vd2-journal-12-34-wall-2");
  EXPECT_EQ(resultfiles::OwnFileKindOf(journal), resultfiles::OwnFileKind::Journal);
  EXPECT_EQ(resultfiles::ProjectTagOfJournalName(journal), "wall-2");
  EXPECT_EQ(resultfiles::ProjectTagOfJournalName(".vd2-journal-12-34"), std::nullopt);  // an earlier version's
  const std::string longProject(200, 'p');
  EXPECT_EQ(resultfiles::ProjectTagOfJournalName(resultfiles::JournalNameFor(1, 2, longProject)),
            resultfiles::ProjectTag(longProject));
  EXPECT_EQ(resultfiles::ProjectTag(longProject).size(), 17u);
  // A keep name ends in its own suffix, never in its file's ("*.tmp" is skipped by backups).
  const std::string keep = resultfiles::KeepNameFor(12, 35, "wall.tmp");
  EXPECT_EQ(keep, ".vd2-keep-12-35-wall.tmp.keep");
  EXPECT_EQ(resultfiles::OwnFileKindOf(keep), resultfiles::OwnFileKind::Keep);
  EXPECT_EQ(resultfiles::TargetOfKeepName(keep), "wall.tmp");
  EXPECT_EQ(resultfiles::TargetOfKeepName(".vd2-keep-12-35"), std::nullopt);
  EXPECT_EQ(resultfiles::OwnerOfOwnFile(keep), "12-");
  EXPECT_EQ(resultfiles::OwnerOfOwnFile(".vd2-7-1.tmp"), "7-");
  // A project's files: its name, perhaps one character, then an extension.
  for (const auto& [name, of] : std::vector<std::pair<const char*, bool>>{{"Wall.OUT", true},
                                                                          {"wall1.WJ2", true},
                                                                          {"wall.-pa", true},
                                                                          {"waml.del", false},
                                                                          {"wallpaper.dat", false},
                                                                          {"wall", false},
                                                                          {"wal.out", false}})
    EXPECT_EQ(resultfiles::IsFileOfProject(name, "wall"), of) << name;
}

TEST(JournalText, TellsWhatItCanOfAJournalThatDoesNotRead) {
  const std::string text = resultfiles::JournalText(Sample());
  const resultfiles::JournalHints cut = resultfiles::HintsOfJournal(text.substr(0, text.find("wall%09%251.mtp") + 4));
  EXPECT_EQ(cut.project, "wall\t%1");
  EXPECT_EQ(cut.targets, (std::vector<std::string>{"wall\t%1.out", "wall\t%11.wj2", "wall"}));
  EXPECT_EQ(cut.keeps, (std::vector<std::pair<std::string, std::string>>{
                           {".vd2-keep-12-4-wall\t%1.out.keep", "wall\t%1.out"}, {".vd2-keep-12-6", "wall"}}));
  EXPECT_EQ(resultfiles::HintsOfJournal("garbage").project, "");
  EXPECT_TRUE(resultfiles::HintsOfJournal("garbage").targets.empty());
}

TEST(JournalText, NamesTheProjectOfAFile) {
  EXPECT_EQ(resultfiles::ProjectNameOf("Wall.OUT"), "wall");
  EXPECT_EQ(resultfiles::ProjectNameOf("wall.v2.-pt"), "wall.v2");
  EXPECT_EQ(resultfiles::ProjectNameOf(".hidden"), ".hidden");
  EXPECT_EQ(resultfiles::ProjectNameOf("壁"), "壁");
}
