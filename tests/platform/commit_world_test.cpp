// The world after a crash, as it comes: every call of a set's commit and of a recovery (a
// kill there, or a failure there), crossed with what may happen to the folder before it is
// next used (a copy, a touch, an edit, a file in the way, a damaged journal, a lost keep
// name, another user's twin). Every case is judged by the same invariants:
//  - the recovery leaves the set whole (all new, or all as it was), or it is refused, and
//    every box says what is so: the files it calls new or earlier are, and the files it
//    names as changed, missing or in the way are;
//  - no bytes that were only in one file are lost: the user's own changes always stay, the
//    earlier contents stay unless the set was completed, the new ones unless it was undone;
//  - once the box's advice is followed, the next use settles and the project runs, leaving
//    none of the program's own files but the keep files a box told of.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "platform/commit_journal.h"
#include "platform/errors.h"
#include "platform/fake_ui.h"
#include "platform/file_calls.h"
#include "platform/textfile.h"
#include "support/file_faults.h"
#include "support/test_support.h"

namespace fs = std::filesystem;
using platform::CommitError;
using platform::FileCall;
using Outcome = platform::RecoveredCommit::Outcome;
using testsupport::Act;
using testsupport::FileFaults;
using testsupport::ReadBytes;
using testsupport::TempDir;
using testsupport::WriteBytes;

namespace {

// A heat run's set: four members (h.qdt had no earlier file) and an earlier file it removes.
// Every file's contents are its own, and of one size in every generation ("old" earlier,
// "new" the set, "run" the next run), so that neither a mix-up of files nor a rule that goes
// by size passes unseen.
const std::vector<std::string> kMembers = {"h.out", "h.tmp", "h.del", "h.qdt"};
const std::vector<std::string> kEarlierFiles = {"h.out", "h.tmp", "h.del", "h.mtp"};
const std::vector<std::string> kTargets = {"h.mtp", "h.out", "h.tmp", "h.del", "h.qdt"};

std::string Bytes(const std::string& generation, const std::string& name) { return generation + " " + name + "\r\n"; }
bool IsMember(const std::string& f) { return std::count(kMembers.begin(), kMembers.end(), f) != 0; }
// A project's first run: no earlier files at all.
bool g_firstRun = false;
bool HadEarlier(const std::string& f) {
  return !g_firstRun && std::count(kEarlierFiles.begin(), kEarlierFiles.end(), f) != 0;
}
bool IsOwnName(const std::string& name) { return name.rfind(".vd2-", 0) == 0; }

void WriteEarlier(const fs::path& dir) {
  for (const std::string& f : kEarlierFiles)
    if (HadEarlier(f)) WriteBytes((dir / f).string(), Bytes("old", f));
}

void CommitGeneration(const fs::path& dir, const std::string& generation) {
  platform::FileSet set;
  for (const std::string& m : kMembers) set.Add((dir / m).string()).PutLine(generation + " " + m);
  set.Remove((dir / "h.mtp").string());
  set.Commit();
}

// Every plain file's bytes under a folder, its subfolders too (where advice moved files).
std::multiset<std::string> BytesUnder(const fs::path& dir) {
  std::multiset<std::string> bytes;
  std::error_code ec;
  for (fs::recursive_directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec))
    if (it->is_regular_file(ec) && !it->is_symlink(ec)) bytes.insert(ReadBytes(it->path().string()));
  return bytes;
}

std::set<std::string> OwnFilesIn(const fs::path& dir) {
  std::set<std::string> own;
  for (const auto& e : fs::directory_iterator(dir))
    if (IsOwnName(e.path().filename().string())) own.insert(e.path().filename().string());
  return own;
}

std::string JournalIn(const fs::path& dir) {
  for (const std::string& n : OwnFilesIn(dir))
    if (n.rfind(".vd2-journal-", 0) == 0) return n;
  return {};
}

// What a target holds now.
enum class Holds { Absent, Earlier, New, Run, Else };
Holds HoldsAt(const fs::path& dir, const std::string& f) {
  const fs::path p = dir / f;
  std::error_code ec;
  const auto st = fs::symlink_status(p, ec);
  if (ec || st.type() == fs::file_type::not_found) return Holds::Absent;
  if (st.type() != fs::file_type::regular) return Holds::Else;
  const std::string b = ReadBytes(p.string());
  return b == Bytes("old", f)   ? Holds::Earlier
         : b == Bytes("new", f) ? Holds::New
         : b == Bytes("run", f) ? Holds::Run
                                : Holds::Else;
}

// ---------------------------------------------------------------- faults

struct Point {
  FileCall call;
  int n;
};

// The calls of a whole commit of the set over its earlier files, in order.
std::vector<Point> CallsOfACommit() {
  TempDir dir;
  WriteEarlier(dir.path());
  const FileFaults counting;
  CommitGeneration(dir.path(), "new");
  std::vector<Point> points;
  std::map<FileCall, int> seen;
  for (FileCall c : counting.calls()) points.push_back({c, ++seen[c]});
  return points;
}

// Runs steps under the faults: a kill ends a child process that runs them; a failure is
// met in this one. Whatever they raise is swallowed: the judge looks at the folder.
void RunUnder(const std::vector<testsupport::Fault>& faults, const std::function<void()>& steps) {
  const bool kills = std::any_of(faults.begin(), faults.end(), [](const auto& f) { return f.act == Act::Kill; });
  const auto run = [&] {
    const FileFaults armed(faults);
    try {
      steps();
    } catch (const platform::PlatformError&) {
    }
  };
  if (!kills) return run();
  const pid_t child = ::fork();
  if (child == 0) {
    run();
    ::_exit(0);
  }
  ::waitpid(child, nullptr, 0);
}

// ---------------------------------------------------------------- the world

struct World {
  std::unique_ptr<TempDir> root;  // the folder, and "moved" beside the set for what advice moves
  std::unique_ptr<TempDir> copy;  // where the folder was copied to, if it was
  fs::path folder;
  std::multiset<std::string> precious;  // bytes that only the user wrote: never lost
  std::set<std::string> changedByUser;  // targets whose contents the user changed
  bool journalRemoved = false;
  std::set<std::string> inTheWayOfOwn;  // what the user put under a name of the program's own
  std::string note;                     // what the event did, for the trace
};

fs::path Moved(const World& w) { return w.folder / "moved"; }

void MoveAway(const World& w, const std::string& name) {
  fs::create_directories(Moved(w));
  const fs::path from = w.folder / fs::path(name).filename();
  fs::rename(from, Moved(w) / (fs::path(name).filename().string() + "." + std::to_string(std::rand())));
}

// A copy of a folder (plain files, links, FIFOs and folders) whose files take new numbers:
// times kept to the nanosecond, to the second, or not at all; the temporary files left out
// where the copy cannot read them.
enum class Times { Kept, Seconds, New };
void CopyFolder(const fs::path& from, const fs::path& to, Times times, bool temporaries) {
  for (const auto& e : fs::directory_iterator(from)) {
    const std::string name = e.path().filename().string();
    const fs::path dest = to / name;
    const auto st = fs::symlink_status(e.path());
    if (!temporaries && IsOwnName(name) && name.size() > 4 && name.substr(name.size() - 4) == ".tmp") continue;
    if (st.type() == fs::file_type::symlink) {
      fs::copy_symlink(e.path(), dest);
    } else if (st.type() == fs::file_type::directory) {
      fs::create_directory(dest);
      CopyFolder(e.path(), dest, times, temporaries);
    } else if (st.type() == fs::file_type::fifo) {
      testsupport::MakeFifo(dest.string());
    } else if (st.type() == fs::file_type::regular) {
      WriteBytes(dest.string(), ReadBytes(e.path().string()));
      struct stat s {};
      ::lstat(e.path().c_str(), &s);
      ::chmod(dest.c_str(), s.st_mode & 07777);
      if (times != Times::New) {
        struct timespec ts[2] = {s.st_atim, s.st_mtim};
        if (times == Times::Seconds) ts[0].tv_nsec = ts[1].tv_nsec = 0;
        ::utimensat(AT_FDCWD, dest.c_str(), ts, AT_SYMLINK_NOFOLLOW);
      }
    }
  }
}

void TouchFile(const fs::path& p) {
  struct timespec ts[2];
  ::clock_gettime(CLOCK_REALTIME, &ts[0]);
  ts[0].tv_sec += 7;
  ts[0].tv_nsec = (ts[0].tv_nsec + 12345) % 1000000000;
  ts[1] = ts[0];
  ::utimensat(AT_FDCWD, p.c_str(), ts, AT_SYMLINK_NOFOLLOW);
}

// The same number of bytes, other ones: every letter's case turned.
std::string Turned(std::string b) {
  for (char& c : b)
    if (std::isalpha(static_cast<unsigned char>(c))) c = static_cast<char>(c ^ 0x20);
  return b;
}

struct Event {
  std::string name;
  std::function<void(World&)> happen;
};

bool IsRegular(const fs::path& p) {
  std::error_code ec;
  return fs::symlink_status(p, ec).type() == fs::file_type::regular;
}

// A file of the folder by its part in the set ("h.out", "journal", "keep of h.out",
// "temporary of h.out"): the program's own names differ from one play of a fault to the next.
std::string NameOf(const fs::path& folder, const std::string& role) {
  if (role.rfind(".vd2-", 0) != 0 && role.find(" of ") == std::string::npos && role != "journal") return role;
  const std::string journal = JournalIn(folder);
  if (role == "journal" || journal.empty()) return journal;
  const std::string target = role.substr(role.find(" of ") + 4);
  const auto parsed = platform::ParseJournal(ReadBytes((folder / journal).string()));
  if (!parsed) return {};
  for (const platform::JournalEntry& e : parsed->entries)
    if (e.target == target) return role.rfind("keep", 0) == 0 ? e.keep : e.temporary;
  return {};
}

// The part a file plays, for the files a fault left; none for debris that no journal names.
std::optional<std::string> RoleOf(const fs::path& folder, const std::string& name) {
  if (!IsOwnName(name)) return name;
  if (JournalIn(folder).empty()) return std::nullopt;
  if (name == JournalIn(folder)) return std::string("journal");
  const auto parsed = platform::ParseJournal(ReadBytes((folder / JournalIn(folder)).string()));
  if (!parsed) return std::nullopt;
  for (const platform::JournalEntry& e : parsed->entries) {
    if (e.keep == name) return "keep of " + e.target;
    if (e.temporary == name) return "temporary of " + e.target;
  }
  return std::nullopt;
}

// Every event, for the folder as a fault left it: each file's events are made for the files
// that are there.
std::vector<Event> EventsFor(const fs::path& folder) {
  std::vector<Event> events = {{"nothing", [](World&) {}}};
  for (const auto& [name, times, temporaries] :
       std::vector<std::tuple<const char*, Times, bool>>{{"a copy keeping times", Times::Kept, true},
                                                         {"a copy with whole-second times", Times::Seconds, true},
                                                         {"a copy with new times", Times::New, true},
                                                         {"a copy without the temporaries", Times::Kept, false}}) {
    events.push_back({name, [times = times, temporaries = temporaries](World& w) {
                        w.copy = std::make_unique<TempDir>();
                        CopyFolder(w.folder, w.copy->path(), times, temporaries);
                        w.folder = w.copy->path();
                      }});
  }
  std::vector<std::string> roles;  // the set's files and the program's own, as they stand
  for (const auto& e : fs::directory_iterator(folder))
    if (IsRegular(e.path()))
      if (const auto role = RoleOf(folder, e.path().filename().string())) roles.push_back(*role);
  std::sort(roles.begin(), roles.end());
  events.push_back({"a touch of every file", [](World& w) {
                      for (const auto& e : fs::directory_iterator(w.folder))
                        if (IsRegular(e.path())) TouchFile(e.path());
                    }});
  const auto at = [](const World& w, const std::string& role) { return w.folder / NameOf(w.folder, role); };
  for (const std::string& f : roles) {
    const bool target = !IsOwnName(f) && f.find(" of ") == std::string::npos && f != "journal";
    const bool keep = f.rfind("keep of ", 0) == 0;
    const bool journal = f == "journal";
    events.push_back({"a touch of " + f, [f, at](World& w) { TouchFile(at(w, f)); }});
    if (target || keep) {
      events.push_back({"a same-size change of " + f + " in place", [f, target, at](World& w) {
                          const fs::path p = at(w, f);
                          const std::string b = Turned(ReadBytes(p.string()));
                          const int fd = ::open(p.c_str(), O_WRONLY);
                          ASSERT_GE(fd, 0);
                          ASSERT_EQ(::pwrite(fd, b.data(), b.size(), 0), static_cast<ssize_t>(b.size()));
                          ::close(fd);
                          w.precious.insert(b);
                          if (target) w.changedByUser.insert(f);
                        }});
      events.push_back({"a same-size change of " + f + " as a new file", [f, target, at](World& w) {
                          const fs::path p = at(w, f);
                          const std::string b = Turned(ReadBytes(p.string()));
                          WriteBytes((w.folder / "edited").string(), b);
                          fs::rename(w.folder / "edited", p);
                          w.precious.insert(b);
                          if (target) w.changedByUser.insert(f);
                        }});
    }
    if (target) {
      events.push_back({"an append to " + f, [f](World& w) {
                          const fs::path p = w.folder / f;
                          const std::string b = ReadBytes(p.string()) + "more\r\n";
                          WriteBytes(p.string(), b);
                          w.precious.insert(b);
                          w.changedByUser.insert(f);
                        }});
      events.push_back({"the removal of " + f, [f](World& w) {
                          // Moved out of the folder's sight: its bytes are the user's still.
                          fs::create_directories(w.folder / "aside");
                          fs::rename(w.folder / f, w.folder / "aside" / f);
                          w.changedByUser.insert(f);
                        }});
      events.push_back({"a truncation of " + f, [f](World& w) {
                          fs::resize_file(w.folder / f, 3);
                          w.precious.insert(ReadBytes((w.folder / f).string()));
                          w.changedByUser.insert(f);
                        }});
    }
    for (const char* kind : {"a link", "a FIFO", "a folder"}) {
      events.push_back(
          {std::string(kind) + " in the place of " + f, [f, target, journal, at, kind = std::string(kind)](World& w) {
             // The file itself is moved out of the way first: its bytes are kept.
             const fs::path p = at(w, f);
             const std::string name = p.filename().string();
             fs::create_directories(w.folder / "aside");
             fs::rename(p, w.folder / "aside" / name);
             if (kind == "a link")
               fs::create_symlink("aside/" + name, p);
             else if (kind == "a FIFO")
               testsupport::MakeFifo(p.string());
             else
               fs::create_directory(p);
             if (target) w.changedByUser.insert(f);
             if (journal) w.journalRemoved = true;  // out of the recovery's sight
             w.inTheWayOfOwn.insert(name);
           }});
    }
    if (keep) events.push_back({"the " + f + " removed", [f, at](World& w) { fs::remove(at(w, f)); }});
    if (journal) {
      events.push_back({"the journal removed", [at](World& w) {
                          fs::remove(at(w, "journal"));
                          w.journalRemoved = true;
                        }});
      events.push_back({"the journal emptied", [at](World& w) { fs::resize_file(at(w, "journal"), 0); }});
      const std::string text = ReadBytes((folder / JournalIn(folder)).string());
      for (std::size_t cut = text.find('\n'); cut != std::string::npos && cut + 1 < text.size();
           cut = text.find('\n', cut + 1)) {
        events.push_back({"the journal cut after byte " + std::to_string(cut + 1),
                          [cut, at](World& w) { fs::resize_file(at(w, "journal"), cut + 1); }});
      }
    }
  }
  if (::geteuid() == 0) {
    events.push_back({"another user's twin of h.out", [](World& w) {
                        const fs::path twin = w.folder / "H.OUT";
                        WriteBytes(twin.string(), "theirs\r\n");
                        ASSERT_EQ(::chown(twin.c_str(), 65534, 65534), 0);
                        w.precious.insert("theirs\r\n");
                      }});
  }
  return events;
}

// ---------------------------------------------------------------- the judge

std::string AdviceTrace(const std::vector<std::string>& boxes) {
  std::string t;
  for (const std::string& b : boxes) t += "\n--- box:\n" + b;
  return t;
}

// Follows what a refusal says to do; false when it says nothing that can be done.
bool FollowAdvice(World& w, const platform::FileError& e, std::vector<std::string>& boxes) {
  const std::string& d = e.description();
  boxes.push_back("refused: " + e.path() + "\n" + d);
  const auto linesAfter = [&](const std::string& heading) {
    std::vector<std::string> lines;
    std::size_t at = d.find(heading);
    if (at == std::string::npos) return lines;
    at += heading.size();
    while (at < d.size() && d[at] == '\r') {
      const std::size_t end = d.find('\r', at + 1);
      lines.push_back(d.substr(at + 1, end == std::string::npos ? std::string::npos : end - at - 1));
      at = end == std::string::npos ? d.size() : end;
    }
    return lines;
  };
  if (d.find(platform::kMoveOthersAwayText) != std::string::npos) {
    for (const std::string& name : linesAfter(platform::kMoveOthersAwayText)) {
      EXPECT_FALSE(IsOwnName(name)) << "a box offers a file of the program's own: " << name << AdviceTrace(boxes);
      MoveAway(w, name);
    }
    return true;
  }
  if (d.find(platform::kJournalNotUnderstoodText) != std::string::npos) {
    // What the earlier files' contents are in is taken out first, then the journal goes.
    for (const std::string& line : linesAfter(platform::kEarlierContentsInKeepsText)) {
      const std::size_t arrow = line.find(" ← ");
      if (arrow == std::string::npos) break;
      const std::string keep = line.substr(arrow + std::string(" ← ").size());
      fs::create_directories(Moved(w));
      std::error_code ec;
      fs::copy(w.folder / keep, Moved(w) / ("taken-" + keep), ec);
    }
    const std::string journal = JournalIn(w.folder);
    if (journal.empty()) return false;
    fs::remove(w.folder / journal);
    return true;
  }
  if (d.find(platform::kForeignTwinText) != std::string::npos || d.find(platform::kInTheWayText) != std::string::npos) {
    MoveAway(w, e.path());
    return true;
  }
  return d.find(platform::kTryAgainText) != std::string::npos;
}

struct Case {
  std::string name;
  std::function<void(const fs::path&)> fault;  // leaves the folder as a fault does
};

// Plays one case and judges it; returns false (with the failures reported) when an
// invariant does not hold.
int g_cases = 0;  // cases played by this test program, told at the end of each table

void Judge(const Case& c, const Event& event) {
  ++g_cases;
  SCOPED_TRACE(c.name + ", then " + event.name);
  World w;
  w.root = std::make_unique<TempDir>();
  w.folder = w.root->path();
  WriteEarlier(w.folder);
  c.fault(w.folder);
  // Every file put in place and the keep names being dropped: whatever happens next, a
  // complete run's results are never undone.
  bool forwardEnded = false;
  if (const std::string j = JournalIn(w.folder); !j.empty()) {
    if (const auto parsed = platform::ParseJournal(ReadBytes((w.folder / j).string()))) {
      bool temporaries = false, dropped = false;
      for (const platform::JournalEntry& e : parsed->entries) {
        temporaries = temporaries || (!e.temporary.empty() && fs::exists(w.folder / e.temporary));
        dropped = dropped || (!e.keep.empty() && !fs::exists(fs::symlink_status(w.folder / e.keep)));
      }
      forwardEnded = !temporaries && dropped && !parsed->undo;
    }
  }
  event.happen(w);
  if (::testing::Test::HasFatalFailure()) return;
  platform::ScopedFakeUI ui;
  std::vector<std::string> boxes;

  // The next use: the recovery, what it tells, and whether the run may go on.
  const std::multiset<std::string> before = BytesUnder(w.folder);
  const std::vector<platform::RecoveredCommit> all = platform::RecoverFolder(w.folder.string());
  std::vector<platform::RecoveredCommit> recovered, orphans;  // settled journals; sets whose journal is gone
  for (const auto& r : all) {
    if (!r.quiet) boxes.push_back(platform::RecoveredCommitText(r));
    (r.outcome == Outcome::JournalLost ? orphans : recovered).push_back(r);
  }
  std::optional<CommitError> refusal;
  try {
    std::vector<std::string> names;
    for (const std::string& t : kTargets) names.push_back(t);
    platform::RefuseOverUnsettled(w.folder.string(), "h", names, all);
  } catch (const CommitError& e) {
    refusal = e;
  }
  const std::multiset<std::string> after = BytesUnder(w.folder);
  const std::optional<Outcome> outcome = recovered.empty() ? std::nullopt : std::optional(recovered[0].outcome);
  ASSERT_LE(recovered.size(), 1u) << AdviceTrace(boxes);
  ASSERT_LE(orphans.size(), 1u) << AdviceTrace(boxes);

  if (forwardEnded) {
    EXPECT_NE(outcome, Outcome::Undone) << "a complete set undone" << AdviceTrace(boxes);
  }
  // No bytes that were only in one file are lost.
  for (const std::string& b : w.precious)
    EXPECT_NE(after.count(b), 0u) << "the user's bytes lost: " << b << AdviceTrace(boxes);
  const bool newMayGo =
      !(refusal || outcome == Outcome::Completed || outcome == Outcome::Unsettled || outcome == Outcome::Failed);
  for (const std::string& f : kTargets) {
    for (const char* generation : {"old", "new"}) {
      const std::string b = Bytes(generation, f);
      const bool mayGo = std::string(generation) == "old" ? outcome == Outcome::Completed : newMayGo;
      if (before.count(b) != 0 && !mayGo) {
        EXPECT_NE(after.count(b), 0u) << generation << " " << f << " lost" << AdviceTrace(boxes);
      }
    }
  }

  // Every box says what is so.
  for (const auto& r : recovered) {
    const auto listed = [&](const std::vector<std::string>& list, const std::string& f) {
      return std::count(list.begin(), list.end(), f) != 0;
    };
    for (const std::string& f : r.files) {
      const Holds h = HoldsAt(w.folder, f);
      if (listed(r.goneSince, f)) {
        EXPECT_EQ(h, Holds::Absent) << f << AdviceTrace(boxes);
      }
      if (listed(r.changedSince, f) || listed(r.goneSince, f) || listed(r.earlierLost, f)) continue;
      if (r.outcome == Outcome::Completed) {
        EXPECT_EQ(h, IsMember(f) ? Holds::New : Holds::Absent) << "called new: " << f << AdviceTrace(boxes);
      }
      if (r.outcome == Outcome::Undone) {
        EXPECT_EQ(h, HadEarlier(f) ? Holds::Earlier : Holds::Absent) << "called earlier: " << f << AdviceTrace(boxes);
      }
    }
    for (const std::string& f : r.changedSince) {
      const Holds h = HoldsAt(w.folder, f);
      const Holds whole = r.outcome == Outcome::Completed ? (IsMember(f) ? Holds::New : Holds::Absent)
                                                          : (HadEarlier(f) ? Holds::Earlier : Holds::Absent);
      EXPECT_NE(h, whole) << "called changed: " << f << AdviceTrace(boxes);
    }
    // Nowhere in the folder (what the user moved elsewhere the recovery cannot know).
    for (const std::string& f : r.earlierLost)
      for (const auto& e : fs::directory_iterator(w.folder)) {
        if (IsRegular(e.path())) {
          EXPECT_NE(ReadBytes(e.path().string()), Bytes("old", f)) << "called lost: " << f << AdviceTrace(boxes);
        }
      }
    for (const std::string& f : r.inTheWay) {
      EXPECT_FALSE(IsOwnName(f)) << f << AdviceTrace(boxes);
      EXPECT_TRUE(fs::exists(fs::symlink_status(w.folder / f))) << f << AdviceTrace(boxes);
    }
  }
  // Settled and not refused: whole, but for what the user changed (and the box named).
  if (!refusal && (!outcome || outcome == Outcome::Completed || outcome == Outcome::Undone)) {
    std::set<std::string> named(w.changedByUser);
    if (outcome) {
      for (const auto* list : {&recovered[0].changedSince, &recovered[0].goneSince, &recovered[0].earlierLost})
        named.insert(list->begin(), list->end());
    }
    bool allNew = true, allEarlier = true;
    for (const std::string& f : kTargets) {
      if (named.count(f) != 0) continue;
      const Holds h = HoldsAt(w.folder, f);
      allNew = allNew && h == (IsMember(f) ? Holds::New : Holds::Absent);
      allEarlier = allEarlier && h == (HadEarlier(f) ? Holds::Earlier : Holds::Absent);
    }
    // A set whose journal was removed from outside cannot be settled: the keep files that
    // hold what is not in place are told of instead.
    if (w.journalRemoved && !allNew && !allEarlier) {
      for (const std::string& f : kEarlierFiles) {
        if (HoldsAt(w.folder, f) == Holds::Earlier || after.count(Bytes("old", f)) == 0) continue;
        EXPECT_TRUE(std::any_of(orphans.begin(), orphans.end(),
                                [&](const auto& o) {
                                  return std::any_of(o.earlierInKeeps.begin(), o.earlierInKeeps.end(),
                                                     [&](const std::string& l) { return l.rfind(f + " ← ", 0) == 0; });
                                }))
            << "the earlier " << f << " untold" << AdviceTrace(boxes);
      }
    } else {
      EXPECT_TRUE(allNew || allEarlier) << "a mixed set" << AdviceTrace(boxes);
    }
  }

  // What a box names to be moved away is moved; then the project runs, within a few tries.
  if (refusal) {
    EXPECT_TRUE(FollowAdvice(w, *refusal, boxes)) << "a refusal without advice" << AdviceTrace(boxes);
  } else if (outcome == Outcome::Unsettled && !recovered[0].inTheWay.empty()) {
    for (const std::string& f : recovered[0].inTheWay) MoveAway(w, f);
  }
  bool ran = false;
  for (int attempt = 0; attempt < 4 && !ran; ++attempt) {
    try {
      CommitGeneration(w.folder, "run");
      ran = true;
    } catch (const platform::FileError& e) {
      if (!FollowAdvice(w, e, boxes)) {
        ADD_FAILURE() << "a refusal without advice" << AdviceTrace(boxes);
        return;
      }
    }
  }
  for (const auto& m : ui->messages) boxes.push_back(m.text);
  ASSERT_TRUE(ran) << "the project never ran" << AdviceTrace(boxes);
  for (const std::string& f : kTargets) {
    // A file the run removes goes only where it is a plain file: what the user put there stays.
    if (!IsMember(f) && w.changedByUser.count(f) != 0) continue;
    EXPECT_EQ(HoldsAt(w.folder, f), IsMember(f) ? Holds::Run : Holds::Absent) << f << AdviceTrace(boxes);
  }
  // (The run itself replaces its result files, the user's edits of them too, as it should.)
  // Nothing of the program's own is left but keep files that a box told of.
  for (const std::string& own : OwnFilesIn(w.folder)) {
    if (w.inTheWayOfOwn.count(own) != 0) continue;  // not the program's to remove
    const bool told =
        std::any_of(boxes.begin(), boxes.end(), [&](const std::string& b) { return b.find(own) != std::string::npos; });
    EXPECT_TRUE(own.rfind(".vd2-keep-", 0) == 0 && told) << "left behind: " << own << AdviceTrace(boxes);
  }
}

// Plays every event over a fault's folder; folders that the faults leave alike are played once.
void PlayTheWorld(const std::vector<Case>& cases) {
  const int before = g_cases;
  std::set<std::string> seen;
  for (const Case& c : cases) {
    TempDir probe;
    WriteEarlier(probe.path());
    c.fault(probe.path());
    // What the folder holds, up to the process numbers in the program's own names.
    std::string shape;
    for (const auto& e : fs::directory_iterator(probe.path())) {
      std::string name = e.path().filename().string();
      if (IsOwnName(name)) name = name.substr(0, 9);
      shape += name + "=" + (IsRegular(e.path()) ? ReadBytes(e.path().string()).substr(0, 64) : "?") + ";";
      shape += std::to_string(fs::hard_link_count(e.path())) + "\n";
    }
    if (!seen.insert(shape).second) continue;
    const std::vector<Event> events = EventsFor(probe.path());
    for (const Event& e : events) {
      Judge(c, e);
      if (::testing::Test::HasFailure()) return;  // the first case that fails is enough to read
    }
  }
  ::testing::Test::RecordProperty("cases", g_cases - before);
}

std::vector<Case> CommitFaults(Act act) {
  std::vector<Case> cases;
  for (const Point& p : CallsOfACommit()) {
    cases.push_back({std::string(act == Act::Kill ? "killed at " : "failing ") + testsupport::CallName(p.call) + " " +
                         std::to_string(p.n),
                     [p, act](const fs::path& dir) {
                       RunUnder({{p.call, p.n, act}}, [&] { CommitGeneration(dir, "new"); });
                     }});
  }
  return cases;
}

}  // namespace

TEST(TheWorldAfterACrash, AKillAtEveryCallOfACommitThenEveryEvent) { PlayTheWorld(CommitFaults(Act::Kill)); }

TEST(TheWorldAfterACrash, AFailureAtEveryCallOfACommitThenEveryEvent) { PlayTheWorld(CommitFaults(Act::Fail)); }

TEST(TheWorldAfterACrash, AKillAtEveryCallOfAFirstRunsCommitThenEveryEvent) {
  struct FirstRun {
    FirstRun() { g_firstRun = true; }
    ~FirstRun() { g_firstRun = false; }
  } firstRun;
  PlayTheWorld(CommitFaults(Act::Kill));
}

TEST(TheWorldAfterACrash, AKillOrAFailureAtEveryCallOfARecovery) {
  // The commit killed midway forward (h.out new, the rest not), or with a new file lost too
  // (to be undone); then the recovery meets a fault at each of its calls; then anything.
  for (const bool loseATemporary : {false, true}) {
    const auto killedCommit = [loseATemporary](const fs::path& dir) {
      RunUnder({{FileCall::Rename, 2, Act::Kill}}, [&] { CommitGeneration(dir, "new"); });
      if (!loseATemporary) return;
      std::string last;
      for (const std::string& n : OwnFilesIn(dir))
        if (n.size() > 4 && n.substr(n.size() - 4) == ".tmp") last = std::max(last, n);
      fs::remove(dir / last);
    };
    TempDir counted;
    WriteEarlier(counted.path());
    killedCommit(counted.path());
    std::vector<Point> points;
    {
      const FileFaults counting;
      (void)platform::RecoverFolder(counted.path().string());
      std::map<FileCall, int> seen;
      for (FileCall call : counting.calls()) points.push_back({call, ++seen[call]});
    }
    ASSERT_GE(points.size(), 3u);
    std::vector<Case> cases;
    for (const Point& p : points)
      for (const Act act : {Act::Kill, Act::Fail})
        cases.push_back({std::string(loseATemporary ? "a new file lost, " : "") + "the recovery " +
                             (act == Act::Kill ? "killed at " : "failing at ") + testsupport::CallName(p.call) + " " +
                             std::to_string(p.n),
                         [killedCommit, p, act](const fs::path& dir) {
                           killedCommit(dir);
                           RunUnder({{p.call, p.n, act}}, [&] { (void)platform::RecoverFolder(dir.string()); });
                         }});
    PlayTheWorld(cases);
  }
}

TEST(TheWorldAfterACrash, OneBitFlippedAtEachByteOfAKilledCommitsJournal) {
  // Killed midway forward; the journal then loses one bit, at each of its bytes in turn.
  TempDir probe;
  WriteEarlier(probe.path());
  RunUnder({{FileCall::Rename, 2, Act::Kill}}, [&] { CommitGeneration(probe.path(), "new"); });
  const std::size_t size = ReadBytes((probe.path() / JournalIn(probe.path())).string()).size();
  ASSERT_GT(size, 100u);
  const Case killed{"killed at rename 2", [](const fs::path& dir) {
                      RunUnder({{FileCall::Rename, 2, Act::Kill}}, [&] { CommitGeneration(dir, "new"); });
                    }};
  for (std::size_t at = 0; at < size; ++at) {
    Judge(killed, {"bit " + std::to_string(at % 8) + " of byte " + std::to_string(at) + " flipped", [at](World& w) {
                     const std::string path = (w.folder / JournalIn(w.folder)).string();
                     std::string text = ReadBytes(path);
                     text[at] = static_cast<char>(text[at] ^ (1 << (at % 8)));
                     const int fd = ::open(path.c_str(), O_WRONLY);
                     ASSERT_EQ(::pwrite(fd, text.data(), text.size(), 0), static_cast<ssize_t>(text.size()));
                     ::close(fd);
                   }});
    if (::testing::Test::HasFailure()) return;
  }
  ::testing::Test::RecordProperty("cases", static_cast<int>(size));
}
