// Slides and their notes slides, in slide-list order: each slide's content,
// its notes text, its notes entry and its shape locators.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "opc/package/package_entries.h"
#include "opc/package_error.h"
#include "pptx/load/part_access.h"
#include "pptx/model/package/pptx_package.h"
#include "pptx/xml/element.h"
#include "pptx/xml/parse_budget.h"

namespace vmq::pptx::load {

struct SlideStageResult {
  std::vector<Slide> slides;
  std::map<std::string, NotesEntry> notes_index;
  std::map<std::string, ShapeSourceIndex> shape_locators;
  bool with_connectors = false;
};

// What one slide part (with its notes slide) gives the stage.
struct SlideRead {
  Slide slide;
  std::optional<NotesEntry> notes;
  ShapeSourceIndex locator;
  bool with_connectors = false;
};

// One slide part and its notes slide, charged to `budget`.
opc::PackageResult<SlideRead> read_slide(const SlideReference& reference, const opc::PartLookup& lookup,
                                         const RelationshipMap& relationships, ParseBudget& budget);
// The stage's result from the reads of every slide in slide-list order.
SlideStageResult take_slide_reads(std::vector<SlideRead>& reads);

// The speaker-notes text of a parsed notes slide: the paragraphs of its first
// body placeholder joined by line feeds ("" when it has none).
std::string notes_text(const XmlElement& notes_root);
// Text shapes on the notes page other than its body, header, footer, date,
// slide image and slide number placeholders.
uint64_t count_extra_notes_text_shapes(const XmlElement& notes_root);

}  // namespace vmq::pptx::load
