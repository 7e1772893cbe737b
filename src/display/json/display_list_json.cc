#include "display/json/display_list_json.h"

#include <string_view>

#include "display/json/f32_text.h"
#include "drawingml/model/geometry_path_json.h"

namespace vmq::display {

namespace {

void number(json::Writer& w, float value) {
  char buf[32];
  w.raw_value(std::string_view(buf, append_f32(value, buf)));
}

void number_member(json::Writer& w, std::string_view key, float value) {
  w.plain_key(key);
  number(w, value);
}

void string_member(json::Writer& w, std::string_view key, std::string_view value) {
  w.plain_key(key);
  w.string(value);
}

void true_member_if(json::Writer& w, std::string_view key, bool flag) {
  if (!flag) return;
  w.plain_key(key);
  w.boolean(true);
}

void path_json(json::Writer& w, const Path& path) {
  w.begin_array();
  for (const drawingml::GeometryPathCommand& command : path) {
    json::Codec<drawingml::GeometryPathCommand>::write(w, command);
  }
  w.end_array();
}

void box_members(json::Writer& w, const Primitive& p) {
  number_member(w, "x", p.x);
  number_member(w, "y", p.y);
  number_member(w, "w", p.w);
  number_member(w, "h", p.h);
}

// objectId, shapeId and name: the members after `kind` of every kind but
// the text box.
void header_members(json::Writer& w, const Primitive& p) {
  w.plain_key("objectId");
  w.u64(p.objectId);
  if (p.shapeId) string_member(w, "shapeId", *p.shapeId);
  string_member(w, "name", p.name);
  box_members(w, p);
}

void transform_member(json::Writer& w, const PrimitiveTransform& t) {
  if (t.is_identity()) return;
  w.plain_key("transform");
  w.begin_object();
  if (!(t.rotationDeg == 0)) number_member(w, "rotationDeg", t.rotationDeg);
  true_member_if(w, "flipH", t.flipH);
  true_member_if(w, "flipV", t.flipV);
  w.end_object();
}

void line_end_json(json::Writer& w, const PrimitiveLineEnd& end) {
  w.begin_object();
  string_member(w, "kind", end.kind);
  number_member(w, "width", end.width);
  number_member(w, "length", end.length);
  w.end_object();
}

void shadow_path_json(json::Writer& w, const ShadowPath& path) {
  w.begin_object();
  w.plain_key("path");
  path_json(w, path.path);
  w.plain_key("fill");
  w.boolean(path.fill);
  if (path.stroke) {
    w.plain_key("stroke");
    stroke_json(w, *path.stroke);
  }
  w.end_object();
}

void picture_effect_json(json::Writer& w, const PictureEffect& effect) {
  w.begin_object();
  std::visit(
      [&](const auto& e) {
        using E = std::decay_t<decltype(e)>;
        if constexpr (std::is_same_v<E, BiLevelPictureEffect>) {
          string_member(w, "kind", "biLevel");
          number_member(w, "threshold", e.threshold);
        } else if constexpr (std::is_same_v<E, GrayscalePictureEffect>) {
          string_member(w, "kind", "grayscale");
        } else if constexpr (std::is_same_v<E, AlphaPictureEffect>) {
          string_member(w, "kind", "alpha");
          number_member(w, "amount", e.amount);
        } else if constexpr (std::is_same_v<E, LuminancePictureEffect>) {
          string_member(w, "kind", "luminance");
          number_member(w, "brightness", e.brightness);
          number_member(w, "contrast", e.contrast);
        } else if constexpr (std::is_same_v<E, DuotonePictureEffect>) {
          string_member(w, "kind", "duotone");
          string_member(w, "shadow", e.shadow);
          string_member(w, "highlight", e.highlight);
        } else {
          string_member(w, "kind", "colorChange");
          string_member(w, "from", e.from);
          string_member(w, "to", e.to);
          if (!e.useAlpha) {
            w.plain_key("useAlpha");
            w.boolean(false);
          }
        }
      },
      static_cast<const PictureEffect::variant&>(effect));
  w.end_object();
}

void crop_member(json::Writer& w, const PictureCropFractions& crop) {
  if (crop.is_zero()) return;
  w.plain_key("crop");
  w.begin_object();
  if (!(crop.left == 0)) number_member(w, "left", crop.left);
  if (!(crop.top == 0)) number_member(w, "top", crop.top);
  if (!(crop.right == 0)) number_member(w, "right", crop.right);
  if (!(crop.bottom == 0)) number_member(w, "bottom", crop.bottom);
  w.end_object();
}

void stroke_and_shadow_members(json::Writer& w, const std::optional<PrimitiveStroke>& stroke,
                               const std::optional<PrimitiveShadow>& shadow) {
  if (stroke) {
    w.plain_key("stroke");
    stroke_json(w, *stroke);
  }
  if (shadow) {
    w.plain_key("shadow");
    shadow_json(w, *shadow);
  }
}

void shape_members(json::Writer& w, const ShapeContent& s) {
  string_member(w, "geometry", s.geometry);
  w.plain_key("path");
  path_json(w, s.path);
  true_member_if(w, "geometryFallback", s.geometryFallback);
  if (s.clip) {
    w.plain_key("clip");
    path_json(w, *s.clip);
  }
  true_member_if(w, "evenOdd", s.evenOdd);
  if (!s.adjustValues.empty()) {
    w.plain_key("adjustValues");
    w.begin_object();
    for (const auto& [name, value] : s.adjustValues) {
      w.key(name);
      number(w, value);
    }
    w.end_object();
  }
  if (s.fill) {
    w.plain_key("fill");
    paint_json(w, *s.fill);
  }
  stroke_and_shadow_members(w, s.stroke, s.shadow);
}

void image_members(json::Writer& w, const ImageContent& image) {
  if (image.assetId) string_member(w, "assetId", *image.assetId);
  if (!image.effects.empty()) {
    w.plain_key("effects");
    w.begin_array();
    for (const PictureEffect& effect : image.effects) picture_effect_json(w, effect);
    w.end_array();
  }
  crop_member(w, image.crop);
  if (image.tile) {
    w.plain_key("tile");
    w.begin_object();
    number_member(w, "scaleX", image.tile->scaleX);
    number_member(w, "scaleY", image.tile->scaleY);
    w.end_object();
  }
  if (image.path) {
    w.plain_key("path");
    path_json(w, *image.path);
  }
  true_member_if(w, "geometryFallback", image.geometryFallback);
  stroke_and_shadow_members(w, image.stroke, image.shadow);
}

void text_box_run_json(json::Writer& w, const TextBoxRun& run) {
  w.begin_object();
  string_member(w, "text", run.text);
  string_member(w, "fontFamily", run.fontFamily);
  number_member(w, "fontSizePt", run.fontSizePt);
  true_member_if(w, "bold", run.bold);
  true_member_if(w, "italic", run.italic);
  true_member_if(w, "underline", run.underline);
  string_member(w, "color", run.color);
  w.end_object();
}

void text_paragraph_json(json::Writer& w, const TextBoxParagraph& paragraph) {
  w.begin_object();
  if (paragraph.align) string_member(w, "align", text_align_name(*paragraph.align));
  w.plain_key("level");
  w.u64(paragraph.level);
  w.plain_key("runs");
  w.begin_array();
  for (const TextBoxRun& run : paragraph.runs) text_box_run_json(w, run);
  w.end_array();
  w.end_object();
}

void glyph_json(json::Writer& w, const PlacedGlyph& glyph) {
  w.begin_object();
  w.plain_key("glyphId");
  w.u64(glyph.glyphId);
  w.plain_key("cluster");
  w.u64(glyph.cluster);
  number_member(w, "x", glyph.x);
  number_member(w, "advance", glyph.advance);
  number_member(w, "xOffset", glyph.xOffset);
  number_member(w, "yOffset", glyph.yOffset);
  w.end_object();
}

void glyph_run_json(json::Writer& w, const GlyphRun& run) {
  w.begin_object();
  string_member(w, "text", run.text);
  w.plain_key("start");
  w.u64(run.start);
  w.plain_key("end");
  w.u64(run.end);
  number_member(w, "x", run.x);
  number_member(w, "width", run.width);
  w.plain_key("fontId");
  w.u64(run.fontId);
  string_member(w, "fontFamily", run.fontFamily);
  number_member(w, "fontSizePx", run.fontSizePx);
  w.plain_key("bold");
  w.boolean(run.bold);
  w.plain_key("italic");
  w.boolean(run.italic);
  w.plain_key("underline");
  w.boolean(run.underline);
  string_member(w, "color", run.color);
  if (!(run.letterSpacingPx == 0)) number_member(w, "letterSpacingPx", run.letterSpacingPx);
  if (!(run.baselineOffsetPx == 0)) number_member(w, "baselineOffsetPx", run.baselineOffsetPx);
  w.plain_key("glyphs");
  w.begin_array();
  for (const PlacedGlyph& glyph : run.glyphs) glyph_json(w, glyph);
  w.end_array();
  w.end_object();
}

void text_box_json(json::Writer& w, const Primitive& p, const TextBoxContent& t) {
  if (t.textShadow) {
    w.plain_key("textShadow");
    shadow_json(w, *t.textShadow);
  }
  w.plain_key("objectId");
  w.u64(p.objectId);
  if (p.shapeId) string_member(w, "shapeId", *p.shapeId);
  if (t.storyId) string_member(w, "storyId", *t.storyId);
  box_members(w, p);
  string_member(w, "anchor", text_anchor_name(t.anchor));
  w.plain_key("paragraphs");
  w.begin_array();
  for (const TextBoxParagraph& paragraph : t.paragraphs) text_paragraph_json(w, paragraph);
  w.end_array();
  if (!t.lines.empty()) {
    w.plain_key("lines");
    w.begin_array();
    for (const TextLine& line : t.lines) text_line_json(w, line);
    w.end_array();
  }
  true_member_if(w, "overflow", t.overflow);
}

void children_members(json::Writer& w, const std::string& label, const std::vector<Primitive>& children) {
  string_member(w, "label", label);
  w.plain_key("primitives");
  w.begin_array();
  for (const Primitive& child : children) primitive_json(w, child);
  w.end_array();
}

}  // namespace

void paint_json(json::Writer& w, const Paint& paint) {
  w.begin_object();
  if (const SolidPaint* solid = paint.solid()) {
    string_member(w, "kind", "solid");
    string_member(w, "color", solid->color);
  } else if (const GradientPaint* gradient = paint.gradient()) {
    string_member(w, "kind", "gradient");
    string_member(w, "gradientType", gradient_type_name(gradient->gradientType));
    if (gradient->angleDeg) number_member(w, "angleDeg", *gradient->angleDeg);
    w.plain_key("stops");
    w.begin_array();
    for (const PaintStop& stop : gradient->stops) {
      w.begin_object();
      number_member(w, "position", stop.position);
      string_member(w, "color", stop.color);
      w.end_object();
    }
    w.end_array();
  }
  w.end_object();
}

void stroke_json(json::Writer& w, const PrimitiveStroke& stroke) {
  w.begin_object();
  string_member(w, "color", stroke.color);
  number_member(w, "width", stroke.width);
  true_member_if(w, "dashed", stroke.dashed);
  if (stroke.paint) {
    w.plain_key("paint");
    paint_json(w, *stroke.paint);
  }
  if (stroke.join) string_member(w, "join", *stroke.join);
  if (stroke.headEnd) {
    w.plain_key("headEnd");
    line_end_json(w, *stroke.headEnd);
  }
  if (stroke.tailEnd) {
    w.plain_key("tailEnd");
    line_end_json(w, *stroke.tailEnd);
  }
  w.end_object();
}

void shadow_json(json::Writer& w, const PrimitiveShadow& shadow) {
  w.begin_object();
  string_member(w, "color", shadow.color);
  // Plain float comparisons: -0.0 counts as 0, a NaN is written (as null).
  if (!(shadow.blur == 0)) number_member(w, "blur", shadow.blur);
  if (!(shadow.dx == 0)) number_member(w, "dx", shadow.dx);
  if (!(shadow.dy == 0)) number_member(w, "dy", shadow.dy);
  if (!(shadow.scaleX == 1)) number_member(w, "scaleX", shadow.scaleX);
  if (!(shadow.scaleY == 1)) number_member(w, "scaleY", shadow.scaleY);
  if (!shadow.paths.empty()) {
    w.plain_key("paths");
    w.begin_array();
    for (const ShadowPath& path : shadow.paths) shadow_path_json(w, path);
    w.end_array();
  }
  w.end_object();
}

void text_line_json(json::Writer& w, const TextLine& line) {
  w.begin_object();
  number_member(w, "x", line.x);
  number_member(w, "y", line.y);
  number_member(w, "width", line.width);
  number_member(w, "height", line.height);
  number_member(w, "baseline", line.baseline);
  w.plain_key("start");
  w.u64(line.start);
  w.plain_key("end");
  w.u64(line.end);
  w.plain_key("runs");
  w.begin_array();
  for (const GlyphRun& run : line.runs) glyph_run_json(w, run);
  w.end_array();
  w.plain_key("caretStops");
  w.begin_array();
  for (const CaretStop& stop : line.caretStops) {
    w.begin_object();
    w.plain_key("position");
    w.u64(stop.position);
    number_member(w, "x", stop.x);
    w.end_object();
  }
  w.end_array();
  w.end_object();
}

void primitive_json(json::Writer& w, const Primitive& p) {
  w.begin_object();
  string_member(w, "kind", p.kind());
  std::visit(
      [&](const auto& content) {
        using C = std::decay_t<decltype(content)>;
        if constexpr (std::is_same_v<C, TextBoxContent>) {
          text_box_json(w, p, content);
        } else {
          header_members(w, p);
          if constexpr (std::is_same_v<C, ShapeContent>) {
            shape_members(w, content);
          } else if constexpr (std::is_same_v<C, ImageContent>) {
            image_members(w, content);
          } else if constexpr (std::is_same_v<C, PlaceholderContent>) {
            if (content.label) string_member(w, "label", *content.label);
          } else {
            children_members(w, content.label, content.primitives);
          }
        }
      },
      p.content);
  transform_member(w, p.transform);
  w.end_object();
}

void display_list_json(const DisplayList& list, std::string& out) {
  json::Writer w(out, json::Writer::Staged{});
  w.begin_object();
  w.plain_key("contractVersion");
  w.u64(list.contractVersion);
  number_member(w, "width", list.width);
  number_member(w, "height", list.height);
  if (list.background) {
    w.plain_key("background");
    paint_json(w, *list.background);
  }
  w.plain_key("primitives");
  w.begin_array();
  for (const Primitive& primitive : list.primitives) primitive_json(w, primitive);
  w.end_array();
  w.end_object();
  w.finish();
}

}  // namespace vmq::display
