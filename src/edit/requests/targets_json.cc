// Targets: strict records; a text target tagged by "kind".
#include "edit/requests/request_json.h"
#include "json/describe.h"

namespace vmq::json {

using edit::SearchTarget;
using edit::ShapeTarget;
using edit::SlideTarget;
using edit::StoryTarget;
using edit::TextRange;

// Strict, unlike the style values, which skip unknown keys. The field order here is also the order
// in which the direct writers put the keys.
template <>
struct Describe<SlideTarget> {
  static constexpr auto shape = record<SlideTarget>("SlideTarget", field("slideId", &SlideTarget::slideId)).strict();
};

template <>
struct Describe<ShapeTarget> {
  static constexpr auto shape = record<ShapeTarget>("ShapeTarget", field("slideId", &ShapeTarget::slideId),
                                                    field("shapeId", &ShapeTarget::shapeId))
                                    .strict();
};

// Also the shape of a search's "within", so a key added here shows up inside search targets too.
template <>
struct Describe<StoryTarget> {
  static constexpr auto shape =
      record<StoryTarget>("StoryTarget", field("slideId", &StoryTarget::slideId),
                          field("shapeId", &StoryTarget::shapeId), field("storyId", &StoryTarget::storyId))
          .strict();
};

// Describes start and end as two independent numbers; that start does not pass end, or that both
// lie inside the story, is no part of this description.
template <>
struct Describe<TextRange> {
  static constexpr auto shape =
      record<TextRange>("TextRange", field("slideId", &TextRange::slideId), field("shapeId", &TextRange::shapeId),
                        field("storyId", &TextRange::storyId), field("start", &TextRange::start),
                        field("end", &TextRange::end))
          .strict();
};

// Described as a variant's struct, under the name "TextTarget::Search", because it appears as the
// "search" case of a text target and not as a record of its own.
template <>
struct Describe<SearchTarget> {
  static constexpr auto shape = struct_variant<SearchTarget>("TextTarget::Search",
                                                             field("within", &SearchTarget::within),
                                                             field("text", &SearchTarget::text))
                                    .strict();
};

// The tag names pair with the variant's alternatives by position: "range" is TextRange, "search"
// is SearchTarget. Reordering one list without the other would change which type a kind stands
// for. The tag sits beside the fields, as in {"kind":"search","within":{...},"text":"..."}.
template <>
struct Describe<edit::TextTarget> {
  static constexpr auto shape = internally_tagged<edit::TextTarget>("TextTarget", "kind", "range", "search").strict();
};

// Written only (issues, receipts), in the order of declaration.
template <>
struct Describe<edit::EditTarget> {
  static constexpr auto shape =
      internally_tagged<edit::EditTarget>("EditTarget", "kind", "range", "search", "story", "shape", "slide").strict();
};

}  // namespace vmq::json

// These lines stand outside the namespace, hence the full names, and after every Describe above,
// since a specialization must be declared before anything instantiates it.
VMQ_JSON_DEFINE(vmq::edit::SlideTarget)
VMQ_JSON_DEFINE(vmq::edit::ShapeTarget)
VMQ_JSON_DEFINE(vmq::edit::StoryTarget)
VMQ_JSON_DEFINE(vmq::edit::TextRange)
VMQ_JSON_DEFINE(vmq::edit::SearchTarget)
VMQ_JSON_DEFINE(vmq::edit::TextTarget)
VMQ_JSON_DEFINE(vmq::edit::EditTarget)
