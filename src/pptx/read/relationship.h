// What the content readers know of a part's relationships, and the context
// every shape-tree reader receives: the part's relationships (searched by
// id), its path (for error values) and the package-wide parse budget.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "pptx/model/package/package_parts.h"
#include "pptx/xml/parse_budget.h"

namespace vmq::pptx::read {

// The package model's relationship: readers look at its id, its type and
// the normalised part path of an internal target (none when external).
using Relationship = pptx::Relationship;
using Relationships = std::vector<Relationship>;

// The first relationship with this id (the first one decides).
inline const Relationship* find_relationship(const Relationships& relationships, std::string_view id) {
  for (const Relationship& relationship : relationships) {
    if (relationship.id == id) return &relationship;
  }
  return nullptr;
}

// The resolved target of the first relationship with this id, if it has one.
inline std::optional<std::string> resolved_target_of(const Relationships& relationships, std::string_view id) {
  const Relationship* relationship = find_relationship(relationships, id);
  if (!relationship) return std::nullopt;
  return relationship->resolved_target;
}

struct PartContext {
  const Relationships& relationships;
  std::string_view part_path;
  ParseBudget& budget;
};

}  // namespace vmq::pptx::read
