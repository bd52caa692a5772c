// The world after a crash, as it comes: every call of a set's commit and of a recovery (a
// kill there, or a failure there), crossed with what may happen to the folder before it is
// next used (a copy, a touch, an edit, a file in the way, a damaged journal, a lost keep
// name, other users' twins), with a second project's damaged journal always beside it. The
// next use is an open of the project or a run, in turn. Every case is judged by the same
// invariants, read off what the user is told:
//  - every line of every box that names a file is true: a file called new, earlier, changed,
//    missing, lost or in the way is so, a line "<file> ← <keep>" names a file that holds that
//    file's earlier bytes and no other file of the folder does, a twin named is there;
//  - no box is shown twice in one use, and once the advice is followed and the project has
//    run, the next use shows none;
//  - the recovery leaves the set whole (all new, or all as it was), or a box says it may be
//    mixed; a forward play that had ended is never undone;
//  - no bytes that were only in one file are lost: the user's own changes always stay, the
//    earlier contents stay unless the set was completed, the new ones unless it was undone;
//  - once the advice is followed, the project runs, and none of the program's own files is
//    left but the second project's.
#include <fcntl.h>
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "platform/errors.h"
#include "platform/fake_ui.h"
#include "resultfiles/commit_error.h"
#include "resultfiles/file_calls.h"
#include "resultfiles/folder_names.h"
#include "resultfiles/journal_text.h"
#include "resultfiles/recovery.h"
#include "resultfiles/settling.h"
#include "resultfiles/text_writer.h"
#include "resultfiles/texts.h"
#include "support/file_faults.h"
#include "support/test_support.h"

namespace fs = std::filesystem;
using resultfiles::CommitError;
using resultfiles::FileCall;
using Outcome = resultfiles::RecoveredCommit::Outcome;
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
  resultfiles::FileSet set;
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

// The journal of project h (its name carries its project); the second project's is never it.
std::string JournalIn(const fs::path& dir) {
  for (const std::string& n : OwnFilesIn(dir))
    if (n.rfind(".vd2-journal-", 0) == 0 && n.size() > 2 && n.substr(n.size() - 2) == "-h") return n;
  return {};
}

// The second project of the folder, g: a run of it died with its journal damaged, and the only
// copy of its earlier g.out under a keep name. Nothing of it is ever carried out, cleaned,
// handed over, or told of for h.
int GsProcess() {
  static const int pid = testsupport::DeadProcessId();
  return pid;
}
const std::string kGsEarlier = "old g.out\r\n";
std::string GsKeep() { return resultfiles::KeepNameFor(static_cast<unsigned long>(GsProcess()), 1, "g.out"); }
std::string GsJournal() { return resultfiles::JournalNameFor(static_cast<unsigned long>(GsProcess()), 2, "g"); }
std::string GsJournalText() { return "vd2-journal 4\nproject\tg\nM\t.vd2-" + std::to_string(GsProcess()) + "-3.tmp\t"; }
void WriteGsDamage(const fs::path& dir) {
  WriteBytes((dir / "g.out").string(), "new g.out\r\n");
  WriteBytes((dir / GsKeep()).string(), kGsEarlier);
  WriteBytes((dir / GsJournal()).string(), GsJournalText());
}
bool IsGs(const std::string& name) { return name == GsKeep() || name == GsJournal(); }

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
  // A child that took the number of g's dead process again (the numbers wrap quickly on a
  // busy machine) would make its files under that process's names, which g's damaged journal
  // holds back: the folder would not be the one the probe saw. Another child is made.
  constexpr int kNumberTaken = 97;
  for (;;) {
    const pid_t child = ::fork();
    if (child == 0) {
      if (::getpid() == GsProcess()) ::_exit(kNumberTaken);
      run();
      ::_exit(0);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != kNumberTaken) return;
  }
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
  // Two boxes of one use may name the same file (the recovery's and the refusal's): moved once.
  std::error_code ec;
  if (fs::symlink_status(from, ec).type() == fs::file_type::not_found) return;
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
  const auto parsed = resultfiles::ParseJournal(ReadBytes((folder / journal).string()));
  if (!parsed) return {};
  for (const resultfiles::JournalEntry& e : parsed->entries)
    if (e.target == target) return role.rfind("keep", 0) == 0 ? e.keep : e.temporary;
  return {};
}

// The part a file plays, for the files a fault left; none for debris that no journal names.
std::optional<std::string> RoleOf(const fs::path& folder, const std::string& name) {
  if (!IsOwnName(name))
    return std::count(kTargets.begin(), kTargets.end(), name) != 0 ? std::optional(name) : std::nullopt;
  if (JournalIn(folder).empty()) return std::nullopt;
  if (name == JournalIn(folder)) return std::string("journal");
  const auto parsed = resultfiles::ParseJournal(ReadBytes((folder / JournalIn(folder)).string()));
  if (!parsed) return std::nullopt;
  for (const resultfiles::JournalEntry& e : parsed->entries) {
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
      for (std::size_t cut = text.find('\n'), start = 0; cut != std::string::npos && cut + 1 < text.size();
           start = cut + 1, cut = text.find('\n', cut + 1)) {
        events.push_back({"the journal cut after byte " + std::to_string(cut + 1),
                          [cut, at](World& w) { fs::resize_file(at(w, "journal"), cut + 1); }});
        const std::size_t inside = start + (cut - start) / 2;  // the middle of a line
        events.push_back({"the journal cut inside a line at byte " + std::to_string(inside),
                          [inside, at](World& w) { fs::resize_file(at(w, "journal"), inside); }});
      }
    }
  }
  // Something at the name of a target that is not there at this point (a file the set adds
  // or removes; every file of a first run).
  for (const std::string& f : kTargets) {
    std::error_code ec;
    if (fs::symlink_status(folder / f, ec).type() != fs::file_type::not_found) continue;
    for (const char* kind : {"a link", "a FIFO", "a folder"}) {
      events.push_back({std::string(kind) + " at the absent " + f, [f, kind = std::string(kind)](World& w) {
                          const fs::path p = w.folder / f;
                          if (kind == "a link")
                            fs::create_symlink("nowhere", p);
                          else if (kind == "a FIFO")
                            testsupport::MakeFifo(p.string());
                          else
                            fs::create_directory(p);
                          w.changedByUser.insert(f);
                        }});
    }
  }
  if (::geteuid() == 0) {
    // Told all at once: followed once, the next run goes.
    events.push_back({"another user's twins of every file", [](World& w) {
                        for (const std::string& f : kTargets) {
                          std::string upper = f;
                          for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
                          const fs::path twin = w.folder / upper;
                          WriteBytes(twin.string(), "theirs " + f + "\r\n");
                          ASSERT_EQ(::chown(twin.c_str(), 65534, 65534), 0);
                          w.precious.insert("theirs " + f + "\r\n");
                        }
                      }});
  }
  return events;
}

// ---------------------------------------------------------------- the boxes

std::string AdviceTrace(const std::vector<std::string>& boxes) {
  std::string t;
  for (const std::string& b : boxes) t += "\n--- box:\n" + b;
  return t;
}

std::vector<std::string> LinesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (;;) {
    const std::size_t end = text.find('\r', start);
    lines.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
    if (end == std::string::npos) return lines;
    start = end + 1;
  }
}

// What the boxes of one use say, line by line: each heading tells what the file lines after it
// are.
struct Said {
  std::optional<Outcome> outcome;  // of the set's own settling
  bool mayBeMixed = false;         // a box says the set may be mixed, or cannot be settled
  std::vector<std::string> called[9];
  enum List { New, Earlier, Changed, Missing, Lost, InTheWay, Keeps, Twins, Unsettled };
  std::vector<std::string> journals;  // "ジャーナル：" lines: the journals a box asks to remove
};

void ReadBox(const std::string& text, Said& said) {
  struct Heading {
    std::string text;
    int list;  // -1: lines after it are none of the lists
    std::optional<Outcome> outcome = std::nullopt;
    bool mixed = false;
  };
  const std::vector<Heading> headings = {
      {"書き込みを完了しました", Said::New, Outcome::Completed},
      {"書き込みを取り消しました", Said::Earlier, Outcome::Undone},
      {"次のファイルを前の内容に戻せませんでした", Said::Keeps, Outcome::Failed, true},
      {"書き込みを仕上げられませんでした", Said::Unsettled, Outcome::Unsettled, true},
      {"前の内容は「←」の右のファイルに残っています", Said::Keeps},
      {resultfiles::kEarlierContentsInKeepsText, Said::Keeps},
      {resultfiles::kHandedOverText, Said::Keeps},
      {resultfiles::kMoveOthersAwayText, Said::InTheWay},
      {"その後に変えられていたため", Said::Changed},
      {"見つかりませんでした", Said::Missing},
      {"前の内容がどこにも見つからないため", Said::Lost},
      {resultfiles::kJournalLostMixedText, Said::Unsettled, std::nullopt, true},
      {resultfiles::kJournalLostText, -1},
      {resultfiles::kUnsettledOnOpenText, Said::Unsettled, std::nullopt, true},
      {resultfiles::kJournalNotUnderstoodText, -1, std::nullopt, true},
      {resultfiles::kJournalNotUnderstoodOnOpenText, -1, std::nullopt, true},
      {resultfiles::kUnsettledSetText, Said::Unsettled, std::nullopt, true},
      {resultfiles::kForeignTwinText, Said::Twins},
      {resultfiles::kRemoveDamagedJournalText, -1},
      {resultfiles::kRemoveDamagedJournalNoKeepsText, -1},
      {resultfiles::kTryAgainText, -1},
      {resultfiles::kInTheWayText, -1},
      {resultfiles::kUndecidedJournalText, -1, std::nullopt, true},
  };
  int list = -1;
  for (const std::string& line : LinesOf(text)) {
    if (line.rfind("フォルダ：", 0) == 0) continue;
    if (line.rfind("ジャーナル：", 0) == 0) {
      const std::size_t owner = line.find("（所有者：");
      said.journals.push_back(
          line.substr(std::string("ジャーナル：").size(),
                      owner == std::string::npos ? std::string::npos : owner - std::string("ジャーナル：").size()));
      list = -1;
      continue;
    }
    bool heading = false;
    for (const Heading& h : headings) {
      if (line.find(h.text) == std::string::npos) continue;
      heading = true;
      list = h.list;
      if (h.outcome) said.outcome = h.outcome;
      said.mayBeMixed = said.mayBeMixed || h.mixed;
    }
    // A line of the failure itself ("書き込みできません。" and the like) names no file.
    if (heading || list < 0 || line.find('\xe3') == 0) continue;
    said.called[list].push_back(line);
  }
}

// ---------------------------------------------------------------- following the advice

// Follows what a box or a refusal says to do; false when it says nothing that can be done.
bool FollowAdvice(World& w, const std::string& text, const std::string& refusedPath) {
  Said said;
  ReadBox(text, said);
  bool done = false;
  for (const std::string& name : said.called[Said::InTheWay]) {
    EXPECT_FALSE(IsOwnName(name)) << "a box offers a file of the program's own: " << name;
    MoveAway(w, name);
    done = true;
  }
  if (text.find(resultfiles::kRemoveDamagedJournalText) != std::string::npos ||
      text.find(resultfiles::kRemoveDamagedJournalNoKeepsText) != std::string::npos) {
    // What the earlier files' contents are in is moved away first, then the journal goes.
    for (const std::string& line : said.called[Said::Keeps]) {
      const std::size_t arrow = line.find(" ← ");
      if (arrow == std::string::npos) continue;
      const std::string keep = line.substr(arrow + std::string(" ← ").size());
      fs::create_directories(Moved(w));
      std::error_code ec;
      fs::rename(w.folder / keep, Moved(w) / ("taken-" + keep), ec);
      EXPECT_FALSE(ec) << "the file a box names cannot be moved away: " << keep;
    }
    for (const std::string& journal : said.journals) {
      EXPECT_NE(fs::path(journal).filename().string(), GsJournal()) << "another project's journal offered";
      EXPECT_TRUE(fs::remove(journal)) << "the journal a box names is not there: " << journal;
      done = true;
    }
  }
  for (const std::string& twin : said.called[Said::Twins]) {
    MoveAway(w, twin.substr(0, twin.find("（所有者：")));
    done = true;
  }
  if (text.find(resultfiles::kInTheWayText) != std::string::npos && !refusedPath.empty()) {
    MoveAway(w, refusedPath);
    done = true;
  }
  // "Try again" is followed by trying again.
  return done || text.find(resultfiles::kTryAgainText) != std::string::npos;
}

// What a use cut short by the fault had told the user already: kept beside the folder, for it
// outlives the process that showed it.
fs::path ToldFile(const fs::path& dir) { return dir.string() + ".told"; }
void TellBefore(const fs::path& dir, const std::string& box) {
  WriteBytes(ToldFile(dir).string(),
             (fs::exists(ToldFile(dir)) ? ReadBytes(ToldFile(dir).string()) : std::string()) + box + '\0');
}
std::vector<std::string> ToldBefore(const fs::path& dir) {
  std::vector<std::string> boxes;
  if (!fs::exists(ToldFile(dir))) return boxes;
  const std::string all = ReadBytes(ToldFile(dir).string());
  fs::remove(ToldFile(dir));
  for (std::size_t start = 0, end; (end = all.find('\0', start)) != std::string::npos; start = end + 1)
    boxes.push_back(all.substr(start, end - start));
  return boxes;
}

struct Case {
  std::string name;
  std::function<void(const fs::path&)> fault;  // leaves the folder as a fault does
};

// ---------------------------------------------------------------- the judge

// What the fault left: the set's journal and whether its forward play had ended (every
// temporary gone and the keep names being dropped; or every member that is there the new file
// itself, the folder being the one the play was made in).
bool ForwardEnded(const fs::path& folder) {
  const std::string j = JournalIn(folder);
  if (j.empty()) return false;
  const auto parsed = resultfiles::ParseJournal(ReadBytes((folder / j).string()));
  if (!parsed || parsed->undo) return false;
  bool temporaries = false, dropped = false, byIdentity = true, anyByIdentity = false, earlier = false;
  for (const resultfiles::JournalEntry& e : parsed->entries) {
    temporaries = temporaries || (!e.temporary.empty() && fs::exists(fs::symlink_status(folder / e.temporary)));
    dropped = dropped || (!e.keep.empty() && !fs::exists(fs::symlink_status(folder / e.keep)));
    earlier = earlier || HoldsAt(folder, e.target) == Holds::Earlier;
    if (e.removal) continue;
    const std::optional<resultfiles::FileId> id = resultfiles::FileIdAt((folder / e.target).string());
    const bool isNew = id && *id == e.replacement;
    byIdentity = byIdentity && (isNew || !id);
    anyByIdentity = anyByIdentity || isNew;
  }
  return !temporaries && !earlier && (dropped || (byIdentity && anyByIdentity));
}

// The whole set as the outcome leaves it: what f holds then.
Holds Whole(const std::string& f, Outcome outcome) {
  if (outcome == Outcome::Completed) return IsMember(f) ? Holds::New : Holds::Absent;
  return HadEarlier(f) ? Holds::Earlier : Holds::Absent;
}

// Every plain file's bytes right in the folder, by name.
std::map<std::string, std::string> FilesIn(const fs::path& dir) {
  std::map<std::string, std::string> files;
  for (const auto& e : fs::directory_iterator(dir))
    if (IsRegular(e.path())) files[e.path().filename().string()] = ReadBytes(e.path().string());
  return files;
}

// Checks every line of what one use said against the folder as the use left it.
void CheckWhatWasSaid(const World& w, const Said& said, const std::vector<std::string>& boxes) {
  const std::string trace = AdviceTrace(boxes);
  const auto files = FilesIn(w.folder);
  const Outcome outcome = said.outcome.value_or(Outcome::Undone);
  for (const std::string& f : said.called[Said::New]) {
    EXPECT_EQ(HoldsAt(w.folder, f), IsMember(f) ? Holds::New : Holds::Absent) << "called new: " << f << trace;
  }
  for (const std::string& f : said.called[Said::Earlier]) {
    EXPECT_EQ(HoldsAt(w.folder, f), HadEarlier(f) ? Holds::Earlier : Holds::Absent) << "called earlier: " << f << trace;
  }
  for (const std::string& f : said.called[Said::Changed]) {
    // A file of the set not as the set would have it; or what the user wrote under a keep
    // name, handed over beside its file.
    if (std::count(kTargets.begin(), kTargets.end(), f) != 0) {
      EXPECT_NE(HoldsAt(w.folder, f), Whole(f, outcome)) << "called changed: " << f << trace;
    } else {
      // Handed over: what only it holds (no second name of a file the user kept elsewhere).
      EXPECT_TRUE(fs::exists(fs::symlink_status(w.folder / f)) && !IsOwnName(f)) << "called changed: " << f << trace;
      if (IsRegular(w.folder / f)) {
        const std::string bytes = ReadBytes((w.folder / f).string());
        EXPECT_EQ(BytesUnder(w.folder).count(bytes), 1u) << "handed over, and kept elsewhere too: " << f << trace;
      }
    }
  }
  for (const std::string& f : said.called[Said::Missing]) {
    EXPECT_EQ(HoldsAt(w.folder, f), Holds::Absent) << "called missing: " << f << trace;
  }
  for (const std::string& f : said.called[Said::Lost]) {
    for (const auto& [name, bytes] : files) EXPECT_NE(bytes, Bytes("old", f)) << "called lost: " << f << trace;
  }
  for (const std::string& f : said.called[Said::InTheWay]) {
    EXPECT_FALSE(IsOwnName(f)) << f << trace;
    EXPECT_TRUE(fs::exists(fs::symlink_status(w.folder / f))) << "called in the way: " << f << trace;
  }
  for (const std::string& f : said.called[Said::Unsettled]) {
    EXPECT_TRUE(std::count(kTargets.begin(), kTargets.end(), f) != 0) << "no file of the set: " << f << trace;
  }
  for (const std::string& line : said.called[Said::Keeps]) {
    // "<file> ← <keep>": the keep holds that file's earlier bytes, and no other file does.
    const std::size_t arrow = line.find(" ← ");
    ASSERT_NE(arrow, std::string::npos) << line << trace;
    const std::string f = line.substr(0, arrow), keep = line.substr(arrow + std::string(" ← ").size());
    EXPECT_TRUE(std::count(kTargets.begin(), kTargets.end(), f) != 0) << "no file of the set: " << line << trace;
    EXPECT_FALSE(IsGs(keep)) << "another project's keep told of: " << line << trace;
    const auto it = files.find(keep);
    ASSERT_TRUE(it != files.end()) << "no such keep file: " << line << trace;
    EXPECT_EQ(it->second, Bytes("old", f)) << "the keep does not hold the file's earlier bytes: " << line << trace;
    const auto others = std::count_if(files.begin(), files.end(), [&](const auto& other) {
      return other.first != keep && other.second == it->second;
    });
    EXPECT_EQ(others, 0) << "a keep told of whose bytes are in another file too: " << line << trace;
  }
  for (const std::string& twin : said.called[Said::Twins]) {
    EXPECT_TRUE(fs::exists(twin.substr(0, twin.find("（所有者：")))) << "called a twin: " << twin << trace;
  }
  // No box twice in one use.
  const std::set<std::string> unique(boxes.begin(), boxes.end());
  EXPECT_EQ(unique.size(), boxes.size()) << "a box shown twice" << trace;
}

// One use of the folder: an open of the project, or a run. Returns its boxes (the refusal's
// description last), the refusal's path, and whether it refused.
struct Use {
  std::vector<std::string> boxes;
  std::optional<std::string> refusedPath;
};
// A run is one use from its start to its commit, which settles the folder once more before it
// writes (what the commit then writes is the advice loop's run, judged after it).
Use UseTheFolder(const fs::path& folder, bool run) {
  platform::ScopedFakeUI ui;
  Use use;
  std::vector<std::string> targets;
  for (const std::string& t : kTargets) targets.push_back((folder / t).string());
  try {
    const resultfiles::FolderUse whole;
    resultfiles::RecoverFolderBeside((folder / "h").string(), run ? targets : std::vector<std::string>{});
    if (run) resultfiles::RecoverFolderBeside((folder / "h").string(), targets);
  } catch (const platform::FileError& e) {
    use.refusedPath = e.path();
    use.boxes.push_back(e.description());
  }
  std::vector<std::string> shown;
  for (const auto& m : ui->messages) shown.push_back(m.text);
  use.boxes.insert(use.boxes.begin(), shown.begin(), shown.end());
  return use;
}

int g_cases = 0;  // cases played by this test program, told at the end of each table

void Judge(const Case& c, const Event& event) {
  const bool openFirst = ++g_cases % 2 == 0;  // the next use: an open, or a run, in turn
  SCOPED_TRACE(c.name + ", then " + event.name + (openFirst ? ", then the project opened" : ", then a run"));
  World w;
  w.root = std::make_unique<TempDir>();
  w.folder = w.root->path();
  WriteEarlier(w.folder);
  WriteGsDamage(w.folder);
  w.precious.insert(kGsEarlier);
  c.fault(w.folder);
  const std::vector<std::string> toldBefore = ToldBefore(w.folder);
  // Whatever happens next, a complete run's results are never undone.
  const bool forwardEnded = ForwardEnded(w.folder);
  // Before its journal, a commit's temporaries are only a dead writer's: no result yet.
  const bool commitBegan = !JournalIn(w.folder).empty();
  try {
    event.happen(w);
  } catch (const fs::filesystem_error& e) {
    // The fault left this folder otherwise than the probe's (a process number taken again by
    // the time it was asked, say): the event has nothing to act on here.
    return;
  }
  if (::testing::Test::HasFatalFailure()) return;

  // The next use, what it tells, and whether the run may go on.
  const std::multiset<std::string> before = BytesUnder(w.folder);
  const Use use = UseTheFolder(w.folder, !openFirst);
  std::vector<std::string> boxes = use.boxes;
  Said said;
  for (const std::string& b : boxes) ReadBox(b, said);
  const std::multiset<std::string> after = BytesUnder(w.folder);
  const std::string trace = AdviceTrace(boxes);
  const std::optional<Outcome> outcome = said.outcome;

  if (forwardEnded) {
    EXPECT_NE(outcome, Outcome::Undone) << "a complete set undone" << trace;
  }
  // No bytes that were only in one file are lost.
  for (const std::string& b : w.precious) EXPECT_NE(after.count(b), 0u) << "the user's bytes lost: " << b << trace;
  // The new bytes go only with an undoing, or once a box has said that a new run makes the
  // set whole (its journal gone).
  // A set with no journal left, all as it was, or all new (a whole forward play tidied up
  // without a word).
  const bool settled = JournalIn(w.folder).empty() || !IsRegular(w.folder / JournalIn(w.folder));
  bool allEarlierNow = settled, allNewNow = settled;
  for (const std::string& f : kTargets) {
    // A file the user changed is theirs (its bytes are judged as theirs): it tells nothing.
    if (w.changedByUser.count(f) != 0) continue;
    allEarlierNow = allEarlierNow && HoldsAt(w.folder, f) == Whole(f, Outcome::Undone);
    allNewNow = allNewNow && HoldsAt(w.folder, f) == Whole(f, Outcome::Completed);
  }
  // (A first run's set whose journal was removed from outside leaves no keep file: its
  // temporaries cannot be told from a killed writer's, and are cleaned as such.)
  std::vector<std::string> told = toldBefore;
  told.insert(told.end(), boxes.begin(), boxes.end());
  const bool newMayGo =
      outcome == Outcome::Undone || !commitBegan || allEarlierNow || (w.journalRemoved && g_firstRun) ||
      std::any_of(told.begin(), told.end(),
                  [](const std::string& b) { return b.find(resultfiles::kJournalLostMixedText) != std::string::npos; });
  for (const std::string& f : kTargets) {
    for (const char* generation : {"old", "new"}) {
      const std::string b = Bytes(generation, f);
      const bool mayGo = std::string(generation) == "old" ? outcome == Outcome::Completed || allNewNow : newMayGo;
      if (before.count(b) != 0 && !mayGo) {
        EXPECT_NE(after.count(b), 0u) << generation << " " << f << " lost" << trace;
      }
    }
  }
  CheckWhatWasSaid(w, said, boxes);
  // Told twice: any two boxes of one use about the set, whatever their words (the folder holds
  // one set of h's; a refusal after a box only adds that nothing was written).
  EXPECT_LE(use.boxes.size() - (use.refusedPath ? 1 : 0), 1u) << "a set told twice in one use" << trace;
  // Settled and nothing said to be mixed: whole, but for what the user changed (and a box named).
  Said saidBefore;
  for (const std::string& b : toldBefore) ReadBox(b, saidBefore);
  if (!use.refusedPath && !said.mayBeMixed && !saidBefore.mayBeMixed) {
    std::set<std::string> named(w.changedByUser);
    for (const int list : {Said::Changed, Said::Missing, Said::Lost})
      named.insert(said.called[list].begin(), said.called[list].end());
    bool allNew = true, allEarlier = true;
    for (const std::string& f : kTargets) {
      if (named.count(f) != 0) continue;
      allNew = allNew && HoldsAt(w.folder, f) == Whole(f, Outcome::Completed);
      allEarlier = allEarlier && HoldsAt(w.folder, f) == Whole(f, Outcome::Undone);
    }
    // A first run's set whose journal was removed from outside leaves no keep file: its
    // temporaries cannot be told from a killed writer's, and its partial set opens as one.
    if (!(w.journalRemoved && g_firstRun)) {
      EXPECT_TRUE(allNew || allEarlier) << "a mixed set, and no box says so" << trace;
    }
  }

  // What the boxes say to do is done; then the project runs, within a few tries.
  for (const std::string& b : use.boxes) (void)FollowAdvice(w, b, use.refusedPath.value_or(""));
  // The user's bytes in a file other than the set's own outlive the run.
  std::multiset<std::string> outsideTheSet;
  {
    std::error_code ec;
    for (fs::recursive_directory_iterator it(w.folder, ec), end; !ec && it != end; it.increment(ec))
      if (it->is_regular_file(ec) && !it->is_symlink(ec) &&
          !(it->path().parent_path() == w.folder &&
            std::count(kTargets.begin(), kTargets.end(), it->path().filename().string()) != 0) &&
          // A keep name that is a second name of a result file holds that file's bytes.
          std::none_of(kTargets.begin(), kTargets.end(), [&](const std::string& t) {
            std::error_code same;
            return fs::equivalent(it->path(), w.folder / t, same);
          }))
        outsideTheSet.insert(ReadBytes(it->path().string()));
  }
  bool ran = false;
  std::vector<std::string> runBoxes;
  // What a run's use says of the keep files is true when it is said (a later try may put them back).
  const auto keepsAsSaid = [&](const std::vector<platform::ShownMessage>& shown) {
    Said saidNow;
    for (const auto& m : shown) ReadBox(m.text, saidNow);
    for (const std::string& f : saidNow.called[Said::Keeps]) {
      const std::string keep = f.substr(f.find(" ← ") + std::string(" ← ").size());
      EXPECT_EQ(ReadBytes((w.folder / keep).string()), Bytes("old", f.substr(0, f.find(" ← "))))
          << f << AdviceTrace(boxes);
    }
  };
  for (int attempt = 0; attempt < 3 && !ran; ++attempt) {
    platform::ScopedFakeUI ui;
    try {
      CommitGeneration(w.folder, "run");
      ran = true;
      keepsAsSaid(ui->messages);
    } catch (const platform::FileError& e) {
      keepsAsSaid(ui->messages);
      boxes.push_back("refused: " + e.path() + "\n" + e.description());
      // The advice is the refusal's, or the box's before it, which the refusal does not repeat.
      bool advised = FollowAdvice(w, e.description(), e.path());
      for (const auto& m : ui->messages) advised = FollowAdvice(w, m.text, e.path()) || advised;
      if (!advised) {
        ADD_FAILURE() << "a refusal without advice" << AdviceTrace(boxes);
        return;
      }
    }
    for (const auto& m : ui->messages) {
      runBoxes.push_back(m.text);
      boxes.push_back(m.text);
    }
  }
  ASSERT_TRUE(ran) << "the project never ran" << AdviceTrace(boxes);
  // Advice that ends: a damaged journal's advice followed (its keep files moved away, the
  // journal removed), no box tells of that set again.
  const bool journalAdviceFollowed = std::any_of(use.boxes.begin(), use.boxes.end(), [](const std::string& b) {
    return b.find(resultfiles::kRemoveDamagedJournalText) != std::string::npos ||
           b.find(resultfiles::kRemoveDamagedJournalNoKeepsText) != std::string::npos;
  });
  if (journalAdviceFollowed) {
    for (const std::string& b : runBoxes) {
      EXPECT_TRUE(b.find(resultfiles::kJournalLostText) == std::string::npos &&
                  b.find(resultfiles::kJournalLostMixedText) == std::string::npos)
          << "advice that, followed, leads to another box" << AdviceTrace(boxes);
    }
  }
  for (const std::string& f : kTargets) {
    // A file the run removes goes only where it is a plain file: what the user put there stays.
    if (!IsMember(f) && w.changedByUser.count(f) != 0) continue;
    EXPECT_EQ(HoldsAt(w.folder, f), IsMember(f) ? Holds::Run : Holds::Absent) << f << AdviceTrace(boxes);
  }
  // The user's bytes outlive the advice and the run (but what they wrote into a result file,
  // which the run replaces as it should).
  const std::multiset<std::string> atTheEnd = BytesUnder(w.folder);
  for (const std::string& b : w.precious) {
    if (outsideTheSet.count(b) != 0) {
      EXPECT_NE(atTheEnd.count(b), 0u) << "the user's bytes lost: " << b << AdviceTrace(boxes);
    }
  }
  // Nothing of the program's own is left but the second project's, untouched.
  for (const std::string& own : OwnFilesIn(w.folder)) {
    if (w.inTheWayOfOwn.count(own) != 0) continue;  // not the program's to remove
    EXPECT_TRUE(IsGs(own)) << "left behind: " << own << AdviceTrace(boxes);
  }
  EXPECT_EQ(ReadBytes((w.folder / GsKeep()).string()), kGsEarlier) << AdviceTrace(boxes);
  EXPECT_EQ(ReadBytes((w.folder / GsJournal()).string()), GsJournalText()) << AdviceTrace(boxes);
  // Once the advice is followed and the project has run, the next use says nothing.
  const Use later = UseTheFolder(w.folder, false);
  EXPECT_TRUE(later.boxes.empty() && !later.refusedPath)
      << "a box after the advice" << AdviceTrace(later.boxes) << AdviceTrace(boxes);
}

// The table plays in memory where the machine has a tmpfs: the fsyncs, which the injector
// plays anyway, then cost nothing, and the table stays well within the time of a loaded CI.
std::unique_ptr<testsupport::ScopedEnv> InMemory() {
  std::error_code ec;
  if (!fs::is_directory("/dev/shm", ec) || ::access("/dev/shm", W_OK | X_OK) != 0) return nullptr;
  return std::make_unique<testsupport::ScopedEnv>("TMPDIR", std::string("/dev/shm"));
}

// Under the sanitizers, whose forks and file calls cost ten to twenty times as much, one case
// in eight is played (every fault and event still reached across the tables' strides): they
// look for what the code does to memory, which the Release run's every case already judges.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_UNDEFINED__)
constexpr int kStride = 8;
#else
constexpr int kStride = 1;
#endif

int FailuresSoFar() { return ::testing::UnitTest::GetInstance()->current_test_info()->result()->total_part_count(); }

// Plays every event over a fault's folder; folders that the faults leave alike are played once.
// Every case is played, whatever failed before it; past a number of failing cases the rest
// would only repeat them.
// Past this many failing cases the rest are not played (VD2_WORLD_FAILING sets it: 1 to find
// the first failing case of a change quickly).
int FailingCasesToShow() {
  const char* set = std::getenv("VD2_WORLD_FAILING");
  return set != nullptr && std::atoi(set) > 0 ? std::atoi(set) : 25;
}

// Two events one after the other: each event that removes or rewrites files, then each other
// one. A second event that no longer applies (its file gone with the first) is nothing to act
// on, as an event on a folder otherwise than the probe's. What the user writes under a keep
// name is played alone: without its journal, nothing tells it from the earlier contents.
std::vector<Event> PairsOf(const std::vector<Event>& events) {
  const auto rewrites = [](const std::string& name) {
    for (const char* what : {"the removal of", " removed", "as a new file", "an append to", "a truncation of",
                             "the journal emptied", "without the temporaries"})
      if (name.find(what) != std::string::npos) return true;
    return false;
  };
  std::vector<Event> pairs;
  const auto ofAKeep = [](const std::string& name) { return name.find("keep of ") != std::string::npos; };
  for (const Event& first : events) {
    if (!rewrites(first.name) || ofAKeep(first.name)) continue;
    for (const Event& second : events) {
      if (&second == &first || second.name == "nothing" || ofAKeep(second.name)) continue;
      pairs.push_back({first.name + ", then " + second.name, [first, second](World& w) {
                         first.happen(w);
                         ::testing::TestPartResultArray failed;
                         {
                           const ::testing::ScopedFakeTestPartResultReporter quiet(
                               ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &failed);
                           try {
                             second.happen(w);
                           } catch (const std::exception&) {
                             throw fs::filesystem_error("the second event does not apply", std::error_code());
                           }
                         }
                         if (failed.size() != 0)
                           throw fs::filesystem_error("the second event does not apply", std::error_code());
                         // What the user wrote and then wrote over is not theirs to keep any more,
                         // nor are bytes a generation of the set holds too.
                         const std::multiset<std::string> now = BytesUnder(w.folder);
                         std::multiset<std::string> precious;
                         for (const std::string& b : w.precious) {
                           bool generation = false;
                           for (const std::string& f : kTargets)
                             generation = generation || b == Bytes("old", f) || b == Bytes("new", f);
                           if (now.count(b) != 0 && !generation) precious.insert(b);
                         }
                         w.precious = precious;
                       }});
    }
  }
  return pairs;
}

void PlayTheWorld(const std::vector<Case>& cases, bool pairs = false) {
  const auto inMemory = InMemory();
  const int before = g_cases;
  int failing = 0, played = 0;
  std::set<std::string> seen;
  for (const Case& c : cases) {
    TempDir probe;
    WriteEarlier(probe.path());
    WriteGsDamage(probe.path());
    c.fault(probe.path());
    (void)ToldBefore(probe.path());
    // What the folder holds, up to the process numbers in the program's own names.
    std::string shape;
    for (const auto& e : fs::directory_iterator(probe.path())) {
      std::string name = e.path().filename().string();
      if (IsOwnName(name)) name = name.substr(0, 9);
      shape += name + "=" + (IsRegular(e.path()) ? ReadBytes(e.path().string()).substr(0, 64) : "?") + ";";
      shape += std::to_string(fs::hard_link_count(e.path())) + "\n";
    }
    if (!seen.insert(shape).second) continue;
    for (const Event& e : pairs ? PairsOf(EventsFor(probe.path())) : EventsFor(probe.path())) {
      if (played++ % kStride != 0) continue;
      const int failuresBefore = FailuresSoFar();
      Judge(c, e);
      if (FailuresSoFar() != failuresBefore && ++failing >= FailingCasesToShow()) {
        ADD_FAILURE() << failing << " failing cases: the rest not played";
        return;
      }
    }
  }
  ::testing::Test::RecordProperty("cases", g_cases - before);
}

// The errors a failing call fails with: EIO for every call; a link also with EPERM and EXDEV
// (a disk without links: the copy is taken instead), a write also with ENOSPC.
std::vector<int> ErrorsOf(FileCall call) {
  if (call == FileCall::Link) return {EIO, EPERM, EXDEV};
  if (call == FileCall::JournalWrite || call == FileCall::MarkWrite || call == FileCall::TemporaryWrite)
    return {EIO, ENOSPC};
  return {EIO};
}

std::vector<Case> CommitFaults(Act act) {
  std::vector<Case> cases;
  for (const Point& p : CallsOfACommit()) {
    for (const int error : act == Act::Kill ? std::vector<int>{0} : ErrorsOf(p.call)) {
      cases.push_back(
          {std::string(act == Act::Kill ? "killed at " : "failing ") + testsupport::CallName(p.call) + " " +
               std::to_string(p.n) + (error != 0 && error != EIO ? " with " + std::string(strerrorname_np(error)) : ""),
           [p, act, error](const fs::path& dir) {
             RunUnder({{p.call, p.n, act, error == 0 ? EIO : error}}, [&] { CommitGeneration(dir, "new"); });
           }});
    }
  }
  return cases;
}

}  // namespace

TEST(TheWorldAfterACrash, AKillAtEveryCallOfACommitThenEveryEvent) { PlayTheWorld(CommitFaults(Act::Kill)); }

TEST(TheWorldAfterACrash, AFailureAtEveryCallOfACommitThenEveryEvent) { PlayTheWorld(CommitFaults(Act::Fail)); }

TEST(TheWorldAfterACrash, AKillThenTwoEventsOneAfterTheOther) {
  // Where the keep names are being made, between the renames, and as the keep names go.
  std::vector<Case> cases;
  for (const Case& c : CommitFaults(Act::Kill))
    for (const char* at : {"killed at link 2", "killed at rename 2", "killed at unlink 1"})
      if (c.name == at) cases.push_back(c);
  ASSERT_EQ(cases.size(), 3u);
  PlayTheWorld(cases, /*pairs=*/true);
}

TEST(TheWorldAfterACrash, AKillAtEveryCallOfAFirstRunsCommitThenEveryEvent) {
  struct FirstRun {
    FirstRun() { g_firstRun = true; }
    ~FirstRun() { g_firstRun = false; }
  } firstRun;
  PlayTheWorld(CommitFaults(Act::Kill));
}

// The folder as a commit left it: killed midway forward (h.out new, the rest not); with a new
// file lost too (to be undone); with its journal removed from outside (nothing but the keep
// and temporary files tell of it); or killed while its files were written (nothing to settle,
// only temporaries to clean). Then the recovery meets a fault at each of its calls; then
// anything.
namespace {

enum class Left { Midway, NewFileLost, JournalGone, WhileWriting };

void PlayARecoveryOf(Left left) {
  const auto leftBy = [left](const fs::path& dir) {
    if (left == Left::WhileWriting) {
      RunUnder({{FileCall::TemporaryWrite, 3, Act::Kill}}, [&] { CommitGeneration(dir, "new"); });
      return;
    }
    RunUnder({{FileCall::Rename, 2, Act::Kill}}, [&] { CommitGeneration(dir, "new"); });
    if (left == Left::JournalGone) fs::remove(dir / JournalIn(dir));
    if (left != Left::NewFileLost) return;
    std::string last;
    for (const std::string& n : OwnFilesIn(dir))
      if (n.size() > 4 && n.substr(n.size() - 4) == ".tmp") last = std::max(last, n);
    fs::remove(dir / last);
  };
  const auto inMemory = InMemory();
  const char* what = left == Left::Midway        ? ""
                     : left == Left::NewFileLost ? "a new file lost, "
                     : left == Left::JournalGone ? "the journal removed, "
                                                 : "killed while writing, ";
  TempDir counted;
  WriteEarlier(counted.path());
  WriteGsDamage(counted.path());
  leftBy(counted.path());
  std::vector<Point> points;
  {
    // The recovery as a use of the folder runs it: told, then finished.
    const FileFaults counting;
    platform::ScopedFakeUI ui;
    for (const auto& r : resultfiles::RecoverFolder(counted.path().string()))
      resultfiles::FinishSetWhoseJournalIsGone(r);
    std::map<FileCall, int> seen;
    for (FileCall call : counting.calls()) points.push_back({call, ++seen[call]});
  }
  ASSERT_GE(points.size(), 1u) << what;
  std::vector<Case> cases;
  for (const Point& p : points)
    for (const Act act : {Act::Kill, Act::Fail})
      cases.push_back({std::string(what) + "the recovery " + (act == Act::Kill ? "killed at " : "failing at ") +
                           testsupport::CallName(p.call) + " " + std::to_string(p.n),
                       [leftBy, p, act](const fs::path& dir) {
                         leftBy(dir);
                         RunUnder({{p.call, p.n, act}}, [&] {
                           // A use of the folder: what it tells is told before it finishes.
                           for (const auto& r : resultfiles::RecoverFolder(dir.string())) {
                             if (!r.quiet) TellBefore(dir, resultfiles::RecoveredCommitText(r));
                             resultfiles::FinishSetWhoseJournalIsGone(r);
                           }
                         });
                       }});
  PlayTheWorld(cases);
}

}  // namespace

TEST(TheWorldAfterACrash, AKillOrAFailureAtEveryCallOfARecoveryMidway) { PlayARecoveryOf(Left::Midway); }
TEST(TheWorldAfterACrash, AKillOrAFailureAtEveryCallOfARecoveryWithANewFileLost) { PlayARecoveryOf(Left::NewFileLost); }
TEST(TheWorldAfterACrash, AKillOrAFailureAtEveryCallOfARecoveryWithTheJournalGone) {
  PlayARecoveryOf(Left::JournalGone);
}
TEST(TheWorldAfterACrash, AKillOrAFailureAtEveryCallOfARecoveryAfterAKilledWriter) {
  PlayARecoveryOf(Left::WhileWriting);
}

TEST(TheWorldAfterACrash, OneBitFlippedAtEachByteOfAKilledCommitsJournal) {
  // Killed midway forward; the journal then loses one bit, at each of its bytes in turn.
  const auto inMemory = InMemory();
  TempDir probe;
  WriteEarlier(probe.path());
  RunUnder({{FileCall::Rename, 2, Act::Kill}}, [&] { CommitGeneration(probe.path(), "new"); });
  const std::size_t size = ReadBytes((probe.path() / JournalIn(probe.path())).string()).size();
  ASSERT_GT(size, 100u);
  const Case killed{"killed at rename 2", [](const fs::path& dir) {
                      RunUnder({{FileCall::Rename, 2, Act::Kill}}, [&] { CommitGeneration(dir, "new"); });
                    }};
  int failing = 0;
  for (std::size_t at = 0; at < size; at += kStride) {
    const int failuresBefore = FailuresSoFar();
    Judge(killed, {"bit " + std::to_string(at % 8) + " of byte " + std::to_string(at) + " flipped", [at](World& w) {
                     const std::string path = (w.folder / JournalIn(w.folder)).string();
                     std::string text = ReadBytes(path);
                     text[at] = static_cast<char>(text[at] ^ (1 << (at % 8)));
                     const int fd = ::open(path.c_str(), O_WRONLY);
                     ASSERT_EQ(::pwrite(fd, text.data(), text.size(), 0), static_cast<ssize_t>(text.size()));
                     ::close(fd);
                   }});
    if (FailuresSoFar() != failuresBefore && ++failing >= FailingCasesToShow()) return;
  }
  ::testing::Test::RecordProperty("cases", static_cast<int>((size + kStride - 1) / kStride));
}
