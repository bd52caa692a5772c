#pragma once
// The number fields of the CP run's result files, its report and the input listing, written
// many million times a run: the fixed patterns with a leading zero ("0", "0.0", "0.00",
// "0.000", "##0.00", "##0.000" ...) and the crack index's "0.00E+00". Each gives exactly what
// model::AppendField gives; values whose text the quick way cannot be sure of (near a
// rounding half, very large or small, not finite) are handed to it.
#include <cstddef>
#include <cstring>
#include <map>
#include <string>
#include <string_view>

namespace cp {

// Writes fields straight into the end of a text: the text is lengthened a block at a time
// and the digits are put in place, so a row of thousands of fields costs no append per
// field. While it is open nothing else may append to the text; Finish() (or the end of the
// object) cuts the text to what was written.
//
// It also tells whether what it wrote can be read back value by value: a value that is not
// a number, or a text that fills its field (so that it runs into the field before it, as a
// text wider than its field does), cannot. A field that starts a line has nothing before it
// and may fill its width. The writer only notes it; the caller decides.
class FieldWriter {
 public:
  explicit FieldWriter(std::string& out);
  ~FieldWriter() { Finish(); }
  FieldWriter(const FieldWriter&) = delete;
  FieldWriter& operator=(const FieldWriter&) = delete;

  // AppendField(out, value, pattern, width) for a pattern of `decimals` decimals (0..3) with
  // one leading zero and any "#" before it. A single is formatted from its 7-digit text.
  void Fixed(double value, std::string_view pattern, int decimals, int width);
  void Fixed(float value, std::string_view pattern, int decimals, int width);
  // AppendField(out, value, "0", width), which "#0" and "##0" give as well.
  void Whole(int value, int width);
  // AppendField(out, value, "0.00E+00", width).
  void Scientific(double value, int width);
  void Text(std::string_view text) {
    Room(text.size());
    std::memcpy(p_, text.data(), text.size());
    p_ += text.size();
  }
  void Finish();

  // Whether a value written was not finite (a NaN or an infinity).
  bool NotFinite() const { return notFinite_; }
  // Whether a field's text left no blank before it (not at the start of a line).
  bool Crowded() const { return crowded_; }

 private:
  // A field's text fills its width: crowded unless the field starts a line. Called before
  // the field is written.
  void Filled() {
    if (p_ != out_.data() && p_[-1] != '\n') crowded_ = true;
  }
  void Room(std::size_t bytes) {
    if (static_cast<std::size_t>(end_ - p_) < bytes) Grow(bytes);
  }
  void Grow(std::size_t bytes);
  template <class T>
  void General(T value, std::string_view pattern, int width);
  template <class U>
  void Scaled(U r, int decimals, bool negative, int width);
  void PaddedWide(const char* text, int length, int width);

  std::string& out_;
  std::size_t start_;  // where this writer's text begins
  char* p_;
  char* end_;
  bool notFinite_ = false;
  bool crowded_ = false;
};

// The same fields appended one at a time.
void AppendFixedField(std::string& out, double value, std::string_view pattern, int decimals, int width);
void AppendScientificField(std::string& out, double value, int width);

// Text for a file whose bytes go out as they stand (TextWriter::Cp932Buffer): each run of
// characters beyond ASCII is converted to CP932 once and remembered, so that a heading
// repeated at every step costs a copy.
class Cp932Text {
 public:
  void Append(std::string& out, std::string_view utf8);

 private:
  std::map<std::string, std::string, std::less<>> runs_;
};

}  // namespace cp
