// Registers any bytes as a face and lays a paragraph out with it: mixed
// scripts, a ligature, tabs, a line feed, a bullet and letter spacing, in a
// left-to-right and a right-to-left paragraph, then draws the first glyphs'
// outlines. Whatever the bytes, registration either refuses them or every
// later step stays inside the face.
#include <cstddef>
#include <cstdint>

#include "text/font_store/face_record.h"
#include "text/font_store/font_store.h"
#include "text/lines/line_layout.h"
#include "text/outline/outline_pen.h"
#include "text/shaping/shape_text.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace vmq::text;
  FontStore store;
  auto id = store.register_face("Fuzz", {data, size}, false, false);
  if (!id.ok()) return 0;
  ResolvedRunStyle style;
  style.entry = *store.find_family("fuzz", false, false);
  style.family = "Fuzz";
  style.color = "#000000";
  style.size_pt = style.metrics_size_pt = 11;
  ResolvedRunStyle spaced = style;
  spaced.spacing_pt = -3;
  spaced.entry.advance_override = nullptr;
  for (bool rtl : {false, true}) {
    ResolvedParagraph p;
    p.runs = {{"Aa fi\t1-2 \u05d0\u05d1 \u0627\u0644 \u4e00\u3002", style, 0},
              {" office\n\U0001F600 x", spaced, 17}};
    p.bulletText = "\u2022";
    p.bulletStyle = style;
    p.rtl = rtl;
    p.alignment = vmq::display::TextAlign::justify;
    p.alignmentJust = true;
    p.indent = -10;
    p.marginLeft = 10;
    ResolvedParagraphs paragraphs;
    paragraphs.paragraphs = {p, p};
    (void)break_and_measure_lines(store, paragraphs, {0, 0, 60, 40}, rtl ? 0.5f : 1.0f, false, true);
  }
  const FaceRecord& face = *store.face(*id);
  for (uint32_t glyph = 0; glyph < 8 && glyph < face.glyph_count(); ++glyph) {
    OutlinePen pen(face.metrics().x_scale);
    (void)draw_glyph_outline(store, *id, glyph, pen);
  }
  return 0;
}
