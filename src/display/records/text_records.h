// The text records a textBox primitive carries: laid-out lines with their
// glyph runs and caret stops, and the source summary of each paragraph.
// Text layout fills them; positions are slide pixels, text offsets UTF-16
// code units of the frame's text.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vmq::display {

struct PlacedGlyph {
  uint32_t glyphId = 0;
  uint32_t cluster = 0;  // offset of the first character of the glyph's cluster
  float x = 0;
  float advance = 0;
  float xOffset = 0;
  float yOffset = 0;

  bool operator==(const PlacedGlyph&) const = default;
};

// A stretch of one line in one style.
struct GlyphRun {
  std::string text;
  std::string fontFamily;
  std::string color;  // colour text
  std::vector<PlacedGlyph> glyphs;
  uint32_t start = 0;
  uint32_t end = 0;
  float x = 0;
  float width = 0;
  uint32_t fontId = 0;
  float fontSizePx = 0;
  float letterSpacingPx = 0;
  float baselineOffsetPx = 0;  // positive raises the text
  bool bold = false;
  bool italic = false;
  bool underline = false;

  bool operator==(const GlyphRun&) const = default;
};

struct CaretStop {
  uint32_t position = 0;
  float x = 0;

  bool operator==(const CaretStop&) const = default;
};

struct TextLine {
  std::vector<GlyphRun> runs;  // logical order
  std::vector<CaretStop> caretStops;
  float x = 0;  // left edge of the content
  float y = 0;  // top of the line box
  float width = 0;
  float height = 0;
  float baseline = 0;  // absolute y
  uint32_t start = 0;
  uint32_t end = 0;

  bool operator==(const TextLine&) const = default;
};

struct TextBoxRun {
  std::string text;
  std::string fontFamily;
  float fontSizePt = 0;
  bool bold = false;
  bool italic = false;
  bool underline = false;
  std::string color;

  bool operator==(const TextBoxRun&) const = default;
};

enum class TextAlign : unsigned char { left, center, right, justify };
std::string_view text_align_name(TextAlign align);

struct TextBoxParagraph {
  std::optional<TextAlign> align;
  uint32_t level = 0;
  std::vector<TextBoxRun> runs;

  bool operator==(const TextBoxParagraph&) const = default;
};

enum class TextAnchor : unsigned char { top, center, bottom };
std::string_view text_anchor_name(TextAnchor anchor);

// What laying out one text frame hands back to the shape walk.
struct TextFrameLayout {
  std::string storyId;
  std::vector<TextLine> lines;
  float rotationDeg = 0;
  float box[4] = {0, 0, 0, 0};  // x, y, w, h of the frame box
  bool overflow = false;

  bool operator==(const TextFrameLayout&) const = default;
};

}  // namespace vmq::display
