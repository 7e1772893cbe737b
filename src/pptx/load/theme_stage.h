// Themes: the ones the masters name, then every other part under
// "ppt/theme/". Everything a theme leaves out takes the default scheme and
// fonts, so colour and font resolution always find twelve colours and two
// fonts.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "drawingml/model/shape_fill.h"
#include "opc/package/package_entries.h"
#include "opc/package_error.h"
#include "pptx/load/part_access.h"
#include "pptx/model/package/slide_parts.h"
#include "pptx/xml/element.h"
#include "pptx/xml/parse_budget.h"

namespace vmq::pptx::load {

// The theme parts read, in order: those the masters name, then the rest.
std::vector<std::string> theme_part_paths_to_read(const std::vector<std::string>& named,
                                                  const opc::PackageEntries& entries);
// One theme part, charged to `budget`.
opc::PackageResult<ThemePart> read_theme_part(const std::string& path, const opc::PackageEntries& entries,
                                              const RelationshipMap& relationships, ParseBudget& budget);

// One parsed theme part; `relationships` resolve its background pictures.
ThemePart read_theme(const XmlElement& root, std::string part_path, const Relationships& relationships);

// One entry per child element of a style list, empty where the fill reader
// gives nothing, so style references still find later entries by position.
std::vector<std::optional<drawingml::ShapeFill>> read_fill_style_list(const XmlElement* list);

}  // namespace vmq::pptx::load
