/*
 * One private helper does the reading for slides, layouts and masters, and the three overloads
 * just pick which fields of their record it fills. The content reader builds its whole result
 * first, and the fields are moved across afterwards. A failed read therefore leaves the caller's
 * record unchanged.
 */
#include "pptx/load/common_content.h"

#include "pptx/read/slide/common_slide_data.h"

namespace vmq::pptx::load {

namespace {

// Takes the three target fields by reference instead of a record, because the record types differ
// while these fields have the same types in each.
PackageStatus read_into(const XmlElement& root, const Relationships& relationships, std::string_view part_path,
                        ParseBudget& budget, std::optional<std::string>& name, SlideBackground& background,
                        std::vector<ShapeNode>& shapes) {
  auto read = read::read_common_slide_data(root, read::PartContext{relationships, part_path, budget});
  if (auto* error = std::get_if<opc::PackageError>(&read)) return std::move(*error);
  read::CommonSlideData& data = std::get<read::CommonSlideData>(read);
  name = std::move(data.name);
  // All three forms are assigned whatever the part holds, so a reused record keeps no background
  // from before.
  background.fill = std::move(data.background);
  background.picture = std::move(data.background_picture);
  background.reference = std::move(data.background_reference);
  shapes = std::move(data.shapes);
  return std::nullopt;
}

}  // namespace

PackageStatus read_common_content(const XmlElement& root, const Relationships& relationships,
                                  std::string_view part_path, ParseBudget& budget, Slide& slide) {
  return read_into(root, relationships, part_path, budget, slide.name, slide.background, slide.shapes);
}

// Sets the layout's name from the shared content; read_layout may replace it afterwards, so it has
// to call this first.
PackageStatus read_common_content(const XmlElement& root, const Relationships& relationships,
                                  std::string_view part_path, ParseBudget& budget, SlideLayout& layout) {
  return read_into(root, relationships, part_path, budget, layout.name, layout.background, layout.shapes);
}

PackageStatus read_common_content(const XmlElement& root, const Relationships& relationships,
                                  std::string_view part_path, ParseBudget& budget, SlideMaster& master) {
  return read_into(root, relationships, part_path, budget, master.name, master.background, master.shapes);
}

}  // namespace vmq::pptx::load
