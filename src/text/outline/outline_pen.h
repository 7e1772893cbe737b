// OutlinePen: a glyph outline recorded as path commands in font units, x
// values multiplied by the face's horizontal scale. Painting draws glyphs
// through it (draw_glyph_outline) and turns the commands into its own paths.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "text/font_store/font_id.h"
#include "text/font_store/font_store_error.h"

namespace vmq::text {

class FontStore;

enum class OutlineTag : uint8_t { MoveTo = 0, LineTo = 1, QuadTo = 2, CurveTo = 3, Close = 4 };

struct OutlineCommand {
  OutlineTag tag = OutlineTag::Close;
  // move/line: x, y; quad: control x, y, end x, y; curve: two controls, end.
  std::array<float, 6> values{};

  bool operator==(const OutlineCommand&) const = default;
};

class OutlinePen {
 public:
  explicit OutlinePen(float x_scale = 1.0f) : x_scale_(x_scale) {}

  void move_to(float x, float y);
  void line_to(float x, float y);
  void quad_to(float cx, float cy, float x, float y);
  void curve_to(float c1x, float c1y, float c2x, float c2y, float x, float y);
  void close();

  const std::vector<OutlineCommand>& commands() const { return commands_; }
  // Set when a command could not be stored: the outline is incomplete.
  bool out_of_memory() const { return out_of_memory_; }
  void set_out_of_memory() { out_of_memory_ = true; }
  float x_scale() const { return x_scale_; }

 private:
  std::vector<OutlineCommand> commands_;
  float x_scale_;
  bool out_of_memory_ = false;
};

// Draws one glyph of a registered face, unscaled and unhinted, into `pen`
// (y grows upwards, as fonts store it). UnknownFontId, or GlyphOutOfRange
// for a glyph id at or past the face's glyph count.
std::optional<FontStoreError> draw_glyph_outline(const FontStore& store, FontId font, uint32_t glyph,
                                                 OutlinePen& pen);

}  // namespace vmq::text
