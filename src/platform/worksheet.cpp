#include "platform/worksheet.h"

#include <algorithm>
#include <utility>

#include "platform/errors.h"
#include "platform/regular_file.h"
#include "platform/textfile.h"

namespace platform {
namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

bool AllBlank(std::string_view s) { return std::all_of(s.begin(), s.end(), IsBlank); }

// A comma that the comma-separated reading below takes as a separator: any comma but
// those inside a quoted first value.
bool HasUnquotedComma(std::string_view line) {
  const std::size_t b = line.find_first_not_of(" \t");
  if (b == std::string_view::npos) return false;
  const std::size_t close = line[b] == '"' ? line.find('"', b + 1) : std::string_view::npos;
  return line.find(',', close == std::string_view::npos ? b : close + 1) != std::string_view::npos;
}

std::string Trim(std::string s) {
  const auto b = s.find_first_not_of(" \t");
  if (b == std::string::npos) return {};
  const auto e = s.find_last_not_of(" \t");
  return s.substr(b, e - b + 1);
}

// A FIFO or a device in the file's place is not read: it could keep the window waiting.
bool ReadBytes(const std::string& path, std::string& bytes) {
  return ReadRegularFile(ResolveCaseInsensitive(path), bytes);
}

std::string Token(const std::string& value, bool quoted) { return quoted ? "\"" + value + "\"" : value; }

}  // namespace

std::string WorksheetColumnName(int col) {
  std::string name;
  for (int n = col + 1; n > 0; n = (n - 1) / 26) name.insert(name.begin(), static_cast<char>('A' + (n - 1) % 26));
  return name;
}

Worksheet Worksheet::Load(const std::string& path) {
  if (path.empty() || !FileExists(path)) Raise(kErrFileNotFound);
  const std::string real = ResolveCaseInsensitive(path);
  std::string bytes;
  if (!ReadBytes(real, bytes)) Raise(kErrFileNotFound);
  return FromBytes(std::move(bytes), real);
}

Worksheet Worksheet::FromBytes(std::string bytes, std::string path) {
  Worksheet ws;
  ws.path_ = std::move(path);
  const std::string text = Cp932ToUtf8(bytes);
  ws.writable_ = Utf8ToCp932(text) == bytes;
  ws.bytes_ = std::move(bytes);

  for (std::size_t pos = 0; pos < text.size();) {
    const std::size_t stop = text.find_first_of("\r\n", pos);
    Line line;
    if (stop == std::string::npos) {
      line.text = text.substr(pos);
      pos = text.size();
    } else {
      line.text = text.substr(pos, stop - pos);
      const std::size_t endLength = text.compare(stop, 2, "\r\n") == 0 ? 2 : 1;
      line.end = text.substr(stop, endLength);
      pos = stop + endLength;
    }
    ws.lines_.push_back(std::move(line));
  }
  const bool comma =
      std::any_of(ws.lines_.begin(), ws.lines_.end(), [](const Line& l) { return HasUnquotedComma(l.text); });
  ws.layout_ = comma ? WorksheetLayout::CommaSeparated : WorksheetLayout::FixedWidth;

  for (Line& line : ws.lines_) {
    const std::string& t = line.text;
    if (AllBlank(t)) continue;
    const std::size_t n = t.size();
    if (comma) {
      // The texts between the commas, without the blanks around them.
      for (std::size_t pos = 0;;) {
        Field f;
        std::size_t b = pos;
        while (b < n && IsBlank(t[b])) ++b;
        std::size_t close = b < n && t[b] == '"' ? t.find('"', b + 1) : std::string::npos;
        std::size_t next = std::string::npos;  // the comma after the value
        if (close != std::string::npos) {
          f.quoted = true;
          f.begin = b;
          f.end = close + 1;
          f.value = t.substr(b + 1, close - b - 1);
          next = t.find(',', close + 1);
        } else {
          next = t.find(',', b);
          std::size_t e = next == std::string::npos ? n : next;
          while (e > b && IsBlank(t[e - 1])) --e;
          f.begin = b;
          f.end = e;
          f.value = t.substr(b, e - b);
        }
        f.original = f.value;
        line.fields.push_back(std::move(f));
        if (next == std::string::npos) break;
        pos = next + 1;
      }
    } else {
      // Runs of non-blanks; a quoted text may hold blanks.
      for (std::size_t pos = 0;;) {
        while (pos < n && IsBlank(t[pos])) ++pos;
        if (pos >= n) break;
        Field f;
        f.begin = pos;
        const std::size_t close = t[pos] == '"' ? t.find('"', pos + 1) : std::string::npos;
        if (close != std::string::npos && (close + 1 == n || IsBlank(t[close + 1]))) {
          f.quoted = true;
          f.end = close + 1;
          f.value = t.substr(pos + 1, close - pos - 1);
        } else {
          f.end = pos;
          while (f.end < n && !IsBlank(t[f.end])) ++f.end;
          f.value = t.substr(pos, f.end - pos);
        }
        f.original = f.value;
        pos = f.end;
        line.fields.push_back(std::move(f));
      }
    }
  }
  return ws;
}

int Worksheet::ColumnCount() const {
  std::size_t most = 0;
  for (const Line& l : lines_) most = std::max(most, l.fields.size());
  return static_cast<int>(most);
}

int Worksheet::CellCount(int row) const {
  return row >= 0 && row < RowCount() ? static_cast<int>(lines_[static_cast<std::size_t>(row)].fields.size()) : 0;
}

const Worksheet::Field& Worksheet::At(int row, int col) const {
  if (col < 0 || col >= CellCount(row)) Raise(kErrSubscript);
  return lines_[static_cast<std::size_t>(row)].fields[static_cast<std::size_t>(col)];
}

Worksheet::Field& Worksheet::At(int row, int col) { return const_cast<Field&>(std::as_const(*this).At(row, col)); }

const std::string& Worksheet::Cell(int row, int col) const { return At(row, col).value; }

void Worksheet::SetCell(int row, int col, std::string text) { At(row, col).value = Trim(std::move(text)); }

bool Worksheet::CellModified(int row, int col) const {
  const Field& f = At(row, col);
  return f.value != f.original;
}

bool Worksheet::Modified() const {
  for (const Line& l : lines_)
    for (const Field& f : l.fields)
      if (f.value != f.original) return true;
  return false;
}

std::string Worksheet::Rebuild(const Line& line) const {
  const std::string& t = line.text;
  std::string out;
  std::size_t prev = 0;
  for (std::size_t i = 0; i < line.fields.size(); ++i) {
    const Field& f = line.fields[i];
    if (f.value == f.original) {
      out.append(t, prev, f.end - prev);
    } else if (layout_ == WorksheetLayout::CommaSeparated) {
      out.append(t, prev, f.begin - prev);
      out += Token(f.value, f.quoted);
    } else {
      // Right-aligned in the columns the old value owned.
      const std::string token = Token(f.value, f.quoted);
      const int room = Cp932Width(std::string_view(t).substr(prev, f.end - prev));
      const int pad = std::max(room - Cp932Width(token), i > 0 ? 1 : 0);
      out.append(static_cast<std::size_t>(pad), ' ');
      out += token;
    }
    prev = f.end;
  }
  out.append(t, prev);
  return out;
}

std::string Worksheet::Text() const {
  std::string out;
  for (const Line& l : lines_) {
    const bool changed =
        std::any_of(l.fields.begin(), l.fields.end(), [](const Field& f) { return f.value != f.original; });
    out += changed ? Rebuild(l) : l.text;
    out += l.end;
  }
  return out;
}

std::optional<std::string> Worksheet::ValueProblem(const Line& line, std::size_t index) const {
  const Field& f = line.fields[index];
  if (f.value == f.original) return std::nullopt;
  const std::string& v = f.value;
  if (v.find_first_of("\r\n") != std::string::npos) return "改行は入力できません。";
  if (Cp932ToUtf8(Utf8ToCp932(v)) != v) return "ファイルに書けない文字が含まれています。";
  if (v.find('"') != std::string::npos) return "「\"」は入力できません。";
  if (layout_ == WorksheetLayout::CommaSeparated) {
    if (f.quoted) return std::nullopt;
    if (v.find(',') != std::string::npos) return "カンマは入力できません。";
    // A reader takes a number up to the next blank, and looks for the value after a
    // line's last comma on the next line: either would shift every value after it.
    if (v.find_first_of(" \t") != std::string::npos && f.original.find_first_of(" \t") == std::string::npos)
      return "空白は入力できません。";
    if (v.empty() && index + 1 == line.fields.size()) return "行の最後の値は空欄にできません。値を入力してください。";
    return std::nullopt;
  }
  // A fixed-width value stays one value and keeps to its columns.
  if (!f.quoted && v.empty()) return "空欄にはできません。値を入力してください。";
  if (!f.quoted && v.find_first_of(" \t,") != std::string::npos) return "空白やカンマは入力できません。";
  if (v.find(',') != std::string::npos) return "カンマは入力できません。";  // the file would read as comma-separated
  const std::size_t prev = index > 0 ? line.fields[index - 1].end : 0;
  const int room = Cp932Width(std::string_view(line.text).substr(prev, f.end - prev)) - (index > 0 ? 1 : 0);
  if (Cp932Width(Token(v, f.quoted)) > room) return "この欄に書ける値は" + std::to_string(room) + "桁までです。";
  return std::nullopt;
}

std::optional<Worksheet::Problem> Worksheet::FindProblem() const {
  for (std::size_t r = 0; r < lines_.size(); ++r)
    for (std::size_t c = 0; c < lines_[r].fields.size(); ++c)
      if (std::optional<std::string> why = ValueProblem(lines_[r], c)) {
        const int row = static_cast<int>(r), col = static_cast<int>(c);
        return Problem{row, col, std::to_string(row + 1) + "行目、" + WorksheetColumnName(col) + "列: " + *why};
      }
  return std::nullopt;
}

bool Worksheet::ChangedOnDisk() const {
  std::string now;
  return !ReadBytes(path_, now) || now != bytes_;
}

void Worksheet::Save(const WholeFileWriter& write) {
  if (!writable_) Raise(kErrInvalidCall, "このファイルには変換できない文字があるため、書き込めません。");
  if (std::optional<Problem> problem = FindProblem()) Raise(kErrInvalidCall, problem->message);
  const std::string text = Text();
  write(path_, text);
  *this = FromBytes(Utf8ToCp932(text), path_);
}

}  // namespace platform
