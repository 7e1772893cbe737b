// The search and read-out requests.
#include "edit/requests/request_json.h"
#include "json/describe.h"

namespace vmq::json {

// The array form may stop after the slide id or the shape id.
template <>
struct Describe<edit::FindScope> {
  using T = edit::FindScope;
  // Each narrower id is optional on its own; nothing here ties "storyId" to "shapeId".
  static constexpr auto shape = record<T>("FindScope", field("slideId", &T::slideId),
                                          field("shapeId", &T::shapeId).defaulted(),
                                          field("storyId", &T::storyId).defaulted())
                                    .strict();
};

template <>
struct Describe<edit::FindRequest> {
  using T = edit::FindRequest;
  // "within" goes through the FindScope shape above, so its keys are checked strictly too. An
  // absent "limit" stays none and is not turned into 0.
  static constexpr auto shape = record<T>("FindRequest", field("text", &T::text),
                                          field("within", &T::within).defaulted(),
                                          field("limit", &T::limit).defaulted())
                                    .strict();
};

template <>
struct Describe<edit::ReadRequest> {
  using T = edit::ReadRequest;
  // {} is a complete request for every slide, whereas an empty list reads as a list that is set
  // but names no slide.
  static constexpr auto shape =
      record<T>("ReadRequest", field("slideIds", &T::slideIds).defaulted()).strict();
};

}  // namespace vmq::json

VMQ_JSON_DEFINE(vmq::edit::FindScope)
VMQ_JSON_DEFINE(vmq::edit::FindRequest)
VMQ_JSON_DEFINE(vmq::edit::ReadRequest)
