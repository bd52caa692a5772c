#include "resultfiles/survey.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <system_error>

#include "platform/regular_file.h"
#include "platform/textfile.h"
#include "resultfiles/file_calls.h"
#include "resultfiles/folder_names.h"

namespace fs = std::filesystem;

namespace resultfiles {

using platform::AsciiLower;

namespace {

// A later version's heading: "vd2-journal <n>" with n beyond this version's.
bool LaterVersion(const std::string& text) {
  constexpr std::string_view kHeading = "vd2-journal ";
  if (text.compare(0, kHeading.size(), kHeading) != 0) return false;
  const std::size_t end = text.find('\n');
  const std::string number = text.substr(kHeading.size(), end == std::string::npos ? 0 : end - kHeading.size());
  if (number.empty() || number.size() > 6 ||
      !std::all_of(number.begin(), number.end(), [](char c) { return c >= '0' && c <= '9'; }))
    return false;
  return std::stoi(number) > 4;
}

}  // namespace

std::optional<std::string> ReadJournalText(int fd) {
  struct stat st {};
  std::string text;
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || !platform::ReadOpenFile(fd, text, kJournalLimit))
    return std::nullopt;
  return text;
}

std::optional<Journal> JournalOfText(std::string_view text, const std::optional<std::string>& tag) {
  std::optional<Journal> journal = ParseJournal(text);
  if (journal && tag && *tag != ProjectTag(journal->project)) journal.reset();
  return journal;
}

bool EmptyJournalNeverWritten(const std::string& folder, const std::string& journalPath,
                              const std::optional<std::string>& tag) {
  return !tag && KeepNamesOfProcess(folder, OwnerOfOwnFile(fs::path(journalPath).filename().string())).empty();
}

std::vector<SetWithoutJournal> SetsWithoutJournal(const std::string& folder) {
  const std::string dir = FolderName(folder);
  std::set<std::string> withJournal;
  for (const SurveyedJournal& j : SurveyJournals(dir)) withJournal.insert(j.Owner());
  std::map<std::string, SetWithoutJournal> sets;
  std::error_code ec;
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (OwnFileKindOf(name) != OwnFileKind::Keep) continue;
    const std::string process = OwnerOfOwnFile(name);
    if (process.empty() || withJournal.count(process) != 0) continue;
    SetWithoutJournal& set = sets[process];
    set.process = process;
    if (const std::optional<std::string> target = TargetOfKeepName(name)) set.files.push_back(*target);
  }
  std::vector<SetWithoutJournal> found;
  for (auto& [process, set] : sets) {
    std::sort(set.files.begin(), set.files.end());
    found.push_back(std::move(set));
  }
  return found;
}

std::string ProjectOfFiles(const std::vector<std::string>& files) {
  std::string shortest;
  for (const std::string& f : files) {
    const std::string project = ProjectNameOf(f);
    if (shortest.empty() || project.size() < shortest.size()) shortest = project;
  }
  const bool all = !shortest.empty() && std::all_of(files.begin(), files.end(),
                                                    [&](const std::string& f) { return IsFileOfProject(f, shortest); });
  return all ? shortest : std::string();
}

std::string SurveyedJournal::Owner() const { return OwnerOfOwnFile(fs::path(path).filename().string()); }
std::string SurveyedJournal::Folder() const { return FolderOf(path); }

bool SurveyedJournal::NamesAnyOf(const std::set<std::string>& lowerNames) const {
  if (journal)
    return std::any_of(journal->entries.begin(), journal->entries.end(),
                       [&](const JournalEntry& e) { return lowerNames.count(AsciiLower(e.target)) != 0; });
  return std::any_of(hints.targets.begin(), hints.targets.end(), [&](const auto& t) { return lowerNames.count(t); });
}

bool SurveyedJournal::MayConcern(const std::string& project) const {
  if (tag) return *tag == ProjectTag(project);
  if (journal) return journal->project == project;
  if (!hints.project.empty()) return hints.project == project;
  // A journal of an earlier version that names no project: whatever it may name.
  return true;
}

bool SurveyedJournal::MayName(const std::string& project, const std::set<std::string>& lowerNames) const {
  if (journal) return NamesAnyOf(lowerNames);
  if (tag) return MayConcern(project);
  if (NamesAnyOf(lowerNames)) return true;
  // A text that names files but no project names none of these.
  if (hints.project.empty() && !hints.targets.empty()) return false;
  return MayConcern(project);
}

std::vector<std::string> SurveyedJournal::FilesNamed(const std::set<std::string>& projectNames) const {
  std::vector<std::string> files;
  if (journal) {
    for (const JournalEntry& e : journal->entries) files.push_back(e.target);
    return files;
  }
  for (const std::string& name : KeepNamesOfProcess(Folder(), Owner()))
    if (const std::optional<std::string> target = TargetOfKeepName(name)) files.push_back(*target);
  for (const std::string& t : hints.targets)
    if (!hints.checked || projectNames.count(t) != 0) files.push_back(t);
  std::vector<std::string> unique;
  std::set<std::string> seen;
  for (const std::string& f : files)
    if (seen.insert(AsciiLower(f)).second) unique.push_back(f);
  return unique;
}

std::vector<SurveyedJournal> SurveyJournals(const std::string& folder) {
  const std::string dir = FolderName(folder);
  std::vector<SurveyedJournal> journals;
  std::error_code ec;
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (OwnFileKindOf(name) != OwnFileKind::Journal) continue;
    const std::optional<struct stat> st = Lstat(it->path().string());
    // Anything but a plain file under a journal's name is no file of this program's.
    if (!st || !S_ISREG(st->st_mode)) continue;
    SurveyedJournal j;
    j.path = it->path().string();
    j.owner = st->st_uid;
    j.own = st->st_uid == ::geteuid();
    j.tag = ProjectTagOfJournalName(name);
    journals.push_back(std::move(j));
  }
  std::sort(journals.begin(), journals.end(), [](const auto& a, const auto& b) { return a.path < b.path; });
  for (SurveyedJournal& j : journals) {
    const int fd = calls::OpenJournal(j.path.c_str());
    if (fd < 0) {
      j.state = errno == ENOENT ? SurveyedJournal::State::Gone : SurveyedJournal::State::Damaged;
      continue;
    }
    j.live = HeldByAnother(fd);
    const std::optional<std::string> text = ReadJournalText(fd);
    ::close(fd);
    if (!text) {
      j.state = SurveyedJournal::State::Damaged;
      continue;
    }
    if (text->empty()) {
      const bool damaged = !j.live && !EmptyJournalNeverWritten(dir, j.path, j.tag);
      j.state = damaged ? SurveyedJournal::State::Damaged : SurveyedJournal::State::Unwritten;
      continue;
    }
    j.journal = JournalOfText(*text, j.tag);
    if (j.journal) {
      j.state = SurveyedJournal::State::Unsettled;
      continue;
    }
    j.hints = HintsOfJournal(*text);
    // A journal named as this version names its journals is of the version that checks itself.
    j.hints.checked = j.hints.checked || j.tag.has_value();
    j.state = LaterVersion(*text) ? SurveyedJournal::State::NotUnderstood : SurveyedJournal::State::Damaged;
  }
  return journals;
}

}  // namespace resultfiles
