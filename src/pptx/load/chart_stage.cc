/*
 * Turns the chart references held in already loaded shapes into chart records coloured by the
 * theme in force where each chart is shown. References are gathered from slides, layouts and
 * masters, resolved through the relationships of the part they stand in, and paired with a theme
 * found by walking from layout to master. Duplicate pairs are dropped, then each remaining pair is
 * read from a parsed tree that is shared between the themes of one chart. The package's shapes,
 * relationships and themes must therefore be filled in before this runs.
 */
#include "pptx/load/chart_stage.h"

#include <algorithm>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>

#include "pptx/model/theme/default_theme.h"
#include "pptx/model/theme/theme_views.h"
#include "pptx/read/chart/chart_node.h"
#include "pptx/read/chart/chart_space_reader.h"
#include "pptx/xml/parsed_tree.h"

namespace vmq::pptx::load {
namespace {

// Both pointers lead into the package's own strings, so they hold only while the package stays
// alive and its slides, layouts and masters are not changed.
struct ChartReferenceAt {
  const std::string* source_part = nullptr;
  const std::string* relationship_id = nullptr;
};

struct LoadEntry {
  std::string chart_part;
  const ThemePart* theme_part = nullptr;  // none: the default theme
};

// Walks depth first, so references come out in shape order. A frame inside a group keeps the
// source of the outer part, because relationship ids are looked up per part and not per group.
void collect_chart_references(const std::vector<ShapeNode>& shapes, const std::string& source,
                              std::vector<ChartReferenceAt>& out) {
  for (const ShapeNode& node : shapes) {
    if (const auto* group = std::get_if<GroupShape>(&node)) {
      collect_chart_references(group->children, source, out);  // bounded by the group nesting limit
    } else if (const auto* frame = std::get_if<GraphicFrame>(&node)) {
      if (const auto* chart = std::get_if<ChartReference>(&frame->data)) out.push_back({&source, &chart->relationship_id});
    }
  }
}

// Only the tail is compared, so the transitional and strict namespaces both match, while a type
// ending in "/chartUserShapes" does not. The size test comes first because the subtraction would
// wrap for a type shorter than the suffix.
bool ends_with_chart(std::string_view type) {
  constexpr std::string_view kSuffix = "/chart";
  return type.size() >= kSuffix.size() && type.substr(type.size() - kSuffix.size()) == kSuffix;
}

// Relationship ids are unique only within one source part, so the search starts from that part's
// list. The first entry with the id decides: if it has another type or no resolved target, the
// result is none and later entries are not tried.
std::optional<std::string> resolve_chart_part(const PptxPackage& package, const ChartReferenceAt& reference) {
  auto found = package.relationships.find(*reference.source_part);
  if (found == package.relationships.end()) return std::nullopt;
  for (const Relationship& relationship : found->second) {
    if (relationship.id != *reference.relationship_id) continue;
    if (!ends_with_chart(relationship.relationship_type) || !relationship.resolved_target) return std::nullopt;
    return relationship.resolved_target;
  }
  return std::nullopt;
}

const ThemePart* first_theme(const PptxPackage& package) {
  return package.themes.empty() ? nullptr : &package.themes.front();
}

// A master that names no theme, or one that is not in the package, takes the first theme; null
// comes back only when the package has no themes.
const ThemePart* theme_of_master(const PptxPackage& package, const SlideMaster& master) {
  if (master.theme_part_path) {
    for (const ThemePart& theme : package.themes) {
      if (theme.part_path == *master.theme_part_path) return &theme;
    }
  }
  return first_theme(package);
}

const ThemePart* theme_part_for_layout(const PptxPackage& package, const std::optional<std::string>& layout_path) {
  const SlideLayout* layout = nullptr;
  if (layout_path) {
    for (const SlideLayout& candidate : package.layouts) {
      if (candidate.part_path == *layout_path) {
        layout = &candidate;
        break;
      }
    }
  }
  // A missing or unknown layout path falls back to the first layout.
  if (!layout && !package.layouts.empty()) layout = &package.layouts.front();
  if (package.masters.empty()) return first_theme(package);
  const SlideMaster* master = nullptr;
  // A master path named by the layout takes precedence. The masters' own layout lists are searched
  // only when the layout names none; a named master that is not found goes straight to the first
  // master below.
  if (layout && layout->master_part_path) {
    for (const SlideMaster& candidate : package.masters) {
      if (candidate.part_path == *layout->master_part_path) {
        master = &candidate;
        break;
      }
    }
  } else if (layout) {
    for (const SlideMaster& candidate : package.masters) {
      const auto& listed = candidate.layout_part_paths;
      if (std::find(listed.begin(), listed.end(), layout->part_path) != listed.end()) {
        master = &candidate;
        break;
      }
    }
  }
  if (!master) master = &package.masters.front();
  return theme_of_master(package, *master);
}

// Slides are tried first, then layouts, then masters. A layout goes through the same lookup as a
// slide that uses it, so both end at the same theme.
const ThemePart* theme_for_source(const PptxPackage& package, const std::string& source) {
  for (const Slide& slide : package.slides) {
    if (slide.part_path == source) return theme_part_for_layout(package, slide.layout_part_path);
  }
  for (const SlideLayout& layout : package.layouts) {
    if (layout.part_path == source) return theme_part_for_layout(package, layout.part_path);
  }
  for (const SlideMaster& master : package.masters) {
    if (master.part_path == source) return theme_of_master(package, master);
  }
  return first_theme(package);
}

}  // namespace

std::vector<ChartPart> load_chart_parts(const opc::PartLookup& parts, const PptxPackage& package,
                                        const ParseLimits& limits) {
  std::vector<ChartReferenceAt> references;
  for (const Slide& slide : package.slides) collect_chart_references(slide.shapes, slide.part_path, references);
  for (const SlideLayout& layout : package.layouts) collect_chart_references(layout.shapes, layout.part_path, references);
  for (const SlideMaster& master : package.masters) collect_chart_references(master.shapes, master.part_path, references);

  // Entries in reference order; a chart shown twice under one theme is one entry.
  std::vector<LoadEntry> entries;
  // The key is chart path plus theme path. A chart shown on two slides under theme1 and on one
  // under theme2 gives two entries, and its use count is 2.
  std::set<std::pair<std::string, std::optional<std::string>>> taken;
  std::map<std::string, size_t> uses;
  for (const ChartReferenceAt& reference : references) {
    std::optional<std::string> chart_part = resolve_chart_part(package, reference);
    if (!chart_part) continue;
    const ThemePart* theme = theme_for_source(package, *reference.source_part);
    std::optional<std::string> theme_path;
    if (theme) theme_path = theme->part_path;
    if (!taken.insert({*chart_part, theme_path}).second) continue;
    ++uses[*chart_part];
    // The path is moved away here, so the key and the use count above have to be made first.
    entries.push_back({std::move(*chart_part), theme});
  }
  if (entries.empty()) return {};

  const Theme fallback_theme = default_theme();
  uint64_t events_left = limits.max_xml_events;
  std::map<std::string, std::optional<ParsedTree>> trees;
  std::vector<ChartPart> charts;
  for (const LoadEntry& entry : entries) {
    auto tree = trees.find(entry.chart_part);
    if (tree == trees.end()) {
      std::optional<ParsedTree> parsed;
      if (const opc::PackagePart* part = parts.find(entry.chart_part)) {
        ParseLimits own = limits;
        own.max_xml_events = events_left;
        ParseBudget budget(own);
        auto result = parse_shared_xml_tree(part->bytes, entry.chart_part, budget);
        // The debit is capped at what is left because the counter is unsigned and would wrap. With
        // 200000 left, a parse of 150000 events leaves 50000 for the charts after it.
        events_left -= std::min(events_left, budget.xml_events);
        if (auto* ok = std::get_if<ParsedTree>(&result)) parsed.emplace(std::move(*ok));
      }
      // A missing part or failed parse is stored as an empty value, so a second theme for the same
      // chart neither parses it again nor spends more events.
      tree = trees.emplace(entry.chart_part, std::move(parsed)).first;
    }
    if (tree->second) {
      const Theme& theme = entry.theme_part ? entry.theme_part->theme : fallback_theme;
      const drawingml::ThemeColorsView colors = theme_colors_view(theme);
      // The node tree is built anew for each entry; only the parsed XML is shared between themes.
      const chart::ChartNode root = chart::build_chart_tree(tree->second->root());
      if (auto space = chart::read_chart_space(root, colors)) {
        ChartPart part;
        part.part_path = entry.chart_part;
        if (entry.theme_part) part.theme_part_path = entry.theme_part->part_path;
        part.chart = std::move(*space);
        charts.push_back(std::move(part));
      }
    }
    // The tree goes once its last entry has been read.
    if (--uses[entry.chart_part] == 0) trees.erase(tree);
  }
  return charts;
}

}  // namespace vmq::pptx::load
