/*
 * Carries out one save from source package and plan to finished package bytes. Each save works on
 * its own SaveState, which the steps in apply_plan edit in turn while the source stays const. The
 * steps report through PackageStatus, where a value is an error and ends the sequence. The package
 * is assembled from the overlay's parts, less the removed ones, after the last step has succeeded.
 */
#include "pptx/write/save_package.h"

#include <utility>
#include <variant>

#include "opc/package/package_writer.h"
#include "pptx/write/comment_parts.h"
#include "pptx/write/dangling_relationships.h"
#include "pptx/write/notes_parts.h"
#include "pptx/write/save_state.h"
#include "pptx/write/slide_list.h"
#include "pptx/write/slide_parts.h"

namespace vmq::pptx::write {

namespace {

opc::PackageResult<std::vector<uint8_t>> write_parts(const std::vector<opc::PackagePart>& parts,
                                                     const PptxPackage& source) {
  auto written = opc::write_package(parts, source.source_bytes.span(), &source.source_parts);
  if (auto* error = std::get_if<opc::AssemblyError>(&written)) return opc::PackageError::container(error->text);
  return std::move(std::get<std::vector<uint8_t>>(written));
}

PackageStatus write_notes(SaveState& state, const std::vector<NotesEntry>& entries) {
  PathSet names_in_use = notes_part_names_in_use(state.package);
  for (const NotesEntry& entry : entries) {
    const std::string* path = nullptr;
    if (const auto* source = std::get_if<std::string>(&entry.slide)) {
      path = source;
    } else {
      path = state.inserted_slide_path(std::get<uint64_t>(entry.slide));
      // An entry whose position has no inserted slide is passed over without an error, and the
      // remaining entries are still written.
      if (path == nullptr) continue;
    }
    if (auto failed = write_slide_notes(state, *path, entry.notes, names_in_use)) return failed;
  }
  return std::nullopt;
}

PackageStatus apply_plan(SaveState& state, const SavePlan& plan) {
  find_removed_slides(state, plan);
  start_slide_counters(state);
  // Source slides with edited shapes are handled here; kept and inserted entries pass through this
  // loop untouched.
  for (const SlidePlan& slide : plan.slides) {
    if (const auto* update = std::get_if<UpdateSlide>(&slide)) {
      if (auto failed = write_updated_slide(state, *update)) return failed;
    }
  }
  if (auto failed = settle_slide_order(state, plan)) return failed;
  remove_slide_parts(state);
  if (slide_list_changed(state)) {
    if (auto failed = write_slide_list(state)) return failed;
  }
  if (plan.comments) {
    if (auto failed = write_comment_parts(state, *plan.comments)) return failed;
  }
  if (plan.notes) {
    if (auto failed = write_notes(state, *plan.notes)) return failed;
  }
  // Runs last so that it sees the relationships as the slide, comment and notes steps have left
  // them.
  return drop_dangling_relationships(state);
}

}  // namespace

opc::PackageResult<std::vector<uint8_t>> reopen_source_package(const PptxPackage& source) {
  return write_parts(source.source_parts, source);
}

opc::PackageResult<std::vector<uint8_t>> save_package(const PptxPackage& source, const SavePlan& plan) {
  SaveState state(source);
  // The error is moved out before the state is destroyed, and the partial edits go with the state.
  if (auto failed = apply_plan(state, plan)) return std::move(*failed);
  return write_parts(state.overlay.final_parts(state.removed), source);
}

}  // namespace vmq::pptx::write
