// The state of one package save: the source package, the parse limits and
// the one budget every part parsed in the save counts against, the part
// overlay, the parts left out, and the slide list as it is being settled.
// Built at the start of save_package and dropped at its end.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "opc/package_error.h"
#include "pptx/load/content_types.h"
#include "pptx/model/package/pptx_package.h"
#include "pptx/write/part_names.h"
#include "pptx/write/part_overlay.h"
#include "pptx/xml/parse_budget.h"

namespace vmq::pptx::write {

class SaveState {
 public:
  explicit SaveState(const PptxPackage& source_package)
      : package(source_package), budget(limits), overlay(source_package.source_parts) {}
  SaveState(const SaveState&) = delete;
  SaveState& operator=(const SaveState&) = delete;

  const PptxPackage& package;
  const ParseLimits limits{};  // the defaults, whatever the deck was opened with
  ParseBudget budget;
  PartOverlay overlay;
  PathSet removed;  // parts the written package leaves out

  // The slide list: one entry per slide plan in plan order, the references
  // made for inserted slides and which plan position each belongs to.
  std::vector<SlideReference> slide_order;
  std::vector<SlideReference> new_slides;
  std::unordered_map<uint64_t, size_t> new_slide_at_position;
  std::vector<SlideReference> removed_slides;  // source order
  PathSet orphans;                             // parts only removed slides reached

  uint64_t next_slide_number = 1;
  uint64_t next_relationship_number = 1;
  std::optional<uint32_t> last_slide_id;  // the id given to the last inserted slide

  const std::string& presentation_path() const { return package.presentation.part_path; }

  // The source slide reference with this part path, or null.
  const SlideReference* source_slide(std::string_view part_path) const;
  // The part path of a slide the plan names by position, or null when no
  // slide was inserted for that position.
  const std::string* inserted_slide_path(uint64_t position) const;

  // The content type the source gives a source part ("[Content_Types].xml"
  // read once, under the save's budget).
  opc::PackageResult<std::string> source_content_type(std::string_view part_path);

  // Leaves a part out of the written package: into `removed`, out of the
  // overlay, and its content-type override dropped.
  PackageStatus drop_part(std::string_view part_path);

 private:
  std::optional<load::ContentTypes> source_types_;
};

}  // namespace vmq::pptx::write
