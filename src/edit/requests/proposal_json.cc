// The proposal request and its edits.
#include "edit/requests/proposal_json.h"

#include "edit/requests/request_json.h"
#include "json/describe.h"
#include "pptx/model/views/text_style_json.h"

namespace vmq::edit {

namespace {

using proposal_edits::AdjustMap;

// An object of numbers, integers and fractions alike; a name given again
// replaces the value it had.
bool adjust_map_from(const json::Value& value, AdjustMap& out, std::string& failure) {
  // The message is only built here; each caller decides how to report it, one through its reader
  // and the other as a plain Error.
  if (!value.is_object()) {
    failure = "invalid type: " + value.unexpected() + ", expected a map";
    return false;
  }
  for (const auto& [name, number] : value.as_object()) {
    double f = 0;
    // The parsed value keeps three number kinds apart, and all of them end up as double. Integers
    // beyond 2^53 may round: 9007199254740993 becomes 9007199254740992.
    switch (number.kind()) {
      case json::Value::Kind::U64:
        f = static_cast<double>(number.as_u64());
        break;
      case json::Value::Kind::I64:
        f = static_cast<double>(number.as_i64());
        break;
      case json::Value::Kind::F64:
        f = number.as_f64();
        break;
      // Anything else, null included, fails the whole map. Entries taken before the bad one are
      // still in `out`, so a caller must not use the map after a failure.
      default:
        failure = "invalid type: " + number.unexpected() + ", expected f64";
        return false;
    }
    // Assignment lets the last value win: {"a": 1, "a": 2} leaves a at 2. With emplace the first
    // would stay.
    out[name] = f;
  }
  // An empty object gets here without entering the loop and gives an empty map.
  return true;
}

bool read_adjust_map(json::FieldReader& reader, AdjustMap& out) {
  json::Value value;
  // The value is taken whole before its type is looked at, so a syntax error inside it is reported
  // ahead of a wrong type.
  if (!reader.buffer(value)) return false;
  std::string failure;
  if (!adjust_map_from(value, out, failure)) return reader.fail(std::move(failure));
  return true;
}

// The map iterates by name, so the output order does not depend on the input: {"b": 1, "a": 2} is
// written with a first. An empty map gives an empty object.
bool write_adjust_map(json::Writer& writer, const AdjustMap& map) {
  writer.begin_object();
  for (const auto& [name, number] : map) {
    writer.key(name);
    writer.f64(number);
  }
  writer.end_object();
  // The calls above are not checked one by one; the writer's state at the end decides the result.
  return writer.ok();
}

}  // namespace

}  // namespace vmq::edit

namespace vmq::json {

using namespace edit::proposal_edits;  // NOLINT: the edit records

// Every field must stand in the array form except replaceText's "style",
// its last; optional members read absent or null as none and are written
// as null.
template <>
struct Describe<ReplaceText> {
  using T = ReplaceText;
  // There is no skip_if_none() here, unlike "expect" in the batch steps, so an unset style is
  // still written, as null. The offsets are read independently, and nothing in this shape compares
  // "start" with "end".
  static constexpr auto shape =
      struct_variant<T>("ProposalEdit::ReplaceText", field("storyId", &T::storyId), field("start", &T::start),
                        field("end", &T::end), field("text", &T::text), field("style", &T::style).defaulted())
          .strict();
};
template <>
struct Describe<FormatText> {
  using T = FormatText;
  static constexpr auto shape =
      struct_variant<T>("ProposalEdit::FormatText", field("storyId", &T::storyId), field("start", &T::start),
                        field("end", &T::end), field("patch", &T::patch))
          .strict();
};
template <>
struct Describe<SetParagraphAlignment> {
  using T = SetParagraphAlignment;
  // "alignment" is not marked required(), unlike in the batch step, so leaving it out reads as
  // none and clears the alignment.
  static constexpr auto shape =
      struct_variant<T>("ProposalEdit::SetParagraphAlignment", field("storyId", &T::storyId),
                        field("start", &T::start), field("end", &T::end), field("alignment", &T::alignment))
          .strict();
};
template <>
struct Describe<SetShapeRect> {
  using T = SetShapeRect;
  static constexpr auto shape = struct_variant<T>("ProposalEdit::SetShapeRect", field("slideId", &T::slideId),
                                                  field("shapeId", &T::shapeId), field("rect", &T::rect))
                                    .strict();
};
template <>
struct Describe<SetShapeFill> {
  using T = SetShapeFill;
  // The same holds for "color": an edit without the key asks for no fill, where the batch step
  // would refuse it.
  static constexpr auto shape = struct_variant<T>("ProposalEdit::SetShapeFill", field("slideId", &T::slideId),
                                                  field("shapeId", &T::shapeId), field("color", &T::color))
                                    .strict();
};
template <>
struct Describe<SetShapeStroke> {
  using T = SetShapeStroke;
  static constexpr auto shape = struct_variant<T>("ProposalEdit::SetShapeStroke", field("slideId", &T::slideId),
                                                  field("shapeId", &T::shapeId), field("stroke", &T::stroke))
                                    .strict();
};
template <>
struct Describe<SetShapeAdjust> {
  using T = SetShapeAdjust;
  // The custom pair is what makes a repeated guide name take its last value; a repeated key of the
  // edit itself is still refused.
  static constexpr auto shape =
      struct_variant<T>("ProposalEdit::SetShapeAdjust", field("slideId", &T::slideId),
                        field("shapeId", &T::shapeId),
                        field("adjustments", &T::adjustments)
                            .read_with(edit::read_adjust_map)
                            .write_with(edit::write_adjust_map))
          .strict();
};
template <>
struct Describe<SetSlideNotes> {
  using T = SetSlideNotes;
  static constexpr auto shape = struct_variant<T>("ProposalEdit::SetSlideNotes", field("slideId", &T::slideId),
                                                  field("text", &T::text))
                                    .strict();
};

template <>
struct Describe<edit::ProposalEdit> {
  // Tags follow the variant's order, "replaceText" at 0 to "setSlideNotes" at 7. The batch steps
  // number theirs differently, with "setSlideNotes" at 5, so an index from one list means nothing
  // in the other.
  static constexpr auto shape =
      internally_tagged<edit::ProposalEdit>("ProposalEdit", "type", "replaceText", "formatText",
                                            "setParagraphAlignment", "setShapeRect", "setShapeFill",
                                            "setShapeStroke", "setShapeAdjust", "setSlideNotes")
          .strict();
};

template <>
struct Describe<edit::ProposalRequest> {
  using T = edit::ProposalRequest;
  // An object may leave "note" out, but it is not defaulted, so the array form keeps its place:
  // ["a", null, []].
  static constexpr auto shape = record<T>("ProposalRequest", field("agentId", &T::agentId),
                                          field("note", &T::note), field("edits", &T::edits))
                                    .strict();
};

}  // namespace vmq::json

// These follow the shapes they use and match the declarations in proposal_json.h one for one.
VMQ_JSON_DEFINE(vmq::edit::proposal_edits::ReplaceText)
VMQ_JSON_DEFINE(vmq::edit::proposal_edits::FormatText)
VMQ_JSON_DEFINE(vmq::edit::proposal_edits::SetParagraphAlignment)
VMQ_JSON_DEFINE(vmq::edit::proposal_edits::SetShapeRect)
VMQ_JSON_DEFINE(vmq::edit::proposal_edits::SetShapeFill)
VMQ_JSON_DEFINE(vmq::edit::proposal_edits::SetShapeStroke)
VMQ_JSON_DEFINE(vmq::edit::proposal_edits::SetShapeAdjust)
VMQ_JSON_DEFINE(vmq::edit::proposal_edits::SetSlideNotes)
VMQ_JSON_DEFINE(vmq::edit::ProposalEdit)
VMQ_JSON_DEFINE(vmq::edit::ProposalRequest)

namespace vmq::edit {

// The only reader here that starts from raw text, which is why its errors can say where they
// happened.
json::Result<ProposalRequest> read_proposal_request(std::string_view text) {
  return json::from_bytes<ProposalRequest>(text);
}

json::Result<ProposalEdit> read_proposal_edit(const json::Value& value) {
  return json::from_value<ProposalEdit>(value);
}

json::Result<AdjustMap> read_adjustments(const json::Value& value) {
  AdjustMap out;
  std::string failure;
  // The two zeros stand for no position, as a parsed value no longer knows its place in the text.
  // The partly filled map is dropped with the failure.
  if (!adjust_map_from(value, out, failure)) return json::Error{std::move(failure), 0, 0};
  return out;
}

// Null succeeds with an empty optional, while a malformed style is an error, so callers have to
// check the result before the optional inside it.
json::Result<std::optional<TextStyle>> read_optional_text_style(const json::Value& value) {
  return json::from_value<std::optional<TextStyle>>(value);
}

void write_proposal_edit_json(const ProposalEdit& edit, std::string& out) { json::append_json(out, edit); }

}  // namespace vmq::edit
