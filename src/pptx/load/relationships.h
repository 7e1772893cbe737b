// Reading every relationship part of a package, counting its relationships
// against the package-wide limit and resolving each internal target to a part
// path; targets that leave the package are refused.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "opc/package/package_part.h"
#include "opc/package_error.h"
#include "pptx/load/part_access.h"
#include "pptx/xml/parse_budget.h"

namespace vmq::pptx::load {

// The part whose relationships the entry holds ("" for "_rels/.rels"), or
// none when the entry is no relationship part. Names are taken as stored.
std::optional<std::string> relationship_source_part(std::string_view entry_name);

// The part path an internal target names, relative to `source_part`; fails
// with the invalid-target error when it climbs above the root or is empty.
opc::PackageResult<std::string> resolve_relationship_target(std::string_view source_part,
                                                            std::string_view target);

// Every relationship part in archive order into one map.
opc::PackageResult<RelationshipMap> read_relationships(const std::vector<opc::PackagePart>& entries,
                                                       ParseBudget& budget);

}  // namespace vmq::pptx::load
