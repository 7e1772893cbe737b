// Slides in slide-list order, each with its layout link, display flags,
// colour-map override and the speaker-notes text of its notes slide.
#pragma once

#include <map>
#include <vector>

#include "opc/package/package_entries.h"
#include "opc/package_error.h"
#include "pptx/load/package_records.h"
#include "pptx/xml/element.h"
#include "pptx/xml/parse_budget.h"

namespace vmq::pptx::load {

struct SlideStageResult {
  std::vector<SlideRecord> slides;
  std::map<std::string, NotesEntry> notes_index;
  bool with_connectors = false;
};

opc::PackageResult<SlideStageResult> read_slides(const std::vector<SlideReference>& references,
                                                 const opc::PartLookup& lookup,
                                                 const RelationshipMap& relationships, ParseBudget& budget);

// The speaker-notes text of a parsed notes slide: the paragraphs of its first
// body placeholder joined by line feeds ("" when it has none).
std::string notes_text(const XmlElement& notes_root);
// Text shapes on the notes page other than its body, header, footer, date,
// slide image and slide number placeholders.
uint64_t count_extra_notes_text_shapes(const XmlElement& notes_root);

// The "name" attribute of the root's "cSld", if any.
std::optional<std::string> common_slide_name(const XmlElement& root);

}  // namespace vmq::pptx::load
