// Edits of the two packaging parts nearly every change touches, through the
// overlay's parsed trees: "Override" entries of "[Content_Types].xml" and
// "Relationship" entries of relationships parts. Entries are recognised by
// local name, their attributes by exact name; a part is named in the content
// types by "/" + its path. An operation that fails stores nothing.
#pragma once

#include <string_view>

#include "opc/package_error.h"
#include "pptx/write/part_names.h"
#include "pptx/write/part_overlay.h"
#include "pptx/xml/element.h"
#include "pptx/xml/parse_budget.h"

namespace vmq::pptx::write {

// "missing required PPTX part [Content_Types].xml".
opc::PackageError missing_content_types_error();

// Makes "[Content_Types].xml" give `part_path` the content type through an
// "Override" (the first one naming the part is updated, else one is
// appended). Fails when the package has no content types part.
PackageStatus write_content_types(PartOverlay& overlay, std::string_view part_path, std::string_view content_type,
                                  ParseBudget& budget);
// Drops every "Override" of the part; succeeds without a content types part.
PackageStatus remove_content_type_override(PartOverlay& overlay, std::string_view part_path, ParseBudget& budget);
// Drops from a content types root's children every "Override" whose
// "PartName" is in `part_names` (names with the leading "/").
void remove_overrides_by_part_name(XmlNodes& children, const PathSet& part_names);

// Makes the relationships part hold a relationship of the type with this
// target: the first of the type gets the target, else one is appended under
// the next free "rId{}" number. A missing part is created.
PackageStatus write_relationships(PartOverlay& overlay, std::string_view relationships_part,
                                  std::string_view relationship_type, std::string_view target, ParseBudget& budget);
// Drops every relationship of the type; succeeds without the part.
PackageStatus remove_relationships_of_type(PartOverlay& overlay, std::string_view relationships_part,
                                           std::string_view relationship_type, ParseBudget& budget);
// Drops from a relationships root's children every "Relationship" whose
// "Id" is in `ids`.
void remove_relationships_by_id(XmlNodes& children, const PathSet& ids);

// A new, empty relationships root.
XmlElement new_relationships_root();
// Appends a relationship (attributes Id, Type, Target) to a relationships root.
void append_relationship(XmlElement& root, std::string_view id, std::string_view relationship_type,
                         std::string_view target);

}  // namespace vmq::pptx::write
