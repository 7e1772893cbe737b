// The editing methods of `Presentation`: adding, framing, styling and
// removing shapes, editing the text of stories and changing the slide list.
// Each runs the method frame: binding, the receiver checks (shared borrow),
// conversion in signature order, slide resolution, one engine edit under the
// deck's origin, the edited flag after success, the result record.
#include <map>
#include <optional>
#include <string>

#include "edit/shape_edits/shape_edits.h"
#include "edit/slide_edits/slide_edits.h"
#include "edit/text_edits/text_edits.h"
#include "python/args/arg_spec.h"
#include "python/args/convert.h"
#include "python/args/value_convert.h"
#include "python/classes/record_object.h"
#include "python/engine/edit_records.h"
#include "python/presentation/engine_session.h"
#include "python/presentation/method_groups.h"
#include "python/presentation/presentation_object.h"
#include "python/presentation/slide_args.h"

namespace vmq::python {

namespace {

constexpr std::size_t kMostParameters = 13;

edit::OriginKind origin_kind(Origin origin) { return static_cast<edit::OriginKind>(origin); }

// Binding and the receiver checks, then `body(state, bound)`.
template <class Body>
PyObject* edit_method(PyObject* self, PyObject* args, PyObject* kwargs, const ArgSpec& spec, Body body) {
  return guarded(
      [&]() -> PyObject* {
        PyObject* bound[kMostParameters] = {};
        if (!bind_arguments(spec, args, kwargs, bound)) return nullptr;
        ReceiverAccess access(self, BorrowKind::kShared);
        if (!access.granted()) return nullptr;
        return body(access.state(), bound);
      },
      nullptr);
}

// The engine's answer: a refusal raised, or the edited flag set and the
// record made.
template <class T, class Convert>
PyObject* finish(PresentationState& state, edit::EditResult<T> result, Convert convert) {
  if (!result.ok()) return raise_binding_error(binding_error_of(result.error()));
  state.is_edited = true;
  return new_record_object(convert(std::move(*result)));
}

// The edit rule for a slide argument: a str is the id as given.
std::optional<std::string> slide_for_edit(PresentationState& state, PyObject* argument) {
  if (refuse_bool_slide(argument)) return std::nullopt;
  if (PyUnicode_Check(argument)) return slide_id_for_edit({}, argument);
  auto ids = state.session->slide_ids();
  if (!ids.ok()) {
    raise_binding_error(std::move(ids.error()));
    return std::nullopt;
  }
  return slide_id_for_edit(ids.value(), argument);
}

bool convert_rect(PyObject* const* bound, const char* const names[4], edit::ShapeRect& rect) {
  return convert_i64(bound[0], names[0], rect.x) && convert_i64(bound[1], names[1], rect.y) &&
         convert_i64(bound[2], names[2], rect.width) && convert_i64(bound[3], names[3], rect.height);
}

// bold, italic, font_size, color, font_family, underline, in this order.
struct StyleArguments {
  std::optional<bool> bold, italic;
  std::optional<double> font_size;
  std::optional<std::string> color, font_family, underline;

  bool convert(PyObject* const* bound) {
    return convert_optional_bool(bound[0], "bold", bold) && convert_optional_bool(bound[1], "italic", italic) &&
           convert_optional_f64(bound[2], "font_size", font_size) &&
           convert_optional_str(bound[3], "color", color) &&
           convert_optional_str(bound[4], "font_family", font_family) &&
           convert_optional_str(bound[5], "underline", underline);
  }
  edit::TextStyle style() const {
    edit::TextStyle out;
    out.bold = bold;
    out.italic = italic;
    out.font_size_pt = font_size;
    out.color = color;
    out.font_family = font_family;
    out.underline = underline;
    return out;
  }
  edit::TextStylePatch patch() const {
    edit::TextStylePatch out;
    out.bold = bold;
    out.italic = italic;
    out.font_size_pt = font_size;
    out.color = color;
    out.font_family = font_family;
    out.underline = underline;
    return out;
  }
};

#define VMQ_STYLE_KEYWORDS                                                                        \
  {"bold", false}, {"italic", false}, {"font_size", false}, {"color", false}, {"font_family", false}, \
      {"underline", false}

const char* const kRectNames[] = {"x", "y", "width", "height"};

// --- shapes ----------------------------------------------------------------------

constexpr const char* kAddShapePositional[] = {"slide", "geometry"};
constexpr KeywordParam kAddShapeKeywords[] = {{"x", true},     {"y", true},    {"width", true},
                                              {"height", true}, {"fill", false}, {"name", false}};
constexpr ArgSpec kAddShapeSpec{"Presentation", "add_shape", kAddShapePositional, 2, kAddShapeKeywords};

PyObject* method_add_shape(PyObject* self, PyObject* args, PyObject* kwargs) {
  return edit_method(self, args, kwargs, kAddShapeSpec, [](PresentationState& s, PyObject** bound) -> PyObject* {
    std::string geometry;
    edit::ShapeRect rect;
    std::optional<std::string> fill, name;
    if (!convert_str(bound[1], "geometry", geometry) || !convert_rect(bound + 2, kRectNames, rect) ||
        !convert_optional_str(bound[6], "fill", fill) || !convert_optional_str(bound[7], "name", name)) {
      return nullptr;
    }
    auto slide = slide_for_edit(s, bound[0]);
    if (!slide) return nullptr;
    return finish(s, edit::add_shape(s.session->engine(), origin_kind(s.origin), *slide, geometry, rect, fill, name),
                  shape_edit_record);
  });
}

constexpr const char* kSlidePositional[] = {"slide"};
constexpr KeywordParam kAddTextBoxKeywords[] = {{"x", true},    {"y", true},      {"width", true},
                                                {"height", true}, {"text", false}, {"name", false},
                                                VMQ_STYLE_KEYWORDS};
constexpr ArgSpec kAddTextBoxSpec{"Presentation", "add_text_box", kSlidePositional, 1, kAddTextBoxKeywords};

PyObject* method_add_text_box(PyObject* self, PyObject* args, PyObject* kwargs) {
  return edit_method(self, args, kwargs, kAddTextBoxSpec, [](PresentationState& s, PyObject** bound) -> PyObject* {
    edit::ShapeRect rect;
    std::string text;
    std::optional<std::string> name;
    StyleArguments style;
    if (!convert_rect(bound + 1, kRectNames, rect)) return nullptr;
    if (bound[5] != nullptr && !convert_str(bound[5], "text", text)) return nullptr;
    if (!convert_optional_str(bound[6], "name", name) || !style.convert(bound + 7)) return nullptr;
    auto slide = slide_for_edit(s, bound[0]);
    if (!slide) return nullptr;
    return finish(s,
                  edit::add_text_box(s.session->engine(), origin_kind(s.origin), *slide, rect, text, style.style(),
                                     name),
                  shape_edit_record);
  });
}

// slide, shape_id: every shape edit starts with these two.
bool convert_shape_id(PyObject** bound, std::string& shape_id) { return convert_str(bound[1], "shape_id", shape_id); }

constexpr const char* kMovePositional[] = {"slide", "shape_id", "x", "y"};
constexpr ArgSpec kMoveSpec{"Presentation", "move_shape", kMovePositional, 4, {}};

PyObject* method_move_shape(PyObject* self, PyObject* args, PyObject* kwargs) {
  return edit_method(self, args, kwargs, kMoveSpec, [](PresentationState& s, PyObject** bound) -> PyObject* {
    std::string shape_id;
    std::int64_t x = 0, y = 0;
    if (!convert_shape_id(bound, shape_id) || !convert_i64(bound[2], "x", x) || !convert_i64(bound[3], "y", y)) {
      return nullptr;
    }
    auto slide = slide_for_edit(s, bound[0]);
    if (!slide) return nullptr;
    return finish(s, edit::move_shape(s.session->engine(), origin_kind(s.origin), *slide, shape_id, x, y),
                  transform_edit_record);
  });
}

constexpr const char* kResizePositional[] = {"slide", "shape_id", "width", "height"};
constexpr ArgSpec kResizeSpec{"Presentation", "resize_shape", kResizePositional, 4, {}};

PyObject* method_resize_shape(PyObject* self, PyObject* args, PyObject* kwargs) {
  return edit_method(self, args, kwargs, kResizeSpec, [](PresentationState& s, PyObject** bound) -> PyObject* {
    std::string shape_id;
    std::int64_t width = 0, height = 0;
    if (!convert_shape_id(bound, shape_id) || !convert_i64(bound[2], "width", width) ||
        !convert_i64(bound[3], "height", height)) {
      return nullptr;
    }
    auto slide = slide_for_edit(s, bound[0]);
    if (!slide) return nullptr;
    return finish(s,
                  edit::resize_shape(s.session->engine(), origin_kind(s.origin), *slide, shape_id, width, height),
                  transform_edit_record);
  });
}

constexpr const char* kSetRectPositional[] = {"slide", "shape_id", "x", "y", "width", "height"};
constexpr ArgSpec kSetRectSpec{"Presentation", "set_shape_rect", kSetRectPositional, 6, {}};

PyObject* method_set_shape_rect(PyObject* self, PyObject* args, PyObject* kwargs) {
  return edit_method(self, args, kwargs, kSetRectSpec, [](PresentationState& s, PyObject** bound) -> PyObject* {
    std::string shape_id;
    edit::ShapeRect rect;
    if (!convert_shape_id(bound, shape_id) || !convert_rect(bound + 2, kRectNames, rect)) return nullptr;
    auto slide = slide_for_edit(s, bound[0]);
    if (!slide) return nullptr;
    return finish(s, edit::set_shape_rect_step(s.session->engine(), origin_kind(s.origin), *slide, shape_id, rect),
                  transform_edit_record);
  });
}

constexpr const char* kFillPositional[] = {"slide", "shape_id", "color"};
constexpr ArgSpec kFillSpec{"Presentation", "set_shape_fill", kFillPositional, 3, {}};

PyObject* method_set_shape_fill(PyObject* self, PyObject* args, PyObject* kwargs) {
  return edit_method(self, args, kwargs, kFillSpec, [](PresentationState& s, PyObject** bound) -> PyObject* {
    std::string shape_id;
    std::optional<std::string> color;
    if (!convert_shape_id(bound, shape_id) || !convert_optional_str(bound[2], "color", color)) return nullptr;
    auto slide = slide_for_edit(s, bound[0]);
    if (!slide) return nullptr;
    return finish(s, edit::set_shape_fill_step(s.session->engine(), origin_kind(s.origin), *slide, shape_id, color),
                  fill_edit_record);
  });
}

constexpr const char* kShapePositional[] = {"slide", "shape_id"};
constexpr KeywordParam kStrokeKeywords[] = {{"color", false}, {"width_pt", false}};
constexpr ArgSpec kStrokeSpec{"Presentation", "set_shape_stroke", kShapePositional, 2, kStrokeKeywords};

PyObject* method_set_shape_stroke(PyObject* self, PyObject* args, PyObject* kwargs) {
  return edit_method(self, args, kwargs, kStrokeSpec, [](PresentationState& s, PyObject** bound) -> PyObject* {
    std::string shape_id;
    edit::ShapeStroke stroke;
    if (!convert_shape_id(bound, shape_id) || !convert_optional_str(bound[2], "color", stroke.color) ||
        !convert_optional_f64(bound[3], "width_pt", stroke.widthPt)) {
      return nullptr;
    }
    auto slide = slide_for_edit(s, bound[0]);
    if (!slide) return nullptr;
    return finish(s,
                  edit::set_shape_stroke_step(s.session->engine(), origin_kind(s.origin), *slide, shape_id, stroke),
                  stroke_edit_record);
  });
}

constexpr const char* kAdjustPositional[] = {"slide", "shape_id", "adjustments"};
constexpr ArgSpec kAdjustSpec{"Presentation", "set_shape_adjust", kAdjustPositional, 3, {}};

PyObject* method_set_shape_adjust(PyObject* self, PyObject* args, PyObject* kwargs) {
  return edit_method(self, args, kwargs, kAdjustSpec, [](PresentationState& s, PyObject** bound) -> PyObject* {
    std::string shape_id;
    std::map<std::string, double> adjustments;
    if (!convert_shape_id(bound, shape_id) || !convert_guide_dict(bound[2], "adjustments", adjustments)) {
      return nullptr;
    }
    auto slide = slide_for_edit(s, bound[0]);
    if (!slide) return nullptr;
    return finish(
        s, edit::set_shape_adjust_step(s.session->engine(), origin_kind(s.origin), *slide, shape_id, adjustments),
        adjust_edit_record);
  });
}

constexpr ArgSpec kRemoveSpec{"Presentation", "remove_shape", kShapePositional, 2, {}};

PyObject* method_remove_shape(PyObject* self, PyObject* args, PyObject* kwargs) {
  return edit_method(self, args, kwargs, kRemoveSpec, [](PresentationState& s, PyObject** bound) -> PyObject* {
    std::string shape_id;
    if (!convert_shape_id(bound, shape_id)) return nullptr;
    auto slide = slide_for_edit(s, bound[0]);
    if (!slide) return nullptr;
    return finish(s, edit::remove_shape(s.session->engine(), origin_kind(s.origin), *slide, shape_id),
                  shape_edit_record);
  });
}

// --- text ------------------------------------------------------------------------

constexpr const char* kInsertTextPositional[] = {"story_id", "index", "text"};
constexpr KeywordParam kStyleKeywords[] = {VMQ_STYLE_KEYWORDS};
constexpr ArgSpec kInsertTextSpec{"Presentation", "insert_text", kInsertTextPositional, 3, kStyleKeywords};

PyObject* method_insert_text(PyObject* self, PyObject* args, PyObject* kwargs) {
  return edit_method(self, args, kwargs, kInsertTextSpec, [](PresentationState& s, PyObject** bound) -> PyObject* {
    std::string story_id, text;
    std::uint32_t index = 0;
    StyleArguments style;
    if (!convert_str(bound[0], "story_id", story_id) || !convert_u32(bound[1], "index", index) ||
        !convert_str(bound[2], "text", text) || !style.convert(bound + 3)) {
      return nullptr;
    }
    return finish(
        s, edit::insert_text_at(s.session->engine(), origin_kind(s.origin), story_id, index, text, style.style()),
        text_edit_record);
  });
}

constexpr const char* kRangePositional[] = {"story_id", "start", "end"};
constexpr ArgSpec kDeleteTextSpec{"Presentation", "delete_text", kRangePositional, 3, {}};
constexpr ArgSpec kFormatTextSpec{"Presentation", "format_text", kRangePositional, 3, kStyleKeywords};

bool convert_range(PyObject** bound, std::string& story_id, std::uint32_t& start, std::uint32_t& end) {
  return convert_str(bound[0], "story_id", story_id) && convert_u32(bound[1], "start", start) &&
         convert_u32(bound[2], "end", end);
}

PyObject* method_delete_text(PyObject* self, PyObject* args, PyObject* kwargs) {
  return edit_method(self, args, kwargs, kDeleteTextSpec, [](PresentationState& s, PyObject** bound) -> PyObject* {
    std::string story_id;
    std::uint32_t start = 0, end = 0;
    if (!convert_range(bound, story_id, start, end)) return nullptr;
    return finish(s, edit::delete_text_range(s.session->engine(), origin_kind(s.origin), story_id, start, end),
                  text_edit_record);
  });
}

PyObject* method_format_text(PyObject* self, PyObject* args, PyObject* kwargs) {
  return edit_method(self, args, kwargs, kFormatTextSpec, [](PresentationState& s, PyObject** bound) -> PyObject* {
    std::string story_id;
    std::uint32_t start = 0, end = 0;
    StyleArguments style;
    if (!convert_range(bound, story_id, start, end) || !style.convert(bound + 3)) return nullptr;
    return finish(s,
                  edit::format_text_range(s.session->engine(), origin_kind(s.origin), story_id, start, end,
                                          style.patch()),
                  text_edit_record);
  });
}

constexpr const char* kBreakPositional[] = {"story_id", "index"};
constexpr ArgSpec kBreakSpec{"Presentation", "insert_paragraph_break", kBreakPositional, 2, {}};

PyObject* method_insert_paragraph_break(PyObject* self, PyObject* args, PyObject* kwargs) {
  return edit_method(self, args, kwargs, kBreakSpec, [](PresentationState& s, PyObject** bound) -> PyObject* {
    std::string story_id;
    std::uint32_t index = 0;
    if (!convert_str(bound[0], "story_id", story_id) || !convert_u32(bound[1], "index", index)) return nullptr;
    return finish(s, edit::insert_paragraph_break(s.session->engine(), origin_kind(s.origin), story_id, index),
                  text_edit_record);
  });
}

// --- slides ----------------------------------------------------------------------

constexpr const char* kIndexPositional[] = {"index"};
constexpr KeywordParam kLayoutKeyword[] = {{"layout", false}};
constexpr ArgSpec kInsertSlideSpec{"Presentation", "insert_slide", kIndexPositional, 1, kLayoutKeyword};

PyObject* method_insert_slide(PyObject* self, PyObject* args, PyObject* kwargs) {
  return edit_method(self, args, kwargs, kInsertSlideSpec, [](PresentationState& s, PyObject** bound) -> PyObject* {
    std::uint32_t index = 0;
    std::optional<std::string> layout;
    if (!convert_u32(bound[0], "index", index) || !convert_optional_str(bound[1], "layout", layout)) return nullptr;
    return finish(s, edit::insert_slide(s.session->engine(), origin_kind(s.origin), index, layout),
                  slide_edit_record);
  });
}

constexpr ArgSpec kDeleteSlideSpec{"Presentation", "delete_slide", kSlidePositional, 1, {}};

PyObject* method_delete_slide(PyObject* self, PyObject* args, PyObject* kwargs) {
  return edit_method(self, args, kwargs, kDeleteSlideSpec, [](PresentationState& s, PyObject** bound) -> PyObject* {
    auto slide = slide_for_edit(s, bound[0]);
    if (!slide) return nullptr;
    return finish(s, edit::delete_slide(s.session->engine(), origin_kind(s.origin), *slide), slide_edit_record);
  });
}

constexpr const char* kMoveSlidePositional[] = {"slide", "index"};
constexpr ArgSpec kMoveSlideSpec{"Presentation", "move_slide", kMoveSlidePositional, 2, {}};

PyObject* method_move_slide(PyObject* self, PyObject* args, PyObject* kwargs) {
  return edit_method(self, args, kwargs, kMoveSlideSpec, [](PresentationState& s, PyObject** bound) -> PyObject* {
    std::uint32_t index = 0;
    if (!convert_u32(bound[1], "index", index)) return nullptr;
    auto slide = slide_for_edit(s, bound[0]);
    if (!slide) return nullptr;
    return finish(s, edit::move_slide(s.session->engine(), origin_kind(s.origin), *slide, index), slide_edit_record);
  });
}

#define VMQ_EDIT_METHOD(name, function, doc) \
  {name, reinterpret_cast<PyCFunction>(reinterpret_cast<void (*)()>(&function)), METH_VARARGS | METH_KEYWORDS, doc}

#define VMQ_STYLE_SIGNATURE "bold=None, italic=None, font_size=None, color=None, font_family=None, underline=None"

PyMethodDef editing_methods[] = {
    VMQ_EDIT_METHOD("add_shape", method_add_shape,
                    "add_shape($self, slide, geometry, *, x, y, width, height, fill=None, name=None)\n--\n\n"),
    VMQ_EDIT_METHOD("add_text_box", method_add_text_box,
                    "add_text_box($self, slide, *, x, y, width, height, text=..., name=None, " VMQ_STYLE_SIGNATURE
                    ")\n--\n\n"),
    VMQ_EDIT_METHOD("move_shape", method_move_shape, "move_shape($self, slide, shape_id, x, y)\n--\n\n"),
    VMQ_EDIT_METHOD("resize_shape", method_resize_shape,
                    "resize_shape($self, slide, shape_id, width, height)\n--\n\n"),
    VMQ_EDIT_METHOD("set_shape_rect", method_set_shape_rect,
                    "set_shape_rect($self, slide, shape_id, x, y, width, height)\n--\n\n"),
    VMQ_EDIT_METHOD("set_shape_fill", method_set_shape_fill,
                    "set_shape_fill($self, slide, shape_id, color)\n--\n\n`None` clears the fill."),
    VMQ_EDIT_METHOD("set_shape_stroke", method_set_shape_stroke,
                    "set_shape_stroke($self, slide, shape_id, *, color=None, width_pt=None)\n--\n\n"
                    "Omitting both arguments clears the outline."),
    VMQ_EDIT_METHOD("set_shape_adjust", method_set_shape_adjust,
                    "set_shape_adjust($self, slide, shape_id, adjustments)\n--\n\n"),
    VMQ_EDIT_METHOD("remove_shape", method_remove_shape, "remove_shape($self, slide, shape_id)\n--\n\n"),
    VMQ_EDIT_METHOD("insert_text", method_insert_text,
                    "insert_text($self, story_id, index, text, *, " VMQ_STYLE_SIGNATURE
                    ")\n--\n\n`index` is a UTF-16 offset into the story."),
    VMQ_EDIT_METHOD("delete_text", method_delete_text, "delete_text($self, story_id, start, end)\n--\n\n"),
    VMQ_EDIT_METHOD("format_text", method_format_text,
                    "format_text($self, story_id, start, end, *, " VMQ_STYLE_SIGNATURE ")\n--\n\n"),
    VMQ_EDIT_METHOD("insert_paragraph_break", method_insert_paragraph_break,
                    "insert_paragraph_break($self, story_id, index)\n--\n\n"),
    VMQ_EDIT_METHOD("insert_slide", method_insert_slide, "insert_slide($self, index, *, layout=None)\n--\n\n"),
    VMQ_EDIT_METHOD("delete_slide", method_delete_slide, "delete_slide($self, slide)\n--\n\n"),
    VMQ_EDIT_METHOD("move_slide", method_move_slide, "move_slide($self, slide, index)\n--\n\n"),
    {nullptr, nullptr, 0, nullptr},
};

}  // namespace

std::span<const PyMethodDef> editing_method_defs() { return method_group(editing_methods); }

}  // namespace vmq::python
