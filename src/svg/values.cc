/*
 * Turns SVG attribute text into typed values and writes numbers, lengths, colours and keywords
 * back in one fixed form. ValueReader is the cursor beneath the numeric parsers: each step moves
 * it forward, and a parser that wants the whole text checks at_end() last. The parse functions
 * create a cursor per call, while PathReader and PointsReader keep one between calls so that
 * next() resumes where the last call stopped. Malformed input comes back as nullopt. Ids and
 * trimmed texts are views into the caller's text, which has to outlive them.
 */
#include "svg/values.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <vector>

namespace vmq::svg {

// A point goes through n first and then through this matrix, so order matters.
// translate(10,20).then(scale(2)) has e=10, f=20 and sends (1,1) to (12,22); the other way round,
// e and f would be 20 and 40.
Matrix Matrix::then(const Matrix& n) const {
  return {a * n.a + c * n.b, b * n.a + d * n.b, a * n.c + c * n.d, b * n.c + d * n.d, a * n.e + c * n.f + e,
          b * n.e + d * n.f + f};
}

bool is_svg_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

std::string_view trim_svg_spaces(std::string_view text) {
  while (!text.empty() && is_svg_space(text.front())) text.remove_prefix(1);
  while (!text.empty() && is_svg_space(text.back())) text.remove_suffix(1);
  return text;
}

void ValueReader::skip_spaces() {
  while (pos_ < text_.size() && is_svg_space(text_[pos_])) ++pos_;
}

// A second comma stays unread, so in "1,,2" the number() that follows fails on it.
void ValueReader::skip_separator() {
  skip_spaces();
  if (pos_ < text_.size() && text_[pos_] == ',') {
    ++pos_;
    skip_spaces();
  }
}

// Does not skip blanks first; callers do that where blanks are allowed. That is why "50 %" is not
// read as a percentage.
bool ValueReader::consume(char c) {
  if (pos_ < text_.size() && text_[pos_] == c) {
    ++pos_;
    return true;
  }
  return false;
}

namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }
char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool equals_nocase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (lower(a[i]) != lower(b[i])) return false;
  return true;
}

}  // namespace

// Finds the extent of the number by hand, then lets from_chars convert it. On failure the cursor
// is put back to just after the leading blanks.
std::optional<double> ValueReader::number() {
  skip_spaces();
  const size_t start = pos_;
  size_t p = pos_;
  const size_t n = text_.size();
  bool negative = false;
  // The sign is handled apart because from_chars refuses a leading plus.
  if (p < n && (text_[p] == '+' || text_[p] == '-')) negative = text_[p++] == '-';
  const size_t digits_begin = p;
  size_t digits = 0;
  while (p < n && is_digit(text_[p])) ++p, ++digits;
  if (p < n && text_[p] == '.') {
    ++p;
    while (p < n && is_digit(text_[p])) ++p, ++digits;
  }
  // Digits on both sides of the point are counted together, so ".5" and "5." pass while "." and
  // "-" fail.
  if (digits == 0) {
    pos_ = start;
    return std::nullopt;
  }
  bool exponent_negative = false;
  if (p < n && (text_[p] == 'e' || text_[p] == 'E')) {
    // q looks ahead, and p follows only when a digit is found; otherwise the e stays unread for
    // length() to match as a unit.
    size_t q = p + 1;
    // "em" and "ex" are units, not exponents.
    if (q < n && (text_[q] == '+' || text_[q] == '-')) exponent_negative = text_[q++] == '-';
    if (q < n && is_digit(text_[q])) {
      while (q < n && is_digit(text_[q])) ++q;
      p = q;
    } else {
      exponent_negative = false;
    }
  }
  double value = 0;
  const auto result = std::from_chars(text_.data() + digits_begin, text_.data() + p, value);
  // from_chars leaves value untouched when the result is out of range, so the exponent's sign
  // picks it: 1e-999 becomes 0 and 1e999 infinity.
  if (result.ec == std::errc::result_out_of_range) value = exponent_negative ? 0.0 : std::numeric_limits<double>::infinity();
  else if (result.ec != std::errc() || result.ptr != text_.data() + p) {
    pos_ = start;
    return std::nullopt;
  }
  pos_ = p;
  // Negating last also turns "-0" into negative zero, which write_svg_number keeps distinct.
  return negative ? -value : value;
}

// The unit has to follow the number directly and in lower case. Anything else is left unread with
// unit None, so "10PX" succeeds here and is refused by parse_whole_length.
std::optional<Length> ValueReader::length() {
  const size_t start = pos_;
  auto number = this->number();
  if (!number) return std::nullopt;
  Length out{*number, LengthUnit::None};
  const std::string_view rest = this->rest();
  static constexpr std::pair<std::string_view, LengthUnit> kUnits[] = {
      {"%", LengthUnit::Percent}, {"em", LengthUnit::Em}, {"ex", LengthUnit::Ex}, {"px", LengthUnit::Px},
      {"in", LengthUnit::In},     {"cm", LengthUnit::Cm}, {"mm", LengthUnit::Mm}, {"pt", LengthUnit::Pt},
      {"pc", LengthUnit::Pc}};
  for (const auto& [name, unit] : kUnits) {
    if (rest.starts_with(name)) {
      out.unit = unit;
      pos_ += name.size();
      break;
    }
  }
  (void)start;
  return out;
}

// Takes exactly one character, so flags can be packed against each other and against the next
// number.
std::optional<bool> ValueReader::flag() {
  skip_spaces();
  if (pos_ < text_.size() && (text_[pos_] == '0' || text_[pos_] == '1')) return text_[pos_++] == '1';
  return std::nullopt;
}

// Leading blanks are skipped inside number(), trailing ones here. "10 20" fails because "20" is
// left over.
std::optional<Length> parse_whole_length(std::string_view text) {
  ValueReader reader(text);
  auto length = reader.length();
  if (!length) return std::nullopt;
  reader.skip_spaces();
  if (!reader.at_end()) return std::nullopt;
  return length;
}

std::optional<double> parse_whole_number(std::string_view text) {
  ValueReader reader(text);
  auto number = reader.number();
  if (!number) return std::nullopt;
  reader.skip_spaces();
  if (!reader.at_end()) return std::nullopt;
  return number;
}

// Based on 96 pixels to the inch: a centimetre is 96 / 2.54, a point 96 / 72 and a pica 96 / 6.
std::optional<double> unit_factor(LengthUnit unit) {
  switch (unit) {
    case LengthUnit::None:
    case LengthUnit::Px: return 1.0;
    case LengthUnit::In: return 96.0;
    case LengthUnit::Cm: return 37.79527559055118;
    case LengthUnit::Mm: return 3.7795275590551185;
    case LengthUnit::Pt: return 1.3333333333333333;
    case LengthUnit::Pc: return 16.0;
    // These units depend on a font size or a reference length that is not known here.
    default: return std::nullopt;
  }
}

// ---- colours ----

namespace {

struct NamedColor {
  std::string_view name;
  uint32_t rgb;
};
// Has to be sorted by name, in lower case, because parse_svg_color does a binary search with a
// lowercased key.
constexpr NamedColor kNamedColors[] = {
#include "svg/named_colors.inc"
};

int hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  c = lower(c);
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// The negated test sends NaN to 0 as well, and both bounds are checked before rounding so that the
// cast stays in range. Halves round up: 127.5 gives 128.
uint8_t clamp_channel(double v) {
  if (!(v > 0)) return 0;
  if (v >= 255) return 255;
  return static_cast<uint8_t>(std::lround(v));
}

// h counts sixths of a turn. Callers pass the hue shifted by at most 2, so a single wrap brings it
// into range. The channel climbs from t1 to t2 during the first sixth, holds until 3, falls back
// until 4 and then rests at t1.
double hue_to_rgb(double t1, double t2, double h) {
  if (h < 0) h += 6;
  if (h >= 6) h -= 6;
  if (h < 1) return (t2 - t1) * h + t1;
  if (h < 3) return t2;
  if (h < 4) return (t2 - t1) * (4 - h) + t1;
  return t1;
}

// rgb(), rgba(), hsl(), hsla() with comma- or blank-separated arguments.
std::optional<Rgba> parse_functional(std::string_view name, std::string_view args) {
  ValueReader reader(args);
  // Alpha is preset to 1, so three arguments give an opaque colour.
  double v[4] = {0, 0, 0, 1};
  bool percent[4] = {};
  int count = 0;
  while (true) {
    reader.skip_spaces();
    if (reader.at_end()) break;
    // v has four slots, so a fifth argument must be refused before it is stored.
    if (count == 4) return std::nullopt;
    // Allows the form "rgb(255 0 0 / 0.5)".
    if (count > 0 && reader.consume('/')) reader.skip_spaces();
    auto number = reader.number();
    if (!number) return std::nullopt;
    v[count] = *number;
    percent[count] = reader.consume('%');
    // Only the hue may carry "deg". The cursor is rebuilt three characters further on to step over
    // it.
    if (!percent[count] && count == 0 && name.starts_with("hsl") && reader.rest().starts_with("deg"))
      reader = ValueReader(args, reader.pos() + 3);
    ++count;
    reader.skip_separator();
  }
  if (count < 3) return std::nullopt;
  Rgba out;
  // 50% and 0.5 mean the same alpha; both end up as 128.
  double alpha = percent[3] ? v[3] / 100.0 : v[3];
  out.a = clamp_channel(std::clamp(alpha, 0.0, 1.0) * 255.0);
  if (name.starts_with("rgb")) {
    for (int i = 0; i < 3; ++i) {
      // Each channel is scaled by its own percent mark, so 100% becomes 255 while a plain 255 is
      // kept.
      const double c = percent[i] ? v[i] * 255.0 / 100.0 : v[i];
      (i == 0 ? out.r : i == 1 ? out.g : out.b) = clamp_channel(c);
    }
    return out;
  }
  // fmod keeps the sign, so -120 stays -120 and needs the added turn to become 240. Dividing by 60
  // then gives 4 sixths.
  double h = std::fmod(v[0], 360.0);
  if (h < 0) h += 360;
  h /= 60.0;
  // Saturation and lightness are read as percentages with or without the percent sign.
  const double s = std::clamp(v[1] / 100.0, 0.0, 1.0), l = std::clamp(v[2] / 100.0, 0.0, 1.0);
  // t2 is the highest channel level and t1 the lowest. For hsl(120, 100%, 50%) they are 1 and 0,
  // and the hue is 2: red looks up 4 and gets 0, green looks up 2 and gets 1, blue looks up 0 and
  // gets 0.
  const double t2 = l <= 0.5 ? l * (s + 1) : l + s - l * s;
  const double t1 = l * 2 - t2;
  out.r = clamp_channel(hue_to_rgb(t1, t2, h + 2) * 255.0);
  out.g = clamp_channel(hue_to_rgb(t1, t2, h) * 255.0);
  out.b = clamp_channel(hue_to_rgb(t1, t2, h - 2) * 255.0);
  return out;
}

}  // namespace

// Tries hex, then a function, then names. Function and colour names ignore case.
std::optional<Rgba> parse_svg_color(std::string_view text) {
  text = trim_svg_spaces(text);
  if (text.empty()) return std::nullopt;
  if (text[0] == '#') {
    const std::string_view hex = text.substr(1);
    int d[8];
    // Checking the length before the loop keeps the writes inside d.
    if (hex.size() != 3 && hex.size() != 4 && hex.size() != 6 && hex.size() != 8) return std::nullopt;
    for (size_t i = 0; i < hex.size(); ++i)
      if ((d[i] = hex_digit(hex[i])) < 0) return std::nullopt;
    Rgba out;
    // Short forms double each digit, which is a multiplication by 17: f is 15, and 15 * 17 is 255.
    if (hex.size() <= 4) {
      out.r = static_cast<uint8_t>(d[0] * 17), out.g = static_cast<uint8_t>(d[1] * 17),
      out.b = static_cast<uint8_t>(d[2] * 17);
      if (hex.size() == 4) out.a = static_cast<uint8_t>(d[3] * 17);
    } else {
      out.r = static_cast<uint8_t>(d[0] * 16 + d[1]), out.g = static_cast<uint8_t>(d[2] * 16 + d[3]),
      out.b = static_cast<uint8_t>(d[4] * 16 + d[5]);
      if (hex.size() == 8) out.a = static_cast<uint8_t>(d[6] * 16 + d[7]);
    }
    return out;
  }
  const size_t paren = text.find('(');
  if (paren != std::string_view::npos) {
    std::string name;
    // The name is everything before the parenthesis, so "rgb (0,0,0)" fails on the blank.
    for (char c : text.substr(0, paren)) name.push_back(lower(c));
    if (name != "rgb" && name != "rgba" && name != "hsl" && name != "hsla") return std::nullopt;
    if (text.back() != ')') return std::nullopt;
    // The text holds "(" at paren and ends in ")", so it is at least paren + 2 long and the
    // subtraction cannot wrap.
    return parse_functional(name, text.substr(paren + 1, text.size() - paren - 2));
  }
  // Handled apart from the table, whose entries are returned with alpha 255.
  if (equals_nocase(text, "transparent")) return Rgba{0, 0, 0, 0};
  // The longest CSS colour name, lightgoldenrodyellow, has 20 characters, so longer text cannot
  // match.
  if (text.size() > 20) return std::nullopt;
  std::string name;
  for (char c : text) name.push_back(lower(c));
  const auto* end = std::end(kNamedColors);
  const auto* it = std::lower_bound(std::begin(kNamedColors), end, name,
                                    [](const NamedColor& c, const std::string& n) { return c.name < n; });
  // lower_bound gives the first name not below the key, which may be a mere neighbour, hence the
  // equality test.
  if (it == end || it->name != name) return std::nullopt;
  return Rgba{static_cast<uint8_t>(it->rgb >> 16), static_cast<uint8_t>(it->rgb >> 8), static_cast<uint8_t>(it->rgb),
              255};
}

// ---- references and paints ----

namespace {

// "url(" blanks "#" id blanks ")" at the start of `text`; the id and the rest.
std::optional<std::pair<std::string_view, std::string_view>> read_url(std::string_view text) {
  // The match is case-sensitive, and a "#" must come first inside the parentheses, so a reference
  // to another document is refused, as is a quoted one.
  if (!text.starts_with("url(")) return std::nullopt;
  size_t p = 4;
  while (p < text.size() && is_svg_space(text[p])) ++p;
  if (p >= text.size() || text[p] != '#') return std::nullopt;
  const size_t begin = ++p;
  while (p < text.size() && text[p] != ')' && !is_svg_space(text[p])) ++p;
  const std::string_view id = text.substr(begin, p - begin);
  while (p < text.size() && is_svg_space(text[p])) ++p;
  // A missing closing parenthesis, a second word inside and an empty id all fail here.
  if (p >= text.size() || text[p] != ')' || id.empty()) return std::nullopt;
  return std::pair{id, text.substr(p + 1)};
}

}  // namespace

std::optional<std::string_view> parse_url_reference(std::string_view text) {
  auto url = read_url(trim_svg_spaces(text));
  // Text after the parenthesis is an error here, whereas parse_svg_paint reads it as a fallback.
  if (!url || !trim_svg_spaces(url->second).empty()) return std::nullopt;
  return url->first;
}

// Blanks around the text are trimmed, but one inside the id is refused, and so is a lone "#".
std::optional<std::string_view> parse_local_iri(std::string_view text) {
  text = trim_svg_spaces(text);
  if (text.size() < 2 || text[0] != '#') return std::nullopt;
  const std::string_view id = text.substr(1);
  for (char c : id)
    if (is_svg_space(c)) return std::nullopt;
  return id;
}

namespace {
Paint paint_of(PaintKind kind) {
  Paint paint;
  paint.kind = kind;
  return paint;
}
}  // namespace

// Keywords must match in exact case, unlike colours. For a url the returned id points into text,
// so the text must outlive the Paint.
std::optional<Paint> parse_svg_paint(std::string_view text) {
  text = trim_svg_spaces(text);
  Paint paint;
  if (text == "none") return paint;
  if (text == "inherit") return paint_of(PaintKind::Inherit);
  if (text == "currentColor") return paint_of(PaintKind::CurrentColor);
  if (text == "context-fill") return paint_of(PaintKind::ContextFill);
  if (text == "context-stroke") return paint_of(PaintKind::ContextStroke);
  if (auto url = read_url(text)) {
    paint.kind = PaintKind::Url;
    paint.id = url->first;
    const std::string_view fallback = trim_svg_spaces(url->second);
    // fallback stays unset here, which lets callers tell a missing fallback from a written "none".
    if (fallback.empty()) return paint;
    if (fallback == "none") paint.fallback = PaintKind::None;
    else if (fallback == "currentColor") paint.fallback = PaintKind::CurrentColor;
    else if (auto color = parse_svg_color(fallback)) {
      paint.fallback = PaintKind::Color;
      paint.fallback_color = *color;
    } else {
      // An unreadable fallback voids the whole paint, even though the reference itself was fine.
      return std::nullopt;
    }
    return paint;
  }
  // A malformed "url(" also arrives here and is refused, since url is no colour function.
  if (auto color = parse_svg_color(text)) {
    paint.kind = PaintKind::Color;
    paint.color = *color;
    return paint;
  }
  return std::nullopt;
}

// ---- transforms ----

namespace {

// Sine and cosine of an angle in degrees, exact at multiples of 90.
void sin_cos_degrees(double degrees, double& s, double& c) {
  // fmod keeps the sign, so negative quarter turns are matched too: 450 becomes 90, and -90 stays
  // -90.
  const double turns = std::fmod(degrees, 360.0);
  if (turns == 0) s = 0, c = 1;
  else if (turns == 90 || turns == -270) s = 1, c = 0;
  else if (turns == 180 || turns == -180) s = 0, c = -1;
  else if (turns == 270 || turns == -90) s = -1, c = 0;
  else {
    // Plain std::sin would give about 1.2e-16 for 180 degrees, which is why quarter turns never
    // get this far.
    const double r = degrees * (3.14159265358979323846 / 180.0);
    s = std::sin(r), c = std::cos(r);
  }
}

}  // namespace

// Reads functions from left to right until the text ends. Empty text gives the identity, and one
// bad function fails the whole list.
std::optional<Matrix> parse_svg_transform(std::string_view text) {
  ValueReader reader(text);
  Matrix total;
  while (true) {
    reader.skip_separator();
    if (reader.at_end()) return total;
    const std::string_view rest = reader.rest();
    size_t name_length = 0;
    while (name_length < rest.size() && ((rest[name_length] >= 'a' && rest[name_length] <= 'z') ||
                                         (rest[name_length] >= 'A' && rest[name_length] <= 'Z')))
      ++name_length;
    const std::string_view name = rest.substr(0, name_length);
    // Steps over the name; blanks between it and the parenthesis are allowed.
    reader = ValueReader(text, reader.pos() + name_length);
    reader.skip_spaces();
    if (!reader.consume('(')) return std::nullopt;
    double v[6];
    int count = 0;
    while (true) {
      reader.skip_spaces();
      if (reader.consume(')')) break;
      // Runs before the store, so v never takes a seventh number.
      if (count == 6) return std::nullopt;
      auto number = reader.number();
      if (!number) return std::nullopt;
      v[count++] = *number;
      reader.skip_separator();
    }
    // Starts as the identity, so each branch sets only the entries that differ. A lone scale
    // factor serves both axes, and a missing y translation is 0.
    Matrix m;
    if (name == "matrix" && count == 6) m = {v[0], v[1], v[2], v[3], v[4], v[5]};
    else if (name == "translate" && (count == 1 || count == 2)) m.e = v[0], m.f = count == 2 ? v[1] : 0;
    else if (name == "scale" && (count == 1 || count == 2)) m.a = v[0], m.d = count == 2 ? v[1] : v[0];
    else if (name == "rotate" && (count == 1 || count == 3)) {
      double s, c;
      sin_cos_degrees(v[0], s, c);
      Matrix r{c, s, -s, c, 0, 0};
      // Moves the centre to the origin, rotates and moves back. rotate(90 10 10) ends with e=20
      // and f=0, which leaves the point (10,10) in place.
      if (count == 3) r = Matrix{1, 0, 0, 1, v[1], v[2]}.then(r).then(Matrix{1, 0, 0, 1, -v[1], -v[2]});
      m = r;
    } else if (name == "skewX" && count == 1) m.c = std::tan(v[0] * (3.14159265358979323846 / 180.0));
    else if (name == "skewY" && count == 1) m.b = std::tan(v[0] * (3.14159265358979323846 / 180.0));
    else return std::nullopt;
    // Multiplying on the right makes the last function in the list the first to act on a point.
    total = total.then(m);
  }
}

std::optional<std::array<double, 4>> parse_view_box(std::string_view text) {
  ValueReader reader(text);
  std::array<double, 4> out{};
  for (int i = 0; i < 4; ++i) {
    if (i > 0) reader.skip_separator();
    auto number = reader.number();
    if (!number) return std::nullopt;
    out[i] = *number;
  }
  reader.skip_spaces();
  // Width and height must be above zero, while the origin may be negative. A trailing comma also
  // fails, since only blanks are skipped after the fourth number.
  if (!reader.at_end() || !(out[2] > 0) || !(out[3] > 0)) return std::nullopt;
  return out;
}

namespace {

// Must stay in the order of Align, because align_name and parse_aspect_ratio convert between index
// and enum value by a cast.
constexpr std::string_view kAlignNames[] = {"none",     "xMinYMin", "xMidYMin", "xMaxYMin", "xMinYMid",
                                             "xMidYMid", "xMaxYMid", "xMinYMax", "xMidYMax", "xMaxYMax"};

std::vector<std::string_view> split_blanks(std::string_view text) {
  std::vector<std::string_view> words;
  size_t p = 0;
  while (p < text.size()) {
    while (p < text.size() && is_svg_space(text[p])) ++p;
    const size_t begin = p;
    while (p < text.size() && !is_svg_space(text[p])) ++p;
    if (p > begin) words.push_back(text.substr(begin, p - begin));
  }
  return words;
}

}  // namespace

std::string_view align_name(Align align) { return kAlignNames[static_cast<int>(align)]; }

// Expects an optional "defer", a required alignment and an optional "meet" or "slice", in that
// order. "defer" alone fails, and so does a word too many.
std::optional<AspectRatio> parse_aspect_ratio(std::string_view text) {
  const auto words = split_blanks(text);
  AspectRatio out;
  size_t i = 0;
  if (i < words.size() && words[i] == "defer") out.defer = true, ++i;
  if (i >= words.size()) return std::nullopt;
  bool found = false;
  for (int a = 0; a < 10; ++a)
    if (words[i] == kAlignNames[a]) out.align = static_cast<Align>(a), found = true;
  if (!found) return std::nullopt;
  ++i;
  if (i < words.size()) {
    // "meet" is the default and sets nothing; it only has to be recognised.
    if (words[i] == "slice") out.slice = true;
    else if (words[i] != "meet") return std::nullopt;
    ++i;
  }
  if (i != words.size()) return std::nullopt;
  return out;
}

// Parts not named are appended in the order fill, stroke, markers, so "markers" gives markers,
// fill, stroke.
std::optional<std::array<PaintOrderPart, 3>> parse_paint_order(std::string_view text) {
  const auto words = split_blanks(text);
  std::array<PaintOrderPart, 3> out{PaintOrderPart::Fill, PaintOrderPart::Stroke, PaintOrderPart::Markers};
  if (words.size() == 1 && words[0] == "normal") return out;
  if (words.empty() || words.size() > 3) return std::nullopt;
  bool seen[3] = {};
  size_t n = 0;
  for (auto w : words) {
    PaintOrderPart part;
    if (w == "fill") part = PaintOrderPart::Fill;
    else if (w == "stroke") part = PaintOrderPart::Stroke;
    else if (w == "markers") part = PaintOrderPart::Markers;
    else return std::nullopt;
    // Refusing duplicates means the named and the missing parts together fill the three slots
    // exactly.
    if (seen[static_cast<int>(part)]) return std::nullopt;
    seen[static_cast<int>(part)] = true;
    out[n++] = part;
  }
  for (int p = 0; p < 3; ++p)
    if (!seen[p]) out[n++] = static_cast<PaintOrderPart>(p);
  return out;
}

// ---- path data and points ----

std::optional<PathSegment> PathReader::next() {
  // A fault is final: later calls give nothing, even if readable text follows.
  if (failed_) return std::nullopt;
  reader_.skip_spaces();
  if (reader_.at_end()) return std::nullopt;
  const char c = reader_.rest()[0];
  char command;
  static constexpr std::string_view kCommands = "MmLlHhVvCcSsQqTtAaZz";
  if (kCommands.find(c) != std::string_view::npos) {
    command = c;
    reader_.consume(c);
  } else {
    // Numbers without a letter need a command to repeat, and a close takes no numbers.
    if (previous_ == 0 || previous_ == 'Z' || previous_ == 'z') return failed_ = true, std::nullopt;
    // Further pairs after a moveto are lines, keeping the moveto's absolute or relative sense.
    command = previous_ == 'M' ? 'L' : previous_ == 'm' ? 'l' : previous_;
  }
  // Path data has to open with a moveto.
  if (previous_ == 0 && command != 'M' && command != 'm') return failed_ = true, std::nullopt;
  PathSegment s;
  // In ASCII the lowercase letters come after the uppercase ones, and c is one of kCommands or a
  // repeat of one.
  s.relative = command >= 'a';
  s.command = static_cast<char>(s.relative ? command - 'a' + 'A' : command);
  int numbers = 0;
  switch (s.command) {
    case 'M': case 'L': case 'T': numbers = 2; break;
    case 'H': case 'V': numbers = 1; break;
    case 'C': numbers = 6; break;
    case 'S': case 'Q': numbers = 4; break;
    case 'A': numbers = 7; break;
    default: numbers = 0; break;
  }
  for (int i = 0; i < numbers; ++i) {
    if (i > 0) reader_.skip_separator();
    // The fourth and fifth arc values are flags of one character each. Reading them with number()
    // would swallow "1010" whole.
    if (s.command == 'A' && (i == 3 || i == 4)) {
      auto f = reader_.flag();
      if (!f) return failed_ = true, std::nullopt;
      s.v[i] = *f ? 1 : 0;
    } else {
      auto number = reader_.number();
      if (!number) return failed_ = true, std::nullopt;
      s.v[i] = *number;
    }
  }
  s.count = numbers;
  // The next call skips only blanks at its start, so a comma before a repeated set, as in
  // "10,10,20,20", has to be taken here.
  if (numbers > 0) reader_.skip_separator();
  // Stores the resolved letter, so after "M10,10 20,20" further pairs repeat the line.
  previous_ = command;
  return s;
}

// An odd number left over ends the list just as the end of the text does: "1 2 3" yields one pair.
// Faults are not remembered, so callers should stop at the first empty result.
std::optional<std::array<double, 2>> PointsReader::next() {
  reader_.skip_separator();
  if (reader_.at_end()) return std::nullopt;
  auto x = reader_.number();
  if (!x) return std::nullopt;
  reader_.skip_separator();
  auto y = reader_.number();
  if (!y) return std::nullopt;
  return std::array<double, 2>{*x, *y};
}

// ---- writers ----

void write_svg_number(double x, std::string& out) {
  char buffer[64];
  const double magnitude = std::fabs(x);
  // Whole values below 1e15 fit int64_t and a double exactly. Negative zero is kept out because
  // the cast would drop its sign.
  if (magnitude < 1e15 && x == std::trunc(x) && !(x == 0 && std::signbit(x))) {
    const auto r = std::to_chars(buffer, buffer + sizeof buffer, static_cast<int64_t>(x));
    out.append(buffer, r.ptr);
    return;
  }
  // Without a precision, to_chars writes the shortest digits that read back as the same double.
  // NaN fails both comparisons and drops through to its own test.
  if (magnitude >= 1e-5 && magnitude < 1e16) {
    const auto r = std::to_chars(buffer, buffer + sizeof buffer, x, std::chars_format::fixed);
    out.append(buffer, r.ptr);
    return;
  }
  if (std::isnan(x)) {
    out += "NaN";
    return;
  }
  if (std::isinf(x)) {
    out += x < 0 ? "-inf" : "inf";
    return;
  }
  if (x == 0) {
    out += "-0e0";  // only negative zero reaches here
    return;
  }
  // to_chars writes a signed exponent of at least two digits. The steps below drop the plus and
  // the leading zeros, turning "1.5e+20" into "1.5e20" and "1e-06" into "1e-6".
  const auto r = std::to_chars(buffer, buffer + sizeof buffer, x, std::chars_format::scientific);
  const std::string_view text(buffer, static_cast<size_t>(r.ptr - buffer));
  const size_t e = text.find('e');
  out.append(text.substr(0, e));
  out.push_back('e');
  std::string_view exponent = text.substr(e + 1);
  if (exponent[0] == '-') out.push_back('-');
  if (exponent[0] == '-' || exponent[0] == '+') exponent.remove_prefix(1);
  while (exponent.size() > 1 && exponent[0] == '0') exponent.remove_prefix(1);
  out.append(exponent);
}

void write_svg_length(const Length& length, std::string& out) {
  write_svg_number(length.number, out);
  // Indexed by LengthUnit, so the order must follow the enum, with None first as the empty suffix.
  static constexpr std::string_view kUnits[] = {"", "em", "ex", "px", "in", "cm", "mm", "pt", "pc", "%"};
  out.append(kUnits[static_cast<int>(length.unit)]);
}

void write_svg_color(const Rgba& color, std::string& out) {
  static constexpr char kHex[] = "0123456789abcdef";
  out.push_back('#');
  for (uint8_t v : {color.r, color.g, color.b}) out.push_back(kHex[v >> 4]), out.push_back(kHex[v & 15]);
  // Alpha is written only when the colour is not opaque, so red is "#ff0000" and half-transparent
  // red "#ff000080".
  if (color.a != 255) out.push_back(kHex[color.a >> 4]), out.push_back(kHex[color.a & 15]);
}

// Copies text of 1 to 32 ASCII letters and hyphens and writes kUnreadableToken for anything else,
// so a digit or an underscore replaces the whole word.
void write_svg_keyword(std::string_view text, std::string& out) {
  bool ok = !text.empty() && text.size() <= 32;
  for (char c : text)
    if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '-')) ok = false;
  out.append(ok ? text : kUnreadableToken);
}

}  // namespace vmq::svg
