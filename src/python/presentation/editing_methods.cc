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

// Exposes engine edits on shapes, story text and slides as Python methods that all pass through
// one template, `run_method`. A method declares its arguments as locals and hands over callables
// that capture them by reference: one fills the locals from the bound slots, the next passes them
// to the engine function, and the last makes the Python-facing record from the engine's result.
// Methods on an existing shape go through `shape_method`, which adds the shape id. Slot numbers
// tie it together: the order of names in a spec must match the offsets its conversion reads.
constexpr std::size_t kMostParameters = 13;

// The cast carries the number over, so both enums must give the same origin the same value;
// nothing at this point checks that they agree.
edit::OriginKind origin_kind(Origin origin) { return static_cast<edit::OriginKind>(origin); }

// The edit rule for a slide argument: a str is the id as given.
std::optional<std::string> slide_for_edit(PresentationState& state, PyObject* argument) {
  // Tested first because a Python bool is also an int, and `False` could otherwise pass for slide
  // position 0.
  if (refuse_bool_slide(argument)) return std::nullopt;
  // A str needs no slide list, so the session is not asked for one and an empty list is passed.
  // Whether the id names a slide of the deck is therefore not settled here.
  if (PyUnicode_Check(argument)) return slide_id_for_edit({}, argument);
  // Any other argument is looked up in the current deck order, which makes a position refer to the
  // slides as they stand before the edit.
  auto ids = state.session->slide_ids();
  if (!ids.ok()) {
    raise_binding_error(std::move(ids.error()));
    return std::nullopt;
  }
  return slide_id_for_edit(ids.value(), argument);
}

// `kFirst` means slot 0 names an existing slide to resolve. With `kNone` slot 0 is an ordinary
// argument, such as a story id, and the edit callable receives an empty slide id that it ignores.
enum class SlideArgument { kNone, kFirst };

// One method: binding, the receiver checks (shared borrow), `convert(bound)`
// in signature order, the slide argument (the first parameter, when there
// is one), `edit(engine, origin, slide id)`; then the refusal raised, or
// the edited flag set and the record made from the engine's.
template <class Convert, class Edit, class Record>
PyObject* run_method(PyObject* self, PyObject* args, PyObject* kwargs, const ArgSpec& spec, SlideArgument slide,
                     Convert convert, Edit edit, Record record) {
  return guarded(
      [&]() -> PyObject* {
        // Thirteen is the size of the largest spec, `add_text_box`: one positional, six keywords
        // of its own and six for style. A longer spec needs a larger constant. Shorter ones leave
        // the tail null.
        PyObject* bound[kMostParameters] = {};
        if (!bind_arguments(spec, args, kwargs, bound)) return nullptr;
        // A local of the lambda, so access to the receiver lasts through the engine edit and the
        // making of the record.
        ReceiverAccess access(self, BorrowKind::kShared);
        if (!access.granted()) return nullptr;
        PresentationState& state = access.state();
        // Runs before the slide is resolved, so in `add_shape` a bad `geometry` is reported ahead
        // of an unknown slide. A callable that returns false must have left a Python exception
        // set, because none is raised here.
        if (!convert(bound)) return nullptr;
        std::string slide_id;
        if (slide == SlideArgument::kFirst) {
          auto id = slide_for_edit(state, bound[0]);
          if (!id) return nullptr;
          slide_id = std::move(*id);
        }
        auto result = edit(state.session->engine(), origin_kind(state.origin), slide_id);
        // Engine errors are a different type from the binding's and are translated before raising.
        // Returning here keeps the edited flag as it was.
        if (!result.ok()) return raise_binding_error(binding_error_of(result.error()));
        // Set before the record is made: the engine has already changed the deck, so a failure in
        // the next step must not hide the edit.
        state.is_edited = true;
        return new_record_object(record(std::move(*result)));
      },
      nullptr);
}

// Reads four neighbouring slots from wherever `bound` points, so a spec must keep x, y, width and
// height together in this order. Callers shift the pointer: by 2 in `add_shape`, by 1 in
// `add_text_box`. Conversion stops at the first failure.
bool convert_rect(PyObject* const* bound, edit::ShapeRect& rect) {
  return convert_i64(bound[0], "x", rect.x) && convert_i64(bound[1], "y", rect.y) &&
         convert_i64(bound[2], "width", rect.width) && convert_i64(bound[3], "height", rect.height);
}

// bold, italic, font_size, color, font_family, underline, in this order.
struct StyleArguments {
  // An empty optional is a property that was not given, which differs from one switched off:
  // `bold=False` holds a value, an omitted `bold` holds none.
  std::optional<bool> bold, italic;
  std::optional<double> font_size;
  std::optional<std::string> color, font_family, underline;

  // `bound` must point at the slot of `bold`, with the other five right behind it in the order of
  // `VMQ_STYLE_KEYWORDS`. Changing the order in one place without the other would read values
  // under the wrong names.
  bool convert(PyObject* const* bound) {
    return convert_optional_bool(bound[0], "bold", bold) && convert_optional_bool(bound[1], "italic", italic) &&
           convert_optional_f64(bound[2], "font_size", font_size) &&
           convert_optional_str(bound[3], "color", color) &&
           convert_optional_str(bound[4], "font_family", font_family) &&
           convert_optional_str(bound[5], "underline", underline);
  }
  // `Style` can be any type with these six members; the methods below use it for `TextStyle` when
  // text is created and for `TextStylePatch` when existing text is formatted. Empty optionals are
  // copied as empty, so the engine can still tell what was omitted.
  template <class Style>
  Style as() const {
    Style out;
    out.bold = bold;
    out.italic = italic;
    out.font_size_pt = font_size;
    out.color = color;
    out.font_family = font_family;
    out.underline = underline;
    return out;
  }
};

// Expands to bare array elements without a trailing comma, so it can close a longer keyword list
// or form one alone.
#define VMQ_STYLE_KEYWORDS                                                                        \
  {"bold", false}, {"italic", false}, {"font_size", false}, {"color", false}, {"font_family", false}, \
      {"underline", false}

using edit::EditSession;
using edit::OriginKind;

// --- shapes ----------------------------------------------------------------------

constexpr const char* kAddShapePositional[] = {"slide", "geometry"};
constexpr KeywordParam kAddShapeKeywords[] = {{"x", true},     {"y", true},    {"width", true},
                                              {"height", true}, {"fill", false}, {"name", false}};
constexpr ArgSpec kAddShapeSpec{"Presentation", "add_shape", kAddShapePositional, 2, kAddShapeKeywords};

// The locals live until `run_method` returns, and it calls the callables before that, so capturing
// them by reference holds. The same pattern carries the arguments in the methods below.
PyObject* method_add_shape(PyObject* self, PyObject* args, PyObject* kwargs) {
  std::string geometry;
  edit::ShapeRect rect;
  std::optional<std::string> fill, name;
  return run_method(
      self, args, kwargs, kAddShapeSpec, SlideArgument::kFirst,
      [&](PyObject** bound) {
        // Slot 0 is the slide, left to `run_method`. Geometry is slot 1, the rectangle 2 to 5,
        // fill 6 and name 7.
        return convert_str(bound[1], "geometry", geometry) && convert_rect(bound + 2, rect) &&
               convert_optional_str(bound[6], "fill", fill) && convert_optional_str(bound[7], "name", name);
      },
      [&](EditSession& e, OriginKind o, const std::string& slide) {
        return edit::add_shape(e, o, slide, geometry, rect, fill, name);
      },
      shape_edit_record);
}

// Shared by `add_text_box` and `delete_slide`, so a second name added here would shift the slots
// of both.
constexpr const char* kSlidePositional[] = {"slide"};
constexpr KeywordParam kAddTextBoxKeywords[] = {{"x", true},    {"y", true},      {"width", true},
                                                {"height", true}, {"text", false}, {"name", false},
                                                VMQ_STYLE_KEYWORDS};
constexpr ArgSpec kAddTextBoxSpec{"Presentation", "add_text_box", kSlidePositional, 1, kAddTextBoxKeywords};

PyObject* method_add_text_box(PyObject* self, PyObject* args, PyObject* kwargs) {
  edit::ShapeRect rect;
  std::string text;  // omitted: empty; None is no str and refused
  std::optional<std::string> name;
  StyleArguments style;
  return run_method(
      self, args, kwargs, kAddTextBoxSpec, SlideArgument::kFirst,
      [&](PyObject** bound) {
        // The rectangle takes slots 1 to 4, text 5, name 6 and the style 7 to 12. Text has its own
        // null test because `convert_str` is for a value that is present, while the optional
        // converters are handed empty slots directly.
        return convert_rect(bound + 1, rect) && (bound[5] == nullptr || convert_str(bound[5], "text", text)) &&
               convert_optional_str(bound[6], "name", name) && style.convert(bound + 7);
      },
      [&](EditSession& e, OriginKind o, const std::string& slide) {
        return edit::add_text_box(e, o, slide, rect, text, style.as<edit::TextStyle>(), name);
      },
      shape_edit_record);
}

// The methods on one shape: slide and shape_id, then `convert_rest`.
template <class ConvertRest, class Edit, class Record>
PyObject* shape_method(PyObject* self, PyObject* args, PyObject* kwargs, const ArgSpec& spec,
                       ConvertRest convert_rest, Edit edit, Record record) {
  // Filled during conversion and read by the edit callable. `convert_rest` gets the slots from the
  // third on: in `move_shape`, `x` is slot 2 of the spec but `rest[0]` in the callable.
  std::string shape_id;
  return run_method(
      self, args, kwargs, spec, SlideArgument::kFirst,
      [&](PyObject** bound) { return convert_str(bound[1], "shape_id", shape_id) && convert_rest(bound + 2); },
      [&](EditSession& e, OriginKind o, const std::string& slide) { return edit(e, o, slide, shape_id); }, record);
}

constexpr const char* kMovePositional[] = {"slide", "shape_id", "x", "y"};
constexpr ArgSpec kMoveSpec{"Presentation", "move_shape", kMovePositional, 4, {}};

// Only the position goes to the engine; width and height are no part of this call.
PyObject* method_move_shape(PyObject* self, PyObject* args, PyObject* kwargs) {
  std::int64_t x = 0, y = 0;
  return shape_method(
      self, args, kwargs, kMoveSpec,
      [&](PyObject** rest) { return convert_i64(rest[0], "x", x) && convert_i64(rest[1], "y", y); },
      [&](EditSession& e, OriginKind o, const std::string& slide, const std::string& shape) {
        return edit::move_shape(e, o, slide, shape, x, y);
      },
      transform_edit_record);
}

constexpr const char* kResizePositional[] = {"slide", "shape_id", "width", "height"};
constexpr ArgSpec kResizeSpec{"Presentation", "resize_shape", kResizePositional, 4, {}};

// The counterpart of `move_shape` for the size: the call carries no position.
PyObject* method_resize_shape(PyObject* self, PyObject* args, PyObject* kwargs) {
  std::int64_t width = 0, height = 0;
  return shape_method(
      self, args, kwargs, kResizeSpec,
      [&](PyObject** rest) { return convert_i64(rest[0], "width", width) && convert_i64(rest[1], "height", height); },
      [&](EditSession& e, OriginKind o, const std::string& slide, const std::string& shape) {
        return edit::resize_shape(e, o, slide, shape, width, height);
      },
      transform_edit_record);
}

constexpr const char* kSetRectPositional[] = {"slide", "shape_id", "x", "y", "width", "height"};
constexpr ArgSpec kSetRectSpec{"Presentation", "set_shape_rect", kSetRectPositional, 6, {}};

// Position and size travel in one engine call, so the caller gets a single record instead of one
// for a move and another for a resize.
PyObject* method_set_shape_rect(PyObject* self, PyObject* args, PyObject* kwargs) {
  edit::ShapeRect rect;
  return shape_method(
      self, args, kwargs, kSetRectSpec, [&](PyObject** rest) { return convert_rect(rest, rect); },
      [&](EditSession& e, OriginKind o, const std::string& slide, const std::string& shape) {
        return edit::set_shape_rect_step(e, o, slide, shape, rect);
      },
      transform_edit_record);
}

constexpr const char* kFillPositional[] = {"slide", "shape_id", "color"};
// All three arguments are required, although `color` may be `None`. Clearing a fill thus has to be
// spelled out: leaving the color off is a binding error, not a request to clear.
constexpr ArgSpec kFillSpec{"Presentation", "set_shape_fill", kFillPositional, 3, {}};

PyObject* method_set_shape_fill(PyObject* self, PyObject* args, PyObject* kwargs) {
  std::optional<std::string> color;
  return shape_method(
      self, args, kwargs, kFillSpec, [&](PyObject** rest) { return convert_optional_str(rest[0], "color", color); },
      [&](EditSession& e, OriginKind o, const std::string& slide, const std::string& shape) {
        return edit::set_shape_fill_step(e, o, slide, shape, color);
      },
      fill_edit_record);
}

constexpr const char* kShapePositional[] = {"slide", "shape_id"};
constexpr KeywordParam kStrokeKeywords[] = {{"color", false}, {"width_pt", false}};
constexpr ArgSpec kStrokeSpec{"Presentation", "set_shape_stroke", kShapePositional, 2, kStrokeKeywords};

// Unlike the fill, color and width are both optional keywords. With neither given, the untouched
// `ShapeStroke` still goes to the engine, since that call is how an outline is cleared; returning
// early for it as a no-op would break this.
PyObject* method_set_shape_stroke(PyObject* self, PyObject* args, PyObject* kwargs) {
  edit::ShapeStroke stroke;
  return shape_method(
      self, args, kwargs, kStrokeSpec,
      [&](PyObject** rest) {
        return convert_optional_str(rest[0], "color", stroke.color) &&
               convert_optional_f64(rest[1], "width_pt", stroke.widthPt);
      },
      [&](EditSession& e, OriginKind o, const std::string& slide, const std::string& shape) {
        return edit::set_shape_stroke_step(e, o, slide, shape, stroke);
      },
      stroke_edit_record);
}

constexpr const char* kAdjustPositional[] = {"slide", "shape_id", "adjustments"};
constexpr ArgSpec kAdjustSpec{"Presentation", "set_shape_adjust", kAdjustPositional, 3, {}};

PyObject* method_set_shape_adjust(PyObject* self, PyObject* args, PyObject* kwargs) {
  // A sorted map, so the engine sees the guides in name order, whatever the order in the Python
  // dict.
  std::map<std::string, double> adjustments;
  return shape_method(
      self, args, kwargs, kAdjustSpec,
      [&](PyObject** rest) { return convert_guide_dict(rest[0], "adjustments", adjustments); },
      [&](EditSession& e, OriginKind o, const std::string& slide, const std::string& shape) {
        return edit::set_shape_adjust_step(e, o, slide, shape, adjustments);
      },
      adjust_edit_record);
}

constexpr ArgSpec kRemoveSpec{"Presentation", "remove_shape", kShapePositional, 2, {}};

// No arguments follow the shape id, so the conversion callable just reports success; false would
// mean a Python exception is pending.
PyObject* method_remove_shape(PyObject* self, PyObject* args, PyObject* kwargs) {
  return shape_method(
      self, args, kwargs, kRemoveSpec, [](PyObject**) { return true; },
      [](EditSession& e, OriginKind o, const std::string& slide, const std::string& shape) {
        return edit::remove_shape(e, o, slide, shape);
      },
      shape_edit_record);
}

// --- text ------------------------------------------------------------------------

constexpr const char* kInsertTextPositional[] = {"story_id", "index", "text"};
// Used by `insert_text` and `format_text`. Both have three positionals, which is why each converts
// its style from slot 3.
constexpr KeywordParam kStyleKeywords[] = {VMQ_STYLE_KEYWORDS};
constexpr ArgSpec kInsertTextSpec{"Presentation", "insert_text", kInsertTextPositional, 3, kStyleKeywords};

// The story id alone locates the text, so no slide is resolved. The index counts UTF-16 units, not
// Python characters: to insert before the "b" of "a😀b" it must be 3, as the emoji takes two units,
// while Python would count 2.
PyObject* method_insert_text(PyObject* self, PyObject* args, PyObject* kwargs) {
  std::string story_id, text;
  std::uint32_t index = 0;
  StyleArguments style;
  return run_method(
      self, args, kwargs, kInsertTextSpec, SlideArgument::kNone,
      [&](PyObject** bound) {
        return convert_str(bound[0], "story_id", story_id) && convert_u32(bound[1], "index", index) &&
               convert_str(bound[2], "text", text) && style.convert(bound + 3);
      },
      [&](EditSession& e, OriginKind o, const std::string&) {
        return edit::insert_text_at(e, o, story_id, index, text, style.as<edit::TextStyle>());
      },
      text_edit_record);
}

constexpr const char* kRangePositional[] = {"story_id", "start", "end"};
constexpr ArgSpec kDeleteTextSpec{"Presentation", "delete_text", kRangePositional, 3, {}};
// The same three positionals as `delete_text`, so one `RangeArguments` serves both, with the style
// keywords added behind them.
constexpr ArgSpec kFormatTextSpec{"Presentation", "format_text", kRangePositional, 3, kStyleKeywords};

// story_id, start, end.
struct RangeArguments {
  std::string story_id;
  std::uint32_t start = 0, end = 0;
  // Converts each bound on its own and does not compare `start` with `end`; the pair goes to the
  // engine as given.
  bool convert(PyObject* const* bound) {
    return convert_str(bound[0], "story_id", story_id) && convert_u32(bound[1], "start", start) &&
           convert_u32(bound[2], "end", end);
  }
};

PyObject* method_delete_text(PyObject* self, PyObject* args, PyObject* kwargs) {
  RangeArguments range;
  return run_method(
      self, args, kwargs, kDeleteTextSpec, SlideArgument::kNone, [&](PyObject** bound) { return range.convert(bound); },
      [&](EditSession& e, OriginKind o, const std::string&) {
        return edit::delete_text_range(e, o, range.story_id, range.start, range.end);
      },
      text_edit_record);
}

// Range in slots 0 to 2, style in 3 to 8. The style goes out as a `TextStylePatch`, in which
// properties the caller omitted stay empty.
PyObject* method_format_text(PyObject* self, PyObject* args, PyObject* kwargs) {
  RangeArguments range;
  StyleArguments style;
  return run_method(
      self, args, kwargs, kFormatTextSpec, SlideArgument::kNone,
      [&](PyObject** bound) { return range.convert(bound) && style.convert(bound + 3); },
      [&](EditSession& e, OriginKind o, const std::string&) {
        return edit::format_text_range(e, o, range.story_id, range.start, range.end,
                                       style.as<edit::TextStylePatch>());
      },
      text_edit_record);
}

constexpr const char* kBreakPositional[] = {"story_id", "index"};
constexpr ArgSpec kBreakSpec{"Presentation", "insert_paragraph_break", kBreakPositional, 2, {}};

// Takes the same kind of story id and index as `insert_text`, but has no style arguments to pass
// on.
PyObject* method_insert_paragraph_break(PyObject* self, PyObject* args, PyObject* kwargs) {
  std::string story_id;
  std::uint32_t index = 0;
  return run_method(
      self, args, kwargs, kBreakSpec, SlideArgument::kNone,
      [&](PyObject** bound) { return convert_str(bound[0], "story_id", story_id) && convert_u32(bound[1], "index", index); },
      [&](EditSession& e, OriginKind o, const std::string&) { return edit::insert_paragraph_break(e, o, story_id, index); },
      text_edit_record);
}

// --- slides ----------------------------------------------------------------------

constexpr const char* kIndexPositional[] = {"index"};
constexpr KeywordParam kLayoutKeyword[] = {{"layout", false}};
constexpr ArgSpec kInsertSlideSpec{"Presentation", "insert_slide", kIndexPositional, 1, kLayoutKeyword};

// `index` is where the new slide goes, not a reference to an existing one, hence `kNone` and a
// plain integer conversion. An omitted layout reaches the engine as an empty optional.
PyObject* method_insert_slide(PyObject* self, PyObject* args, PyObject* kwargs) {
  std::uint32_t index = 0;
  std::optional<std::string> layout;
  return run_method(
      self, args, kwargs, kInsertSlideSpec, SlideArgument::kNone,
      [&](PyObject** bound) {
        return convert_u32(bound[0], "index", index) && convert_optional_str(bound[1], "layout", layout);
      },
      [&](EditSession& e, OriginKind o, const std::string&) { return edit::insert_slide(e, o, index, layout); },
      slide_edit_record);
}

constexpr ArgSpec kDeleteSlideSpec{"Presentation", "delete_slide", kSlidePositional, 1, {}};

// The slide is the only argument and `run_method` resolves it, so there is nothing left to
// convert.
PyObject* method_delete_slide(PyObject* self, PyObject* args, PyObject* kwargs) {
  return run_method(
      self, args, kwargs, kDeleteSlideSpec, SlideArgument::kFirst, [](PyObject**) { return true; },
      [](EditSession& e, OriginKind o, const std::string& slide) { return edit::delete_slide(e, o, slide); },
      slide_edit_record);
}

constexpr const char* kMoveSlidePositional[] = {"slide", "index"};
constexpr ArgSpec kMoveSlideSpec{"Presentation", "move_slide", kMoveSlidePositional, 2, {}};

// The two arguments differ in kind: `slide` is an id or a position and is resolved to an id, while
// `index` is a bare target number. A bad `index` is reported before an unknown slide, because
// conversion runs first.
PyObject* method_move_slide(PyObject* self, PyObject* args, PyObject* kwargs) {
  std::uint32_t index = 0;
  return run_method(
      self, args, kwargs, kMoveSlideSpec, SlideArgument::kFirst,
      [&](PyObject** bound) { return convert_u32(bound[1], "index", index); },
      [&](EditSession& e, OriginKind o, const std::string& slide) { return edit::move_slide(e, o, slide, index); },
      slide_edit_record);
}

// Casts by way of `void (*)()` because the methods take three parameters and `PyCFunction` two.
// The flags are fixed in the macro so that CPython calls each entry with its keyword dict.
#define VMQ_EDIT_METHOD(name, function, doc) \
  {name, reinterpret_cast<PyCFunction>(reinterpret_cast<void (*)()>(&function)), METH_VARARGS | METH_KEYWORDS, doc}

// Joined to its neighbours as adjacent string literals. It is documentation only: the names that
// bind come from `VMQ_STYLE_KEYWORDS`, so a new style property must be added to both.
#define VMQ_STYLE_SIGNATURE "bold=None, italic=None, font_size=None, color=None, font_family=None, underline=None"

// `text=...` in `add_text_box` shows that the argument can be left out without suggesting `None`,
// which is refused there. The all-null entry ends the table and must stay last.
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

// The table has internal linkage, so this function is how code outside the file reaches the
// methods. A method missing from the table compiles but is not offered to Python.
std::span<const PyMethodDef> editing_method_defs() { return method_group(editing_methods); }

}  // namespace vmq::python
