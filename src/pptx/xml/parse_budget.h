// The resource limits of one package read and the running counters that every
// part of that read charges, so byte, event and count limits are package-wide.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "opc/package_error.h"

namespace vmq::pptx {

// Limits of one package read; the field names are also the keys of the
// Python limits dict. Depth and the two attribute limits apply per element.
struct ParseLimits {
  uint64_t max_xml_bytes = 134217728;
  uint64_t max_xml_events = 4000000;
  uint64_t max_xml_text_bytes = 134217728;
  uint64_t max_xml_depth = 256;
  uint64_t max_attributes_per_element = 1024;
  uint64_t max_attribute_bytes = 4194304;
  uint64_t max_relationships = 250000;
  uint64_t max_shapes = 100000;
  uint64_t max_paragraphs = 500000;
  uint64_t max_runs = 2000000;
  uint64_t max_comments = 100000;
};

// Limit names as they appear in resource-limit errors.
namespace limit_name {
inline constexpr std::string_view kXmlBytes = "xmlBytes";
inline constexpr std::string_view kXmlEvents = "xmlEvents";
inline constexpr std::string_view kXmlTextBytes = "xmlTextBytes";
inline constexpr std::string_view kXmlDepth = "xmlDepth";
inline constexpr std::string_view kAttributesPerElement = "attributesPerElement";
inline constexpr std::string_view kAttributeBytes = "attributeBytes";
inline constexpr std::string_view kRelationships = "relationships";
inline constexpr std::string_view kShapes = "shapes";
inline constexpr std::string_view kParagraphs = "paragraphs";
inline constexpr std::string_view kRuns = "runs";
inline constexpr std::string_view kComments = "comments";
}  // namespace limit_name

// Running totals of one package read. Create one per read and pass it by
// reference to every part parse and every counter of that read; never reset.
struct ParseBudget {
  explicit ParseBudget(const ParseLimits& limits_in_force) : limits(&limits_in_force) {}

  const ParseLimits* limits;
  uint64_t xml_bytes = 0;
  uint64_t xml_events = 0;
  uint64_t xml_text_bytes = 0;
  uint64_t relationships = 0;
  uint64_t shapes = 0;
  uint64_t paragraphs = 0;
  uint64_t runs = 0;
  uint64_t comments = 0;
};

// An error when the step failed, nothing on success.
using PackageStatus = std::optional<opc::PackageError>;

// Adds `units` to `counter`; fails when the sum overflows or exceeds `limit`.
// A limit L therefore admits exactly L units. The charge stays even on failure.
[[nodiscard]] inline PackageStatus charge(uint64_t& counter, uint64_t units, uint64_t limit,
                                          std::string_view limit_name, std::string_view part) {
  uint64_t total = 0;
  if (__builtin_add_overflow(counter, units, &total)) [[unlikely]]
    return opc::PackageError::resource_limit(part, limit_name);
  counter = total;
  if (total > limit) [[unlikely]]
    return opc::PackageError::resource_limit(part, limit_name);
  return std::nullopt;
}

// One-unit counters charged by the readers of shape trees, text bodies,
// comments and relationships.
[[nodiscard]] inline PackageStatus count_shape(ParseBudget& budget, std::string_view part) {
  return charge(budget.shapes, 1, budget.limits->max_shapes, limit_name::kShapes, part);
}
[[nodiscard]] inline PackageStatus count_run(ParseBudget& budget, std::string_view part) {
  return charge(budget.runs, 1, budget.limits->max_runs, limit_name::kRuns, part);
}
[[nodiscard]] inline PackageStatus count_comment(ParseBudget& budget, std::string_view part) {
  return charge(budget.comments, 1, budget.limits->max_comments, limit_name::kComments, part);
}
[[nodiscard]] inline PackageStatus count_paragraph(ParseBudget& budget, std::string_view part) {
  return charge(budget.paragraphs, 1, budget.limits->max_paragraphs, limit_name::kParagraphs, part);
}
[[nodiscard]] inline PackageStatus count_relationship(ParseBudget& budget, std::string_view part) {
  return charge(budget.relationships, 1, budget.limits->max_relationships, limit_name::kRelationships,
                part);
}

}  // namespace vmq::pptx
