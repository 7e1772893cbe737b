// The batch request and its steps.
#include <array>
#include <string_view>

#include "edit/requests/request_json.h"
#include "json/describe.h"
#include "pptx/model/text/named_value_json.h"

namespace {

using vmq::edit::InsertAt;

// The order has to match InsertAt, because both directions use the position as the enum value:
// Start is 0 and End is 1. A new place needs its name here at the same position, and
// write_insert_at needs to learn it too.
constexpr std::array<std::string_view, 2> kInsertAtNames = {"start", "end"};

// "start" or "end"; also an object whose one key is a name and whose value
// is null or {}.
bool read_insert_at(vmq::json::FieldReader& reader, InsertAt& out) {
  static constexpr vmq::pptx::detail::NamedValueRules kRules{kInsertAtNames.data(), kInsertAtNames.size(), false,
                                                             true};
  size_t index = 0;
  // On failure `out` is left as it was. On success the index is a position in the name table, so
  // "end" gives 1 and the cast below yields InsertAt::End.
  if (!vmq::pptx::detail::read_named_value(reader, kRules, index)) return false;
  out = static_cast<InsertAt>(index);
  return true;
}

bool write_insert_at(vmq::json::Writer& writer, const InsertAt& at) {
  // Only End selects index 1; every other value selects 0, so the lookup stays inside the two-name
  // table.
  return writer.plain_string(kInsertAtNames[at == InsertAt::End ? 1 : 0]);
}

}  // namespace

namespace vmq::json {

using namespace edit;  // NOLINT: the step records

template <>
struct Describe<EditSource> {
  // Names pair with enumerators by position, "host" with Host (0) and "agent" with Agent (1), so
  // they have to be reordered together.
  static constexpr auto shape = named<EditSource>("host", "agent");
};

template <>
struct Describe<EditHistory> {
  static constexpr auto shape = named<EditHistory>("separate", "none");
};

template <>
struct Describe<InsertAt> {
  // The source and history above get by with named(); this one needs its own pair of functions
  // because it also reads from the object form.
  static constexpr auto shape = custom<InsertAt>(read_insert_at, write_insert_at);
};

// Every step: "target" and the payload required ("alignment" and "color"
// may be null), "expect" optional and the one position the array form may
// leave off; written only when set.
template <>
struct Describe<InsertTextStep> {
  using T = InsertTextStep;
  // The field order is the array order. "at" is not defaulted, so a step has to give it even
  // though the member itself starts as Start.
  static constexpr auto shape = struct_variant<T>("EditStep::InsertText", field("target", &T::target),
                                                  field("at", &T::at), field("text", &T::text),
                                                  field("expect", &T::expect).defaulted().skip_if_none())
                                    .strict();
};
template <>
struct Describe<ReplaceTextStep> {
  using T = ReplaceTextStep;
  static constexpr auto shape = struct_variant<T>("EditStep::ReplaceText", field("target", &T::target),
                                                  field("text", &T::text),
                                                  field("expect", &T::expect).defaulted().skip_if_none())
                                    .strict();
};
template <>
struct Describe<DeleteTextStep> {
  using T = DeleteTextStep;
  // The guard is the only member besides the target, so without "expect" nothing in the step says
  // which text its author meant to remove.
  static constexpr auto shape = struct_variant<T>("EditStep::DeleteText", field("target", &T::target),
                                                  field("expect", &T::expect).defaulted().skip_if_none())
                                    .strict();
};
template <>
struct Describe<FormatTextStep> {
  using T = FormatTextStep;
  // strict() covers the step's own keys only. An unknown key inside "patch" is skipped, while one
  // beside "patch" is refused.
  static constexpr auto shape = struct_variant<T>("EditStep::FormatText", field("target", &T::target),
                                                  field("patch", &T::patch),
                                                  field("expect", &T::expect).defaulted().skip_if_none())
                                    .strict();
};
template <>
struct Describe<SetParagraphAlignmentStep> {
  using T = SetParagraphAlignmentStep;
  // required() keeps a missing key apart from null. An optional member would otherwise read as
  // none when absent, and none clears the alignment, so a forgotten key would turn into an edit.
  static constexpr auto shape = struct_variant<T>("EditStep::SetParagraphAlignment", field("target", &T::target),
                                                  field("alignment", &T::alignment).required(),
                                                  field("expect", &T::expect).defaulted().skip_if_none())
                                    .strict();
};
template <>
struct Describe<SetSlideNotesStep> {
  using T = SetSlideNotesStep;
  // The target is a slide, not a text target, yet the guard is the same TextGuard that the text
  // steps use.
  static constexpr auto shape = struct_variant<T>("EditStep::SetSlideNotes", field("target", &T::target),
                                                  field("text", &T::text),
                                                  field("expect", &T::expect).defaulted().skip_if_none())
                                    .strict();
};
template <>
struct Describe<SetShapeRectStep> {
  using T = SetShapeRectStep;
  static constexpr auto shape = struct_variant<T>("EditStep::SetShapeRect", field("target", &T::target),
                                                  field("rect", &T::rect),
                                                  field("expect", &T::expect).defaulted().skip_if_none())
                                    .strict();
};
template <>
struct Describe<SetShapeFillStep> {
  using T = SetShapeFillStep;
  // As with "alignment", null is a real request, here for no fill, so the key has to be present:
  // {"color": null} is accepted where leaving it out is an error.
  static constexpr auto shape = struct_variant<T>("EditStep::SetShapeFill", field("target", &T::target),
                                                  field("color", &T::color).required(),
                                                  field("expect", &T::expect).defaulted().skip_if_none())
                                    .strict();
};
template <>
struct Describe<SetShapeStrokeStep> {
  using T = SetShapeStrokeStep;
  // Payload and guard differ in type: the step sets a ShapeStroke but expects a drawingml outline,
  // so a "stroke" value cannot simply be copied into "expect".
  static constexpr auto shape = struct_variant<T>("EditStep::SetShapeStroke", field("target", &T::target),
                                                  field("stroke", &T::stroke),
                                                  field("expect", &T::expect).defaulted().skip_if_none())
                                    .strict();
};

template <>
struct Describe<EditStep> {
  // Tags pair with the variant's alternatives by position, from "insertText" at 0 to
  // "setShapeStroke" at 8. A new step needs its alternative and its tag at the same place;
  // swapping two tags would read one step's members as another's.
  static constexpr auto shape =
      internally_tagged<EditStep>("EditStep", "op", "insertText", "replaceText", "deleteText", "formatText",
                                  "setParagraphAlignment", "setSlideNotes", "setShapeRect", "setShapeFill",
                                  "setShapeStroke")
          .strict();
};

template <>
struct Describe<EditRequest> {
  using T = EditRequest;
  // A request without "source" and "history" comes out as Host and Separate. "steps" comes last
  // and is required, so the array form has to fill all four positions, although two of them may be
  // left out of the object form.
  static constexpr auto shape = record<T>("EditRequest", field("expectVersion", &T::expectVersion),
                                          field("source", &T::source).defaulted(),
                                          field("history", &T::history).defaulted(), field("steps", &T::steps))
                                    .strict();
};

}  // namespace vmq::json

// The definitions come after every Describe above, since a specialization has to be declared
// before its first use. Each one answers a VMQ_JSON_DECLARE in request_json.h, so a new record
// needs a line in both places.
VMQ_JSON_DEFINE(vmq::edit::EditSource)
VMQ_JSON_DEFINE(vmq::edit::EditHistory)
VMQ_JSON_DEFINE(vmq::edit::InsertAt)
VMQ_JSON_DEFINE(vmq::edit::InsertTextStep)
VMQ_JSON_DEFINE(vmq::edit::ReplaceTextStep)
VMQ_JSON_DEFINE(vmq::edit::DeleteTextStep)
VMQ_JSON_DEFINE(vmq::edit::FormatTextStep)
VMQ_JSON_DEFINE(vmq::edit::SetParagraphAlignmentStep)
VMQ_JSON_DEFINE(vmq::edit::SetSlideNotesStep)
VMQ_JSON_DEFINE(vmq::edit::SetShapeRectStep)
VMQ_JSON_DEFINE(vmq::edit::SetShapeFillStep)
VMQ_JSON_DEFINE(vmq::edit::SetShapeStrokeStep)
VMQ_JSON_DEFINE(vmq::edit::EditStep)
VMQ_JSON_DEFINE(vmq::edit::EditRequest)
