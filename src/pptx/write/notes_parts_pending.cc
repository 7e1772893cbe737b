// Until the notes writer is in place, only notes that need no part are
// written (empty notes of a slide without a notes slide); every other notes
// text is refused with a write error instead of a package that loses it.
#include <variant>

#include "pptx/write/notes_parts.h"
#include "pptx/write/package_names.h"
#include "pptx/write/related_parts.h"

namespace vmq::pptx::write {

opc::PackageResult<std::optional<std::string>> notes_part_of(SaveState& state, std::string_view slide_part_path) {
  static const ExpectedPart kNotes{"notes slide", {kNotesSlideContentType}};
  return related_part(state, slide_part_path, kNotesSlideRelationship, kNotes);
}

PathSet notes_part_names_in_use(const PptxPackage& package) {
  PathSet names;
  for (const opc::PackagePart& part : package.source_parts) names.insert(part.path);
  for (const auto& [source, relationships] : package.relationships) {
    for (const Relationship& relationship : relationships) {
      if (relationship.relationship_type == kNotesSlideRelationship && relationship.resolved_target) {
        names.insert(*relationship.resolved_target);
      }
    }
  }
  return names;
}

PackageStatus write_slide_notes(SaveState& state, std::string_view slide_part_path, std::string_view notes,
                                PathSet&) {
  auto existing = notes_part_of(state, slide_part_path);
  if (auto* error = std::get_if<opc::PackageError>(&existing)) return *error;
  if (notes.empty() && !std::get<std::optional<std::string>>(existing)) return std::nullopt;
  return opc::PackageError::write(slide_part_path, "writing speaker notes is not supported yet");
}

}  // namespace vmq::pptx::write
