/*
 * Records a glyph outline by giving HarfBuzz a set of draw callbacks, each forwarding to the
 * OutlinePen passed as draw data. draw_glyph_outline checks the face and glyph, runs the draw,
 * then reads the pen's out-of-memory flag, which carries an allocation failure past the C frames.
 * Commands are appended, so a pen used for two glyphs holds both outlines.
 */
#include "text/outline/outline_pen.h"

#include <hb.h>

#include <new>

#include "text/font_store/face_record.h"
#include "text/font_store/font_store.h"

namespace vmq::text {

// Only x is scaled: at scale 0.5 the point (500, 700) is stored as (250, 700).
void OutlinePen::move_to(float x, float y) { commands_.push_back({OutlineTag::MoveTo, {x * x_scale_, y}}); }

void OutlinePen::line_to(float x, float y) { commands_.push_back({OutlineTag::LineTo, {x * x_scale_, y}}); }

void OutlinePen::quad_to(float cx, float cy, float x, float y) {
  commands_.push_back({OutlineTag::QuadTo, {cx * x_scale_, cy, x * x_scale_, y}});
}

void OutlinePen::curve_to(float c1x, float c1y, float c2x, float c2y, float x, float y) {
  commands_.push_back({OutlineTag::CurveTo, {c1x * x_scale_, c1y, c2x * x_scale_, c2y, x * x_scale_, y}});
}

void OutlinePen::close() { commands_.push_back({OutlineTag::Close, {}}); }

namespace {

// The cast is valid only because draw_glyph_outline passes the address of an OutlinePen as the
// draw data.
OutlinePen& pen_of(void* data) { return *static_cast<OutlinePen*>(data); }

// The callbacks run inside the shaping library's C frames: nothing may
// unwind through them, so a failed allocation is noted on the pen and
// raised again once the library has returned.
template <class Step>
void record(void* data, Step&& step) {
  OutlinePen& pen = pen_of(data);
  // After one failure the later commands are dropped, so what the pen holds is a plain beginning
  // of the outline and not one with gaps in it.
  if (pen.out_of_memory()) return;
  try {
    step(pen);
  } catch (const std::bad_alloc&) {
    pen.set_out_of_memory();
  }
}

void on_move(hb_draw_funcs_t*, void* data, hb_draw_state_t*, float x, float y, void*) {
  record(data, [&](OutlinePen& pen) { pen.move_to(x, y); });
}
void on_line(hb_draw_funcs_t*, void* data, hb_draw_state_t*, float x, float y, void*) {
  record(data, [&](OutlinePen& pen) { pen.line_to(x, y); });
}
void on_quad(hb_draw_funcs_t*, void* data, hb_draw_state_t*, float cx, float cy, float x, float y, void*) {
  record(data, [&](OutlinePen& pen) { pen.quad_to(cx, cy, x, y); });
}
void on_cubic(hb_draw_funcs_t*, void* data, hb_draw_state_t*, float c1x, float c1y, float c2x, float c2y, float x,
              float y, void*) {
  record(data, [&](OutlinePen& pen) { pen.curve_to(c1x, c1y, c2x, c2y, x, y); });
}
void on_close(hb_draw_funcs_t*, void* data, hb_draw_state_t*, void*) {
  record(data, [&](OutlinePen& pen) { pen.close(); });
}

// The callbacks, made once and never changed afterwards.
hb_draw_funcs_t* pen_funcs() {
  // A local static is initialised once even when several threads arrive together, and the object
  // is kept for the life of the process.
  static hb_draw_funcs_t* funcs = [] {
    hb_draw_funcs_t* f = hb_draw_funcs_create();
    hb_draw_funcs_set_move_to_func(f, on_move, nullptr, nullptr);
    hb_draw_funcs_set_line_to_func(f, on_line, nullptr, nullptr);
    hb_draw_funcs_set_quadratic_to_func(f, on_quad, nullptr, nullptr);
    hb_draw_funcs_set_cubic_to_func(f, on_cubic, nullptr, nullptr);
    hb_draw_funcs_set_close_path_func(f, on_close, nullptr, nullptr);
    // Has to come after the setters, since HarfBuzz ignores changes to an immutable object.
    hb_draw_funcs_make_immutable(f);
    return f;
  }();
  return funcs;
}

}  // namespace

std::optional<FontStoreError> draw_glyph_outline(const FontStore& store, FontId font, uint32_t glyph,
                                                 OutlinePen& pen) {
  const FaceRecord* face = store.face(font);
  if (face == nullptr) return FontStoreError::unknown_font_id();
  if (glyph >= face->glyph_count()) return FontStoreError::glyph_out_of_range(static_cast<uint16_t>(glyph));
  // The pen's horizontal scale is not set from the face here; the caller must have constructed the
  // pen with it.
  hb_font_get_glyph_shape(face->outline_font(), glyph, pen_funcs(), &pen);
  // Nothing clears the flag, so a pen that failed once records nothing more and makes every later
  // successful lookup throw here again; retry with a new pen.
  if (pen.out_of_memory()) throw std::bad_alloc();
  return std::nullopt;
}

}  // namespace vmq::text
