/*
 * Draws a picture tree with cairo and hands back tightly packed RGBA bytes with straight alpha.
 * rasterize_svg creates the surface, lets Painter walk the groups from group 0, then converts each
 * pixel. Painter sends paths straight to the current target, but a group with opacity, blending, a
 * clip path or isolation is drawn into a layer of its own and composited as a whole. Cairo's save
 * and restore calls keep one node's settings from reaching its siblings.
 */
#include "svg/draw.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

namespace vmq::svg {

// Divides the colour channels by alpha, in place, rounding to nearest. With alpha 51 the factor is
// 0.2, so a channel of 20 becomes 20 / 0.2 + 0.5 = 100.5, stored as 100. Opaque pixels need no
// change, and a pixel with a channel above its alpha is left as it is, since it cannot be
// premultiplied.
void unpremultiply_pixel(uint8_t* p) {
  const uint8_t a = p[3];
  if (a == 255) return;
  if (p[0] > a || p[1] > a || p[2] > a) return;
  if (a == 0) {
    p[0] = p[1] = p[2] = 0;
    return;
  }
  const double f = a / 255.0;
  for (int i = 0; i < 3; ++i) {
    const double v = std::clamp(p[i] / f + 0.5, 0.0, 255.0);
    p[i] = static_cast<uint8_t>(v);
  }
}

namespace {

cairo_matrix_t to_cairo(const Matrix& m) { return {m.a, m.b, m.c, m.d, m.e, m.f}; }

// The final return covers a value outside the listed modes.
cairo_operator_t operator_of(BlendMode mode) {
  switch (mode) {
    case BlendMode::Normal: return CAIRO_OPERATOR_OVER;
    case BlendMode::Multiply: return CAIRO_OPERATOR_MULTIPLY;
    case BlendMode::Screen: return CAIRO_OPERATOR_SCREEN;
    case BlendMode::Overlay: return CAIRO_OPERATOR_OVERLAY;
    case BlendMode::Darken: return CAIRO_OPERATOR_DARKEN;
    case BlendMode::Lighten: return CAIRO_OPERATOR_LIGHTEN;
    case BlendMode::ColorDodge: return CAIRO_OPERATOR_COLOR_DODGE;
    case BlendMode::ColorBurn: return CAIRO_OPERATOR_COLOR_BURN;
    case BlendMode::HardLight: return CAIRO_OPERATOR_HARD_LIGHT;
    case BlendMode::SoftLight: return CAIRO_OPERATOR_SOFT_LIGHT;
    case BlendMode::Difference: return CAIRO_OPERATOR_DIFFERENCE;
    case BlendMode::Exclusion: return CAIRO_OPERATOR_EXCLUSION;
    case BlendMode::Hue: return CAIRO_OPERATOR_HSL_HUE;
    case BlendMode::Saturation: return CAIRO_OPERATOR_HSL_SATURATION;
    case BlendMode::Color: return CAIRO_OPERATOR_HSL_COLOR;
    case BlendMode::Luminosity: return CAIRO_OPERATOR_HSL_LUMINOSITY;
  }
  return CAIRO_OPERATOR_OVER;
}

class Painter {
 public:
  Painter(const SvgTree& tree, cairo_t* cr, const Matrix& scale) : tree_(tree), cr_(cr), scale_(scale) {}

  // Groups nest at most 64 deep (the audit's expanded depth) and layers at
  // most 8 (the cost estimate), so this recursion is bounded.
  void group(uint32_t index, int depth) {
    if (depth > 96) return;
    const GroupNode& g = tree_.groups[index];
    // Opacity and blending must act on the finished group: two overlapping children at opacity 0.5
    // would otherwise show through each other.
    const bool layer = g.isolate || g.opacity != 1 || g.clip != kNoClip || g.blend != BlendMode::Normal;
    cairo_save(cr_);
    // The rectangle is in picture coordinates, so only the raster scale applies. Clipping before
    // the layer is pushed bounds both the layer and its later compositing.
    if (g.clip_rect) {
      cairo_set_matrix(cr_, ptr(to_cairo(scale_)));
      const Box& r = *g.clip_rect;
      cairo_rectangle(cr_, r.x0, r.y0, r.x1 - r.x0, r.y1 - r.y0);
      cairo_clip(cr_);
    }
    if (layer) cairo_push_group(cr_);
    for (const NodeRef& child : g.children) {
      if (child.is_group) group(child.index, depth + 1);
      else path(tree_.paths[child.index]);
    }
    if (layer) {
      // Has to run while the layer is still the drawing target; after the pop there is nothing
      // left to cut.
      if (g.clip != kNoClip) apply_clip(tree_.clips[g.clip], depth);
      cairo_pop_group_to_source(cr_);
      cairo_set_operator(cr_, operator_of(g.blend));
      cairo_identity_matrix(cr_);
      cairo_paint_with_alpha(cr_, g.opacity);
    }
    cairo_restore(cr_);
  }

 private:
  // The pointer is good only within the full expression that makes the temporary, which is enough
  // for a cairo call that reads the matrix at once.
  static const cairo_matrix_t* ptr(const cairo_matrix_t& m) { return &m; }

  // Replaces cairo's matrix rather than adding to it, and group() applies no transform of its own,
  // so a path's transform must already include those of its ancestors.
  void set_matrix(const Matrix& m) {
    const cairo_matrix_t cm = to_cairo(scale_.then(m));
    cairo_set_matrix(cr_, &cm);
  }

  // Cairo transforms points as they are added, so set_matrix() must come first.
  void append(const std::vector<PathOp>& ops) {
    cairo_new_path(cr_);
    for (const auto& op : ops) {
      switch (op.kind) {
        case PathOp::Move: cairo_move_to(cr_, op.p[0], op.p[1]); break;
        case PathOp::Line: cairo_line_to(cr_, op.p[0], op.p[1]); break;
        case PathOp::Cubic: cairo_curve_to(cr_, op.p[0], op.p[1], op.p[2], op.p[3], op.p[4], op.p[5]); break;
        case PathOp::Close: cairo_close_path(cr_); break;
      }
    }
  }

  // Keeps only what the clip path covers in the current layer.
  void apply_clip(const ClipPathNode& clip, int depth) {
    // The mask starts fully transparent, so a clip path with nothing filled in it erases the whole
    // layer.
    cairo_push_group_with_content(cr_, CAIRO_CONTENT_ALPHA);
    cairo_set_source_rgba(cr_, 0, 0, 0, 1);
    paint_clip_group(clip.root_group, depth + 1);
    cairo_pattern_t* mask = cairo_pop_group(cr_);
    cairo_save(cr_);
    cairo_identity_matrix(cr_);
    // DEST_IN multiplies what the layer holds by the mask's alpha: coverage 1 keeps a pixel, 0
    // clears it, and an antialiased edge of 0.5 halves it.
    cairo_set_operator(cr_, CAIRO_OPERATOR_DEST_IN);
    cairo_set_source(cr_, mask);
    cairo_paint(cr_);
    cairo_restore(cr_);
    cairo_pattern_destroy(mask);
  }

  // Collects the union of the filled shapes. Each is painted opaque whatever its own paint,
  // because only coverage counts; strokes and invisible paths add nothing.
  void paint_clip_group(uint32_t index, int depth) {
    if (depth > 96) return;
    for (const NodeRef& child : tree_.groups[index].children) {
      if (child.is_group) {
        paint_clip_group(child.index, depth + 1);
        continue;
      }
      const PathNode& p = tree_.paths[child.index];
      if (!p.visible || !p.fill) continue;
      cairo_save(cr_);
      set_matrix(p.transform);
      append(p.ops);
      cairo_set_fill_rule(cr_, p.fill->even_odd ? CAIRO_FILL_RULE_EVEN_ODD : CAIRO_FILL_RULE_WINDING);
      cairo_set_source_rgba(cr_, 0, 0, 0, 1);
      cairo_fill(cr_);
      cairo_restore(cr_);
    }
  }

  // A source for a paint; a gradient in bounding-box units maps onto the
  // path's own box.
  cairo_pattern_t* source(const PaintRef& paint, const PathNode& p) {
    if (paint.kind == PaintRef::Color) return cairo_pattern_create_rgba(paint.r, paint.g, paint.b, paint.a);
    const Gradient& g = tree_.gradients[paint.gradient];
    cairo_pattern_t* pattern = g.radial ? cairo_pattern_create_radial(g.fx, g.fy, g.fr, g.cx, g.cy, g.r)
                                        : cairo_pattern_create_linear(g.x1, g.y1, g.x2, g.y2);
    for (const auto& s : g.stops) cairo_pattern_add_color_stop_rgba(pattern, s.offset, s.r, s.g, s.b, s.a);
    cairo_pattern_set_extend(pattern, g.spread == Spread::Reflect  ? CAIRO_EXTEND_REFLECT
                                      : g.spread == Spread::Repeat ? CAIRO_EXTEND_REPEAT
                                                                   : CAIRO_EXTEND_PAD);
    Matrix m = g.transform;
    if (g.bbox_units) {
      Box own;
      for (const auto& op : p.ops) {
        // Coordinate pairs the operation holds: three for a cubic, none for a close, one
        // otherwise.
        const int n = op.kind == PathOp::Cubic ? 3 : op.kind == PathOp::Close ? 0 : 1;
        for (int i = 0; i < n; ++i) own.add(op.p[2 * i], op.p[2 * i + 1]);
      }
      // A box without width or height would give a matrix that cannot be inverted.
      if (own.empty || own.width() <= 0 || own.height() <= 0) {
        cairo_pattern_destroy(pattern);
        return nullptr;
      }
      // Maps the unit square onto the box. For a box from (10, 20) to (110, 70) the matrix is
      // {100, 0, 0, 50, 10, 20}, which takes (0.5, 0.5) to (60, 45).
      m = Matrix{own.width(), 0, 0, own.height(), own.x0, own.y0}.then(g.transform);
    }
    cairo_matrix_t cm = to_cairo(m);
    // Cairo wants the mapping from user space to pattern space, the reverse of the gradient's
    // transform.
    if (cairo_matrix_invert(&cm) != CAIRO_STATUS_SUCCESS) {
      cairo_pattern_destroy(pattern);
      return nullptr;
    }
    cairo_pattern_set_matrix(pattern, &cm);
    return pattern;
  }

  void fill(const PathNode& p) {
    cairo_pattern_t* s = source(p.fill->paint, p);
    if (!s) return;
    cairo_set_source(cr_, s);
    cairo_set_fill_rule(cr_, p.fill->even_odd ? CAIRO_FILL_RULE_EVEN_ODD : CAIRO_FILL_RULE_WINDING);
    // Keeps the path, so a stroke that follows can use it without appending it again.
    cairo_fill_preserve(cr_);
    // The context holds its own reference, so dropping this one leaves the source valid.
    cairo_pattern_destroy(s);
  }

  void stroke(const PathNode& p) {
    const StrokeStyle& st = *p.stroke;
    cairo_pattern_t* s = source(st.paint, p);
    if (!s) return;
    cairo_set_source(cr_, s);
    // Measured in user space when the stroke is drawn, so the path's transform scales or skews the
    // line as well.
    cairo_set_line_width(cr_, st.width);
    cairo_set_line_join(cr_, st.join == LineJoin::Round   ? CAIRO_LINE_JOIN_ROUND
                             : st.join == LineJoin::Bevel ? CAIRO_LINE_JOIN_BEVEL
                                                          : CAIRO_LINE_JOIN_MITER);
    cairo_set_line_cap(cr_, st.cap == LineCap::Round    ? CAIRO_LINE_CAP_ROUND
                            : st.cap == LineCap::Square ? CAIRO_LINE_CAP_SQUARE
                                                        : CAIRO_LINE_CAP_BUTT);
    cairo_set_miter_limit(cr_, st.miter_limit);
    if (!st.dashes.empty()) cairo_set_dash(cr_, st.dashes.data(), static_cast<int>(st.dashes.size()), st.dash_offset);
    else cairo_set_dash(cr_, nullptr, 0, 0);
    cairo_stroke_preserve(cr_);
    cairo_pattern_destroy(s);
  }

  // The path is built once and shared by fill and stroke, which both preserve it; whichever comes
  // second paints over the first.
  void path(const PathNode& p) {
    if (!p.visible) return;
    cairo_save(cr_);
    set_matrix(p.transform);
    cairo_set_antialias(cr_, p.anti_alias ? CAIRO_ANTIALIAS_DEFAULT : CAIRO_ANTIALIAS_NONE);
    append(p.ops);
    if (p.stroke_first) {
      if (p.stroke) stroke(p);
      if (p.fill) fill(p);
    } else {
      if (p.fill) fill(p);
      if (p.stroke) stroke(p);
    }
    // cairo_restore does not bring back an earlier path, and leftovers would join the rectangle
    // that the next group's clip adds.
    cairo_new_path(cr_);
    cairo_restore(cr_);
  }

  const SvgTree& tree_;
  cairo_t* cr_;
  Matrix scale_;
};

}  // namespace

SvgRaster rasterize_svg(const SvgTree& tree, uint32_t width, uint32_t height) {
  SvgRaster out;
  // Refuses empty and oversized rasters before the sides are cast to int.
  if (width > 536'870'911 || width == 0 || height == 0 || width > 32767 || height > 32767) {
    out.code = SvgRejection::RasterTooLarge;
    return out;
  }
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, static_cast<int>(width),
                                                        static_cast<int>(height));
  if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
    // Cairo reports failure through an error surface rather than null, and that object is still
    // released.
    cairo_surface_destroy(surface);
    out.code = SvgRejection::RasterTooLarge;
    return out;
  }
  cairo_t* cr = cairo_create(surface);
  // The scale stretches the picture to the raster on each axis separately: a tree 200 wide drawn
  // 400 pixels wide gets a horizontal factor of 2.
  Painter(tree, cr, Matrix{width / tree.width, 0, 0, height / tree.height, 0, 0}).group(0, 0);
  cairo_destroy(cr);
  // Finishes pending drawing, so the bytes read directly below are complete.
  cairo_surface_flush(surface);
  const unsigned char* data = cairo_image_surface_get_data(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  out.width = width, out.height = height;
  out.rgba.resize(static_cast<size_t>(width) * height * 4);
  for (uint32_t y = 0; y < height; ++y) {
    // Source rows are stride bytes apart, which may exceed width * 4, while the output has no
    // padding.
    const unsigned char* row = data + static_cast<size_t>(y) * stride;
    uint8_t* dst = out.rgba.data() + static_cast<size_t>(y) * width * 4;
    for (uint32_t x = 0; x < width; ++x) {
      uint32_t argb;
      std::memcpy(&argb, row + 4 * x, 4);  // native-endian 0xAARRGGBB
      // Shifting the whole word gives the same channel order on any byte order: 0xFF102030 becomes
      // 16, 32, 48, 255.
      dst[4 * x] = static_cast<uint8_t>(argb >> 16);
      dst[4 * x + 1] = static_cast<uint8_t>(argb >> 8);
      dst[4 * x + 2] = static_cast<uint8_t>(argb);
      dst[4 * x + 3] = static_cast<uint8_t>(argb >> 24);
      unpremultiply_pixel(dst + 4 * x);
    }
  }
  // The pixel data belongs to the surface, so it goes only after the last row is copied.
  cairo_surface_destroy(surface);
  return out;
}

}  // namespace vmq::svg
