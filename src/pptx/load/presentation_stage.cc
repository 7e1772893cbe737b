#include "pptx/load/presentation_stage.h"

#include "pptx/load/part_access.h"
#include "pptx/read/text/paragraph_properties_reader.h"
#include "pptx/read/xml_lookup.h"
#include "pptx/xml/queries.h"

namespace vmq::pptx::load {

namespace {

std::string presentation_part_path(const RelationshipMap& relationships) {
  const Relationship* office = first_relationship_ending(relationships_of(relationships, ""), "/officeDocument");
  if (office && office->resolved_target) return *office->resolved_target;
  return "ppt/presentation.xml";
}

}  // namespace

opc::PackageResult<Presentation> read_presentation(const opc::PartLookup& lookup,
                                                         const RelationshipMap& relationships,
                                                         ParseBudget& budget) {
  Presentation presentation;
  presentation.part_path = presentation_part_path(relationships);
  opc::PackageResult<ParsedTree> parsed = parse_part(lookup, presentation.part_path, budget);
  if (auto* error = std::get_if<opc::PackageError>(&parsed)) return std::move(*error);
  const XmlElement& root = std::get<ParsedTree>(parsed).root();
  const Relationships& own = relationships_of(relationships, presentation.part_path);

  const XmlElement* size = read::child_named(root, "sldSz");
  presentation.width_emu = read_extent_attribute(size, "cx").value_or(kDefaultSlideWidthEmu);
  presentation.height_emu = read_extent_attribute(size, "cy").value_or(kDefaultSlideHeightEmu);
  if (const XmlString* first = read::attribute_named(root, "firstSlideNum"))
    presentation.first_slide_num = parse_decimal_i32(*first).value_or(1);

  if (const XmlElement* list = read::child_named(root, "sldIdLst")) {
    for (const XmlNode& node : list->children) {
      const XmlElement* entry = node.as_element();
      if (!entry || read::local_part(entry->name) != "sldId") continue;
      const XmlString* id = relationship_id_of(*entry);
      std::string relationship_id = id ? id->str() : std::string();
      const Relationship* found = nullptr;
      for (const Relationship& relationship : own) {
        if (relationship.id == relationship_id) {
          found = &relationship;
          break;
        }
      }
      if (!found || !found->resolved_target)
        return opc::PackageError::missing_part("slide relationship " + relationship_id);
      SlideReference reference;
      if (const XmlString* slide_id = read::attribute_named(*entry, "id"))
        reference.id = parse_decimal_u32(*slide_id).value_or(0);
      reference.relationship_id = std::move(relationship_id);
      reference.part_path = *found->resolved_target;
      presentation.slides.push_back(std::move(reference));
    }
  }

  if (const XmlElement* list = read::child_named(root, "sldMasterIdLst")) {
    for (const XmlNode& node : list->children) {
      const XmlElement* entry = node.as_element();
      if (!entry || read::local_part(entry->name) != "sldMasterId") continue;
      if (std::optional<std::string> path = relationship_target_of(own, *entry))
        presentation.master_part_paths.push_back(std::move(*path));
    }
  }
  const XmlElement* default_style = read::child_named(root, "defaultTextStyle");
  presentation.default_text_style = read::read_list_style_levels(default_style);
  if (const XmlElement* paragraph = default_style ? read::child_named(*default_style, "defPPr") : nullptr)
    presentation.default_text_paragraph = read::read_paragraph_properties(paragraph);
  return presentation;
}

}  // namespace vmq::pptx::load
