/*
 * Flattens the inputs of a line layout into one string, appended in a fixed order by a small byte
 * writer. Counts go before paragraphs, tab stops and runs, and a presence or kind byte before
 * optional values, so neighbouring fields cannot run into each other. A field that line breaking
 * starts to read has to be written here too, or two different layouts would share a key.
 */
#include "text/lines/line_layout_key.h"

#include <bit>
#include <variant>

namespace vmq::text {

namespace {

class KeyWriter {
 public:
  explicit KeyWriter(std::string& out) : out_(out) {}

  void byte(uint8_t v) { out_.push_back(static_cast<char>(v)); }
  void flag(bool v) { byte(v ? 1 : 0); }
  void u32(uint32_t v) {
    // Shifting fixes the byte order on every machine: 0x01020304 is appended as 04 03 02 01.
    for (int i = 0; i < 4; ++i) byte(static_cast<uint8_t>(v >> (8 * i)));
  }
  void u64(uint64_t v) {
    for (int i = 0; i < 8; ++i) byte(static_cast<uint8_t>(v >> (8 * i)));
  }
  // Equality here is by bits, so 0.0 and -0.0 give different keys.
  void f32(float v) { u32(std::bit_cast<uint32_t>(v)); }
  void f64(double v) { u64(std::bit_cast<uint64_t>(v)); }
  void text(std::string_view v) {
    // The length goes first so that "ab" then "c" differs from "a" then "bc".
    u32(static_cast<uint32_t>(v.size()));
    out_.append(v);
  }
  void spacing(const std::optional<pptx::LineSpacing>& v) {
    if (!v) return byte(0);
    if (auto* percent = std::get_if<pptx::LineSpacingPercent>(&*v)) {
      // The kind byte keeps a percentage and a point value with the same number apart.
      byte(1);
      f64(percent->value);
    } else {
      byte(2);
      f64(std::get<pptx::LineSpacingPoints>(*v).value);
    }
  }
  void style(const ResolvedRunStyle& s) {
    u32(s.entry.face);
    u32(s.entry.origin_face);
    text(s.entry.name);
    text(s.entry.key);
    flag(s.entry.advance_override != nullptr);
    flag(s.entry.vertical_override != nullptr);
    text(s.family);
    f32(s.size_pt);
    f32(s.metrics_size_pt);
    f32(s.spacing_pt);
    f32(s.baseline_offset_px);
    flag(s.bold);
    flag(s.italic);
    flag(s.underline);
    text(s.color);
    byte(s.caps);
  }

 private:
  std::string& out_;
};

}  // namespace

std::string line_layout_key(const ResolvedParagraphs& paragraphs, const TextArea& box, float font_scale,
                            bool stacked, bool wrap) {
  std::string key;
  size_t text_bytes = 0;
  for (const ResolvedParagraph& p : paragraphs.paragraphs) {
    // Only a size estimate for the reserve below; a low guess costs a reallocation, not a wrong
    // key.
    for (const ResolvedRun& r : p.runs) text_bytes += r.text.size() + 64;
  }
  key.reserve(32 + text_bytes + 96 * paragraphs.paragraphs.size());
  KeyWriter w(key);
  w.f32(box.x);
  w.f32(box.y);
  w.f32(box.width);
  w.f32(font_scale);
  w.flag(stacked);
  w.flag(wrap);
  w.flag(paragraphs.spaceFirstLastPara);
  w.u32(static_cast<uint32_t>(paragraphs.paragraphs.size()));
  for (const ResolvedParagraph& p : paragraphs.paragraphs) {
    w.byte(static_cast<uint8_t>(p.alignment));
    w.flag(p.alignmentJust);
    w.u32(p.level);
    w.f32(p.marginLeft);
    w.f32(p.marginRight);
    w.f32(p.indent);
    w.f32(p.lineSpaceReduction);
    w.spacing(p.lineSpacing);
    w.spacing(p.spaceBefore);
    w.spacing(p.spaceAfter);
    w.u32(static_cast<uint32_t>(p.tabStops.size()));
    for (float stop : p.tabStops) w.f32(stop);
    w.f32(p.defaultTabSize);
    w.flag(p.rtl);
    // Keeps an empty bullet text distinct from no bullet.
    w.flag(p.bulletText.has_value());
    if (p.bulletText) w.text(*p.bulletText);
    w.flag(p.bulletStyle.has_value());
    if (p.bulletStyle) w.style(*p.bulletStyle);
    w.u32(static_cast<uint32_t>(p.runs.size()));
    for (const ResolvedRun& r : p.runs) {
      w.u32(r.utf16Start);
      w.text(r.text);
      w.style(r.style);
    }
  }
  return key;
}

}  // namespace vmq::text
