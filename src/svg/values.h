// Readers of SVG attribute values (numbers, lengths, colours, paints, url(#id)
// references, transform lists, view boxes, aspect ratios, paint order, path
// segments, point lists) and the writers of their one canonical text form.
// Readers never read past their text; each reports failure as a value.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vmq::svg {

enum class LengthUnit : uint8_t { None, Em, Ex, Px, In, Cm, Mm, Pt, Pc, Percent };

struct Length {
  double number = 0;
  LengthUnit unit = LengthUnit::None;
};

struct Rgba {
  uint8_t r = 0, g = 0, b = 0, a = 255;
};

// A 2-by-3 matrix mapping (x, y) to (a x + c y + e, b x + d y + f).
struct Matrix {
  double a = 1, b = 0, c = 0, d = 1, e = 0, f = 0;
  // this, then `next` applied inside it: (this × next).
  Matrix then(const Matrix& next) const;
  bool is_identity() const { return a == 1 && b == 0 && c == 0 && d == 1 && e == 0 && f == 0; }
};

// A cursor over one value text.
class ValueReader {
 public:
  explicit ValueReader(std::string_view text, size_t pos = 0) : text_(text), pos_(pos) {}
  size_t pos() const { return pos_; }
  bool at_end() const { return pos_ >= text_.size(); }
  std::string_view rest() const { return text_.substr(pos_ < text_.size() ? pos_ : text_.size()); }
  void skip_spaces();
  // Spaces, then at most one comma and spaces again.
  void skip_separator();
  bool consume(char c);
  std::optional<double> number();
  std::optional<Length> length();
  // A single 0 or 1, as an arc flag.
  std::optional<bool> flag();

 private:
  std::string_view text_;
  size_t pos_ = 0;
};

bool is_svg_space(char c);
std::string_view trim_svg_spaces(std::string_view text);

// A text that is exactly one length, blanks around it aside.
std::optional<Length> parse_whole_length(std::string_view text);
std::optional<double> parse_whole_number(std::string_view text);
// Pixels for an absolute unit; nothing for em, ex and percentages.
std::optional<double> unit_factor(LengthUnit unit);

std::optional<Rgba> parse_svg_color(std::string_view text);

enum class PaintKind : uint8_t { None, Inherit, CurrentColor, Color, Url, ContextFill, ContextStroke };
struct Paint {
  PaintKind kind = PaintKind::None;
  Rgba color;
  std::string_view id;                     // Url
  std::optional<PaintKind> fallback;      // Url: None, CurrentColor or Color
  Rgba fallback_color;
};
std::optional<Paint> parse_svg_paint(std::string_view text);

// "url(#id)" with blanks allowed inside the parentheses; the id.
std::optional<std::string_view> parse_url_reference(std::string_view text);
// "#id": the id (blanks after it allowed).
std::optional<std::string_view> parse_local_iri(std::string_view text);

std::optional<Matrix> parse_svg_transform(std::string_view text);
std::optional<std::array<double, 4>> parse_view_box(std::string_view text);

enum class Align : uint8_t {
  None, XMinYMin, XMidYMin, XMaxYMin, XMinYMid, XMidYMid, XMaxYMid, XMinYMax, XMidYMax, XMaxYMax
};
struct AspectRatio {
  bool defer = false;
  Align align = Align::XMidYMid;
  bool slice = false;
};
std::optional<AspectRatio> parse_aspect_ratio(std::string_view text);
std::string_view align_name(Align align);

enum class PaintOrderPart : uint8_t { Fill, Stroke, Markers };
std::optional<std::array<PaintOrderPart, 3>> parse_paint_order(std::string_view text);

// One path segment with absolute or relative coordinates as written; the
// reader resolves implicit repeated commands.
struct PathSegment {
  char command = 'M';  // uppercase letter of the kind
  bool relative = false;
  double v[7] = {};
  int count = 0;  // numbers in v
};
class PathReader {
 public:
  explicit PathReader(std::string_view text) : reader_(text) {}
  // The next segment; nothing at the end or at the first fault.
  std::optional<PathSegment> next();

 private:
  ValueReader reader_;
  char previous_ = 0;  // the last command letter as written, 0 before the first
  bool failed_ = false;
};

// Point pairs one at a time; nothing at the end or when a pair cannot be read.
class PointsReader {
 public:
  explicit PointsReader(std::string_view text) : reader_(text) {}
  std::optional<std::array<double, 2>> next();

 private:
  ValueReader reader_;
};

// Writers of the canonical forms.
void write_svg_number(double x, std::string& out);
void write_svg_length(const Length& length, std::string& out);
void write_svg_color(const Rgba& color, std::string& out);
void write_svg_keyword(std::string_view text, std::string& out);
inline constexpr std::string_view kUnreadableToken = "x";

}  // namespace vmq::svg
