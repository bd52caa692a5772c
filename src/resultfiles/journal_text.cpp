#include "resultfiles/journal_text.h"

#include <algorithm>
#include <cstdio>
#include <limits>

#include "platform/textfile.h"

namespace resultfiles {

using platform::AsciiLower;
namespace {

bool IsDigits(std::string_view s, std::size_t maxDigits) {
  return !s.empty() && s.size() <= maxDigits &&
         std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

bool StartsWith(std::string_view s, std::string_view prefix) { return s.substr(0, prefix.size()) == prefix; }

// "<pid>-<n>": a process id and a serial number.
bool IsOwnerAndSerial(std::string_view rest) {
  const std::size_t dash = rest.find('-');
  return dash != std::string_view::npos && IsDigits(rest.substr(0, dash), 10) && IsDigits(rest.substr(dash + 1), 20);
}

// "<pid>-<n>" or "<pid>-<n>-<name>": what follows the serial, if anything (an empty optional
// when the text is neither).
std::optional<std::optional<std::string_view>> OwnerSerialAndName(std::string_view rest) {
  const std::size_t first = rest.find('-');
  if (first == std::string_view::npos) return std::nullopt;
  const std::size_t second = rest.find('-', first + 1);
  if (second == std::string_view::npos)
    return IsOwnerAndSerial(rest) ? std::optional<std::optional<std::string_view>>(std::optional<std::string_view>())
                                  : std::nullopt;
  if (!IsOwnerAndSerial(rest.substr(0, second)) || second + 1 >= rest.size()) return std::nullopt;
  return std::optional<std::string_view>(rest.substr(second + 1));
}

// The longest target a keep name carries; a longer one is left out of it.
constexpr std::size_t kKeepTargetLimit = 160;
constexpr std::string_view kKeepSuffix = ".keep";
constexpr std::size_t kProjectTagLimit = 160;

// A plain file name: no folder part, not "." or "..", nothing the journal could not hold.
bool IsPlainName(std::string_view s) {
  return !s.empty() && s != "." && s != ".." && s.size() <= 4096 && s.find('/') == std::string_view::npos &&
         s.find('\0') == std::string_view::npos;
}

constexpr std::string_view kJournalHeading = "vd2-journal 4";
constexpr std::string_view kUncheckedHeading = "vd2-journal 3";  // without digests and check
constexpr std::string_view kIdsOnlyHeading = "vd2-journal 2";    // without project and modes
constexpr std::string_view kNamesOnlyHeading = "vd2-journal 1";  // names only
constexpr std::string_view kProjectField = "project";
constexpr std::string_view kSumField = "sum ";
constexpr std::size_t kJournalEntriesLimit = 1000;

bool Escaped(char c) { return c == '%' || c == '\t' || c == '\n' || c == '\r'; }

void AppendEscaped(std::string& out, std::string_view name) {
  static const char* const kHex = "0123456789ABCDEF";
  for (char c : name) {
    if (Escaped(c)) {
      out += '%';
      out += kHex[static_cast<unsigned char>(c) >> 4];
      out += kHex[static_cast<unsigned char>(c) & 15];
    } else {
      out += c;
    }
  }
}

// strict: only what AppendEscaped writes (the current version reads back byte for byte).
std::optional<std::string> Unescaped(std::string_view field, bool strict) {
  std::string out;
  for (std::size_t i = 0; i < field.size(); ++i) {
    if (field[i] != '%') {
      if (strict && Escaped(field[i])) return std::nullopt;
      out += field[i];
      continue;
    }
    if (i + 2 >= field.size()) return std::nullopt;
    int v = 0;
    for (int k = 1; k <= 2; ++k) {
      const char c = field[i + static_cast<std::size_t>(k)];
      v = v * 16 + (c >= '0' && c <= '9' ? c - '0' : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1000);
    }
    if (v < 0 || (strict && !Escaped(static_cast<char>(v)))) return std::nullopt;
    out += static_cast<char>(v);
    i += 2;
  }
  return out;
}

std::vector<std::string_view> Split(std::string_view line, char separator) {
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  for (;;) {
    const std::size_t end = line.find(separator, start);
    parts.push_back(line.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
    if (end == std::string_view::npos) return parts;
    start = end + 1;
  }
}

// A decimal of at most limit, as std::to_string writes it (no sign, no leading zeros) when
// canonical; the earlier versions' journals are read as they were.
std::optional<std::uint64_t> Unsigned(std::string_view s, std::uint64_t limit, bool canonical) {
  if (!IsDigits(s, 20) || (canonical && s.size() > 1 && s[0] == '0')) return std::nullopt;
  std::uint64_t v = 0;
  for (char c : s) {
    const auto d = static_cast<std::uint64_t>(c - '0');
    if (v > (limit - d) / 10) return std::nullopt;
    v = v * 10 + d;
  }
  return v;
}

// "-" for no file, else "<inode>.<size>.<seconds>.<nanoseconds>".
std::string IdText(const FileId& id) {
  if (!id.known()) return "-";
  return std::to_string(id.inode) + '.' + std::to_string(id.size) + '.' + std::to_string(id.seconds) + '.' +
         std::to_string(id.nanoseconds);
}

std::optional<FileId> ParseId(std::string_view text, bool canonical) {
  if (text == "-") return FileId{};
  const std::vector<std::string_view> parts = Split(text, '.');
  if (parts.size() != 4) return std::nullopt;
  constexpr auto kMax = static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());
  const auto inode = Unsigned(parts[0], std::numeric_limits<std::uint64_t>::max(), canonical);
  const auto size = Unsigned(parts[1], kMax, canonical);
  std::string_view secondsText = parts[2];
  const bool negative = !secondsText.empty() && secondsText[0] == '-';
  if (negative) secondsText.remove_prefix(1);
  // The most negative time has no positive twin: its magnitude is one more than the maximum.
  const auto seconds = Unsigned(secondsText, negative ? kMax + 1 : kMax, canonical);
  const auto nanoseconds = Unsigned(parts[3], 999999999, canonical);
  if (!inode || !size || !seconds || !nanoseconds || (negative && *seconds == 0)) return std::nullopt;
  FileId id;
  id.inode = *inode;
  id.size = static_cast<std::int64_t>(*size);
  id.seconds = negative ? static_cast<std::int64_t>(0 - *seconds) : static_cast<std::int64_t>(*seconds);
  id.nanoseconds = static_cast<std::int64_t>(*nanoseconds);
  return id;
}

// "-" for none (a journal put together without one), else four octal digits.
std::string ModeText(int mode) {
  if (mode < 0 || mode > 0777) return "-";
  char text[8];
  std::snprintf(text, sizeof text, "%04o", static_cast<unsigned>(mode));
  return text;
}

std::optional<int> ParseMode(std::string_view text) {
  if (text == "-") return -1;
  if (text.size() != 4 || text[0] != '0') return std::nullopt;
  int mode = 0;
  for (char c : text) {
    if (c < '0' || c > '7') return std::nullopt;
    mode = mode * 8 + (c - '0');
  }
  return mode;
}

}  // namespace

std::string ProjectNameOf(std::string_view fileName) {
  const std::size_t dot = fileName.rfind('.');
  if (dot != std::string_view::npos && dot > 0) fileName = fileName.substr(0, dot);
  return AsciiLower(std::string(fileName));
}

bool IsFileOfProject(std::string_view fileName, std::string_view project) {
  const std::string lower = AsciiLower(std::string(fileName));
  if (project.empty() || lower.size() <= project.size() || std::string_view(lower).substr(0, project.size()) != project)
    return false;
  const std::string_view rest = std::string_view(lower).substr(project.size());
  return rest.size() <= 8 && (rest[0] == '.' || (rest.size() > 2 && rest[1] == '.'));
}

std::string NameHash(std::string_view name) {
  std::uint64_t hash = 14695981039346656037ULL;
  for (const unsigned char c : name) hash = (hash ^ c) * 1099511628211ULL;
  char hex[17];
  std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(hash));
  return hex;
}

std::string ProjectTag(std::string_view project) {
  return project.size() <= kProjectTagLimit ? std::string(project) : "#" + NameHash(project);
}

std::string KeepNameFor(unsigned long pid, unsigned long serial, std::string_view target) {
  std::string name = std::string(kKeepPrefix) + std::to_string(pid) + '-' + std::to_string(serial);
  // The name ends in a suffix of its own, never the target's: a keep name must not be taken
  // for a file of the target's kind (a backup that skips "*.tmp", say).
  if (IsPlainName(target) && target.size() <= kKeepTargetLimit)
    name += '-' + std::string(target) + std::string(kKeepSuffix);
  return name;
}

std::string JournalNameFor(unsigned long pid, unsigned long serial, std::string_view project) {
  std::string name = std::string(kJournalPrefix) + std::to_string(pid) + '-' + std::to_string(serial);
  if (IsPlainName(project)) name += '-' + ProjectTag(project);
  return name;
}

std::optional<std::string> ProjectTagOfJournalName(std::string_view name) {
  if (!StartsWith(name, kJournalPrefix)) return std::nullopt;
  const auto parts = OwnerSerialAndName(name.substr(kJournalPrefix.size()));
  if (!parts || !*parts) return std::nullopt;
  return std::string(**parts);
}

std::optional<std::string> TargetOfKeepName(std::string_view name) {
  if (!StartsWith(name, kKeepPrefix)) return std::nullopt;
  const auto parts = OwnerSerialAndName(name.substr(kKeepPrefix.size()));
  if (!parts || !*parts) return std::nullopt;
  const std::string_view rest = **parts;
  if (rest.size() <= kKeepSuffix.size() || rest.substr(rest.size() - kKeepSuffix.size()) != kKeepSuffix)
    return std::nullopt;
  return std::string(rest.substr(0, rest.size() - kKeepSuffix.size()));
}

std::string OwnerOfOwnFile(std::string_view name) {
  for (const std::string_view prefix : {kJournalPrefix, kKeepPrefix, std::string_view(".vd2-")}) {
    if (!StartsWith(name, prefix)) continue;
    const std::string_view rest = name.substr(prefix.size());
    const std::size_t dash = rest.find('-');
    if (dash != std::string_view::npos && IsDigits(rest.substr(0, dash), 10))
      return std::string(rest.substr(0, dash + 1));
    return {};
  }
  return {};
}

OwnFileKind OwnFileKindOf(std::string_view name) {
  if (StartsWith(name, kJournalPrefix))
    return OwnerSerialAndName(name.substr(kJournalPrefix.size())) ? OwnFileKind::Journal : OwnFileKind::None;
  if (StartsWith(name, kKeepPrefix))
    return OwnerSerialAndName(name.substr(kKeepPrefix.size())) ? OwnFileKind::Keep : OwnFileKind::None;
  if (StartsWith(name, kLockPrefix)) return name.size() > kLockPrefix.size() ? OwnFileKind::Lock : OwnFileKind::None;
  if (StartsWith(name, ".vd2-") && name.size() > 9 && name.substr(name.size() - 4) == ".tmp")
    return IsOwnerAndSerial(name.substr(5, name.size() - 9)) ? OwnFileKind::Temporary : OwnFileKind::None;
  return OwnFileKind::None;
}

std::string JournalText(const Journal& journal) {
  std::string text(kJournalHeading);
  text += '\n';
  text += kProjectField;
  text += '\t';
  AppendEscaped(text, journal.project);
  text += '\n';
  const auto digestText = [](const std::optional<Digest>& d) { return d ? DigestText(*d) : std::string("-"); };
  for (const JournalEntry& e : journal.entries) {
    if (e.removal) {
      text += "R\t";
    } else {
      text += "M\t";
      AppendEscaped(text, e.temporary);
      text += '\t';
    }
    AppendEscaped(text, e.keep);
    text += '\t';
    AppendEscaped(text, e.target);
    if (!e.removal) text += '\t' + IdText(e.replacement);
    text += '\t' + IdText(e.earlier);
    if (!e.removal) text += '\t' + ModeText(e.mode) + '\t' + digestText(e.replacementDigest);
    text += '\t' + digestText(e.earlierDigest);
    text += '\n';
  }
  text += "end " + std::to_string(journal.entries.size()) + '\n';
  text += std::string(kSumField) + DigestText(DigestOf(text)) + '\n';
  if (journal.undo) text += kUndoMark;
  return text;
}

namespace {

// The versions of the journal's text this reader knows, and what each line holds.
struct Layout {
  int version = 0;
  bool current = false;  // written by AppendEscaped: read back byte for byte (3 and 4)
  std::size_t memberFields = 0;
  std::size_t removalFields = 0;
};

std::optional<Layout> LayoutOf(std::string_view heading) {
  Layout l;
  l.version = heading == kJournalHeading     ? 4
              : heading == kUncheckedHeading ? 3
              : heading == kIdsOnlyHeading   ? 2
              : heading == kNamesOnlyHeading ? 1
                                             : 0;
  if (l.version == 0) return std::nullopt;
  l.current = l.version >= 3;
  l.memberFields = l.version == 4 ? 9 : l.version == 3 ? 7 : l.version == 2 ? 6 : 4;
  l.removalFields = l.version == 4 ? 5 : l.version == 1 ? 3 : 4;
  return l;
}

// This version's check: the last line is the digest of all the text before it. Drops it.
bool SumHolds(std::string_view whole, std::vector<std::string_view>& lines) {
  const std::string_view sum = lines.back();
  if (sum.substr(0, kSumField.size()) != kSumField) return false;
  const std::optional<Digest> recorded = ParseDigest(sum.substr(kSumField.size()));
  const std::size_t checked = static_cast<std::size_t>(sum.data() - whole.data());
  if (!recorded || *recorded != DigestOf(whole.substr(0, checked))) return false;
  lines.pop_back();
  return true;
}

// "project<TAB><name>": a plain lower-case name.
std::optional<std::string> ProjectOfLine(std::string_view line) {
  const std::vector<std::string_view> fields = Split(line, '\t');
  if (fields.size() != 2 || fields[0] != kProjectField) return std::nullopt;
  std::optional<std::string> project = Unescaped(fields[1], true);
  if (!project || !IsPlainName(*project) || *project != AsciiLower(*project)) return std::nullopt;
  return project;
}

// "-" for none, else a digest; an empty optional when the field is neither.
std::optional<std::optional<Digest>> DigestField(std::string_view field) {
  if (field == "-") return std::optional<Digest>();
  const std::optional<Digest> d = ParseDigest(field);
  if (!d) return std::nullopt;
  return d;
}

// One entry's line, its fields read as its version wrote them; none when anything is off.
std::optional<JournalEntry> EntryOfLine(std::string_view line, const Layout& l, const std::string& project) {
  const std::vector<std::string_view> fields = Split(line, '\t');
  JournalEntry e;
  std::optional<std::string> keep, target;
  std::optional<FileId> replacement = FileId{}, earlier = FileId{};
  std::optional<std::optional<Digest>> replacementDigest = std::optional<Digest>(),
                                       earlierDigest = std::optional<Digest>();
  if (fields.size() == l.memberFields && fields[0] == "M") {
    const std::optional<std::string> temporary = Unescaped(fields[1], l.current);
    keep = Unescaped(fields[2], l.current);
    target = Unescaped(fields[3], l.current);
    if (l.version >= 2) {
      replacement = ParseId(fields[4], l.current);
      earlier = ParseId(fields[5], l.current);
      if (!replacement || !replacement->known()) return std::nullopt;
    }
    if (l.current) {
      const std::optional<int> mode = ParseMode(fields[6]);
      if (!mode) return std::nullopt;
      e.mode = *mode;
    }
    if (l.version == 4) {
      replacementDigest = DigestField(fields[7]);
      earlierDigest = DigestField(fields[8]);
      if (!replacementDigest || !*replacementDigest) return std::nullopt;
    }
    if (!temporary || OwnFileKindOf(*temporary) != OwnFileKind::Temporary) return std::nullopt;
    e.temporary = *temporary;
  } else if (fields.size() == l.removalFields && fields[0] == "R") {
    e.removal = true;
    keep = Unescaped(fields[1], l.current);
    target = Unescaped(fields[2], l.current);
    if (l.version >= 2) earlier = ParseId(fields[3], l.current);
    if (l.version == 4) earlierDigest = DigestField(fields[4]);
    if (!keep || keep->empty()) return std::nullopt;
  } else {
    return std::nullopt;
  }
  if (!replacement || !earlier || !replacementDigest || !earlierDigest) return std::nullopt;
  if (!keep || !target || !IsPlainName(*target) || OwnFileKindOf(*target) != OwnFileKind::None) return std::nullopt;
  if (!keep->empty() && OwnFileKindOf(*keep) != OwnFileKind::Keep) return std::nullopt;
  // An earlier file has its keep name, and a keep name is of an earlier file.
  if (l.version >= 2 && keep->empty() == earlier->known()) return std::nullopt;
  // This version records what every file holds, and only files of its project.
  if (l.version == 4 && (earlier->known() != earlierDigest->has_value() || !IsFileOfProject(*target, project)))
    return std::nullopt;
  e.keep = *keep;
  e.target = *target;
  e.replacement = *replacement;
  e.earlier = *earlier;
  e.replacementDigest = *replacementDigest;
  e.earlierDigest = *earlierDigest;
  return e;
}

}  // namespace

std::optional<Journal> ParseJournal(std::string_view text) {
  if (text.size() > kJournalLimit || text.empty() || text.back() != '\n') return std::nullopt;
  const std::string_view whole = text;
  text.remove_suffix(1);
  std::vector<std::string_view> lines = Split(text, '\n');
  Journal journal;
  if (!lines.empty() && lines.back() == "undo") {
    journal.undo = true;
    lines.pop_back();
  }
  if (lines.size() < 2) return std::nullopt;
  const std::optional<Layout> layout = LayoutOf(lines.front());
  if (!layout) return std::nullopt;
  // The check first: nothing of a text that is not the writer's own is taken.
  if (layout->version == 4 && !SumHolds(whole, lines)) return std::nullopt;
  std::size_t first = 1;
  if (layout->current) {
    if (lines.size() < 3) return std::nullopt;
    const std::optional<std::string> project = ProjectOfLine(lines[1]);
    if (!project) return std::nullopt;
    journal.project = *project;
    first = 2;
  }
  for (std::size_t i = first; i + 1 < lines.size(); ++i) {
    if (journal.entries.size() >= kJournalEntriesLimit) return std::nullopt;
    std::optional<JournalEntry> e = EntryOfLine(lines[i], *layout, journal.project);
    if (!e) return std::nullopt;
    journal.entries.push_back(std::move(*e));
  }
  if (lines.back() != "end " + std::to_string(journal.entries.size())) return std::nullopt;
  if (!layout->current)
    journal.project = journal.entries.empty() ? std::string() : ProjectNameOf(journal.entries[0].target);
  return journal;
}

bool JournalHasDigests(const Journal& journal) {
  return std::all_of(journal.entries.begin(), journal.entries.end(), [](const JournalEntry& e) {
    return (e.removal || e.replacementDigest) && (!e.earlier.known() || e.earlierDigest);
  });
}

JournalHints HintsOfJournal(std::string_view text) {
  JournalHints hints;
  if (text.size() > kJournalLimit) text = text.substr(0, kJournalLimit);
  // A text of the version that checks itself (its heading, or its sum line, is there) failed
  // its check, or it would have been read: no name in it is the writer's for sure.
  hints.checked = StartsWith(text, kJournalHeading) || text.find("\nsum ") != std::string_view::npos;
  for (std::string_view line : Split(text, '\n')) {
    const std::vector<std::string_view> fields = Split(line, '\t');
    std::optional<std::string> name;
    if (fields.size() >= 2 && fields[0] == kProjectField) {
      if (const auto project = Unescaped(fields[1], false); project && IsPlainName(*project))
        hints.project = AsciiLower(*project);
      continue;
    }
    std::optional<std::string> keep;
    if (fields.size() >= 4 && fields[0] == "M") name = Unescaped(fields[3], false), keep = Unescaped(fields[2], false);
    if (fields.size() >= 3 && fields[0] == "R") name = Unescaped(fields[2], false), keep = Unescaped(fields[1], false);
    if (name && IsPlainName(*name) && hints.targets.size() < kJournalEntriesLimit) {
      hints.targets.push_back(AsciiLower(*name));
      if (keep && OwnFileKindOf(*keep) == OwnFileKind::Keep) hints.keeps.emplace_back(*keep, *name);
    }
  }
  return hints;
}

}  // namespace resultfiles
