/*
 * Resolves a relationship of a source part to the path of its target and checks the target before
 * handing it out. A missing relationship is an ordinary empty result, whereas a target of the
 * wrong kind is an error reported against the part that holds the relationship. Path checks come
 * first, then the content type.
 */
#include "pptx/write/related_parts.h"

#include <algorithm>
#include <variant>

namespace vmq::pptx::write {

namespace {

// Checks the source slides as well as the slides now in the model, so a slide counts even if it
// appears in only one of the two.
bool is_slide_part(const SaveState& state, std::string_view path) {
  if (state.source_slide(path) != nullptr) return true;
  return std::any_of(state.package.slides.begin(), state.package.slides.end(),
                     [&](const Slide& slide) { return slide.part_path == path; });
}

}  // namespace

opc::PackageResult<std::optional<std::string>> related_part(SaveState& state, std::string_view from_part,
                                                            std::string_view relationship_type,
                                                            const ExpectedPart& expected) {
  const std::vector<Relationship>* list = find_package_part(state.package.relationships, from_part);
  if (list == nullptr) return std::optional<std::string>();
  const Relationship* relationship = nullptr;
  for (const Relationship& candidate : *list) {
    if (candidate.relationship_type == relationship_type) {
      relationship = &candidate;
      // The first match decides: if it has no resolved target the result is none, and later
      // relationships of the same type are not tried.
      break;
    }
  }
  if (relationship == nullptr || !relationship->resolved_target) return std::optional<std::string>();
  const std::string& target = *relationship->resolved_target;
  auto refuse = [&]() {
    std::string detail(expected.label);
    detail += " relationship target ";
    detail += target;
    detail += " is not a ";
    detail += expected.label;
    detail += " part";
    return opc::PackageError::write(from_part, std::move(detail));
  };
  // The overlay test comes first, so a content type is only looked up for a target that exists in
  // the source.
  if (!state.overlay.is_source_part(target) || target == state.presentation_path() || target == kContentTypesPart ||
      is_relationships_part(target) || is_slide_part(state, target)) {
    return refuse();
  }
  auto content_type = state.source_content_type(target);
  // A failed content type lookup is passed on as it is and not turned into the refusal above.
  if (auto* error = std::get_if<opc::PackageError>(&content_type)) return std::move(*error);
  const std::string& type = std::get<std::string>(content_type);
  if (std::find(expected.content_types.begin(), expected.content_types.end(), type) == expected.content_types.end()) {
    return refuse();
  }
  return std::optional<std::string>(target);
}

}  // namespace vmq::pptx::write
