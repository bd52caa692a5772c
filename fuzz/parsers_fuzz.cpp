// The platform's text parsers with arbitrary text:
//   FUZZ_FREE_FORMAT   the free-format reader over a project file (".dat"), each read
//                      chosen by the input's first byte, until the file ends
//   FUZZ_VAL           Val, ParseNumber and the integer conversions
//   FUZZ_COMMA_RECORD  a comma-separated record built from the input's values, read back
//   FUZZ_FORMAT_FIELD  FormatField with an arbitrary pattern, value and width
//   FUZZ_DATES         ParseDate and the date parts of what it gives
//   FUZZ_COMMIT_JOURNAL a commit journal left in a project folder beside a few files, and
//                      the folder's recovery: whatever it holds, only files of the folder
//                      are touched, and a journal that reads back writes the same text
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "fuzz_support.h"
#include "model/format.h"
#include "platform/dates.h"
#include "platform/errors.h"
#include "platform/numtext.h"
#include "platform/textfile.h"
#include "resultfiles/journal_text.h"
#include "resultfiles/recovery.h"

namespace {

[[maybe_unused]] std::string_view AsText(const std::uint8_t* data, std::size_t size) {
  return {reinterpret_cast<const char*>(data), size};
}

template <class T>
[[maybe_unused]] T Take(const std::uint8_t*& data, std::size_t& size) {
  T value{};
  const std::size_t n = size < sizeof(T) ? size : sizeof(T);
  std::memcpy(&value, data, n);
  data += n;
  size -= n;
  return value;
}

[[noreturn, maybe_unused]] void Mismatch(const char* what, const std::string& text) {
  std::fprintf(stderr, "%s: \"%s\"\n", what, text.c_str());
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
#if defined(FUZZ_FREE_FORMAT)
  if (size == 0) return 0;
  const unsigned plan = data[0];
  fuzz::Project project(false);
  const std::string path = project.Write(".dat", data + 1, size - 1);
  fuzz::Tolerate([&] {
    platform::TextReader in(path);
    in.SetLenientNumbers(plan & 0x80);
    // Every read takes at least one character or fails with 62 at the end.
    for (unsigned i = 0; !in.Eof(); ++i) {
      try {
        switch ((plan >> (2 * (i % 3))) & 3) {
          case 0: (void)in.ReadDouble(); break;
          case 1: (void)in.ReadInt16(); break;
          case 2: (void)in.ReadString(); break;
          default: (void)(i % 2 ? in.ReadLine() : std::to_string(in.ReadSingle())); break;
        }
      } catch (const platform::PlatformError& e) {
        if (e.number() == platform::kErrPastEndOfFile) break;
      }
    }
  });
#elif defined(FUZZ_VAL)
  const std::string text(AsText(data, size));
  fuzz::Tolerate([&] {
    const double v = platform::Val(text);
    fuzz::Tolerate([&] { (void)platform::CInt(v); });
    fuzz::Tolerate([&] { (void)platform::CLng(v); });
    (void)platform::RoundHalfEven(v);
  });
  // A number too large for a double is failure 6; what the reader accepts it writes back
  // as a number it accepts again.
  fuzz::Tolerate([&] {
    double parsed = 0;
    if (!platform::ParseNumber(text, parsed) || !std::isfinite(parsed)) return;
    const std::string written = platform::GeneralText(parsed);
    double again = 0;
    if (!platform::ParseNumber(written, again)) Mismatch("written number not read back", written);
  });
#elif defined(FUZZ_COMMA_RECORD)
  const double d = Take<double>(data, size);
  const float f = Take<float>(data, size);
  const int i = Take<int>(data, size);
  const int16_t s = Take<int16_t>(data, size);
  std::string text(AsText(data, size));
  // A text item carries no delimiter of the record.
  for (char& c : text)
    if (c == ',' || c == '"' || c == '\r' || c == '\n') c = ' ';
  const std::string record = platform::CommaRecord(d, text, f, i, s);
  platform::TextReader in = platform::TextReader::FromText(record + "\r\n");
  fuzz::Tolerate([&] {
    const double rd = in.ReadDouble();
    (void)in.ReadString();
    const float rf = in.ReadSingle();
    const int32_t ri = in.ReadInt32();
    const int16_t rs = in.ReadInt16();
    double expect = 0;
    if (std::isfinite(d) && platform::ParseNumber(platform::GeneralText(d), expect) && rd != expect)
      Mismatch("double not read back", record);
    if (std::isfinite(f) && platform::ParseNumber(platform::GeneralText(f), expect) && rf != static_cast<float>(expect))
      Mismatch("single not read back", record);
    if (ri != i || rs != s) Mismatch("integer not read back", record);
  });
#elif defined(FUZZ_FORMAT_FIELD)
  const double value = Take<double>(data, size);
  const int16_t width = Take<int16_t>(data, size);
  const std::string pattern(AsText(data, size));
  fuzz::Tolerate([&] { (void)model::FormatField(value, pattern, width); });
  fuzz::Tolerate([&] { (void)model::FormatField(static_cast<float>(value), pattern, width); });
  fuzz::Tolerate([&] {
    std::string out;
    model::AppendField(out, value, pattern, width);
    model::AppendField(out, static_cast<int>(width), pattern, 10);
  });
#elif defined(FUZZ_DATES)
  const std::string text(AsText(data, size));
  platform::DateTime d = 0;
  if (platform::ParseDate(text, d)) {
    fuzz::Tolerate([&] {
      (void)platform::ShortDate(d);
      (void)platform::Year(d);
      (void)platform::Month(d);
      (void)platform::Day(d);
      (void)platform::Hour(d);
      (void)platform::Weekday(d);
      (void)platform::DateDiffDays(0, d);
      (void)platform::ShortDate(platform::DateAddHours(d, 24));
    });
  }
#elif defined(FUZZ_COMMIT_JOURNAL)
  const std::string_view text = AsText(data, size);
  if (const auto journal = resultfiles::ParseJournal(text)) {
    // A journal of this version is read only as it is written: what is parsed writes back
    // the same text. Those of earlier versions are settled as they are, never written again.
    if (text.substr(0, 14) == "vd2-journal 4\n" && resultfiles::JournalText(*journal) != text)
      Mismatch("journal text", std::string(text));
  }
  // What can be told of any text is bounded by it.
  if (resultfiles::HintsOfJournal(text).targets.size() > text.size()) Mismatch("journal hints", std::string(text));
  // The names of the program's own files, read off a folder's listing: the text as a name.
  const std::string_view name = text.substr(0, std::min<std::size_t>(text.size(), 255));
  (void)resultfiles::OwnFileKindOf(name);
  if (const auto target = resultfiles::TargetOfKeepName(name); target && target->size() >= name.size())
    Mismatch("keep name's file", std::string(text));
  if (const auto tag = resultfiles::ProjectTagOfJournalName(name); tag && tag->size() >= name.size())
    Mismatch("journal name's project", std::string(text));
  (void)resultfiles::OwnerOfOwnFile(name);
  // The folder holds the journal, a file of the project, and one beside the folder that the
  // recovery must never reach.
  fuzz::Project project(false);
  const auto put = [](const std::string& path, std::string_view bytes) {
    if (std::FILE* f = std::fopen(path.c_str(), "wb")) {
      std::fwrite(bytes.data(), 1, bytes.size(), f);
      std::fclose(f);
    }
  };
  // Under a name of this version (carrying its project) or of an earlier one.
  put(project.folder() + (size % 2 == 0 ? "/.vd2-journal-1-1" : "/.vd2-journal-1-1-p"), text);
  put(project.folder() + "/.vd2-1-2.tmp", "temporary");
  put(project.folder() + "/.vd2-keep-1-3", "kept");
  project.Write(".out", "project file");
  const std::string outside = project.folder() + "-outside";
  put(outside, "");
  (void)resultfiles::RecoverFolder(project.folder());
  std::FILE* f = std::fopen(outside.c_str(), "rb");
  if (!f) Mismatch("the recovery reached outside its folder", std::string(text));
  std::fclose(f);
  std::remove(outside.c_str());
#else
#error "one FUZZ_... parser is to be chosen"
#endif
  return 0;
}
