/*
 * Lookups and part removal shared by the steps of one save, all working on the same overlay and
 * budget.
 */
#include "pptx/write/save_state.h"

#include <variant>

#include "opc/package/package_entries.h"
#include "pptx/write/packaging_edits.h"

namespace vmq::pptx::write {

const SlideReference* SaveState::source_slide(std::string_view part_path) const {
  for (const SlideReference& reference : package.presentation.slides) {
    if (reference.part_path == part_path) return &reference;
  }
  return nullptr;
}

const std::string* SaveState::inserted_slide_path(uint64_t position) const {
  const auto found = new_slide_at_position.find(position);
  // The map yields an index into new_slides, not a plan position: an entry 5 to 0 means plan entry
  // 5 made the first new slide. The pointer lasts until that vector grows.
  return found == new_slide_at_position.end() ? nullptr : &new_slides[found->second].part_path;
}

opc::PackageResult<std::string> SaveState::source_content_type(std::string_view part_path) {
  // A failed read leaves the cache empty, so a later call reads again.
  if (!source_types_) {
    const opc::PartLookup lookup(package.source_parts);
    auto read = load::read_content_types(lookup, budget);
    if (auto* error = std::get_if<opc::PackageError>(&read)) return std::move(*error);
    source_types_ = std::move(std::get<load::ContentTypes>(read));
  }
  return load::content_type_of(*source_types_, part_path);
}

PackageStatus SaveState::drop_part(std::string_view part_path) {
  removed.insert(std::string(part_path));
  overlay.forget_replaced(part_path);
  overlay.remove_added_part(part_path);
  return remove_content_type_override(overlay, part_path, budget);
}

}  // namespace vmq::pptx::write
