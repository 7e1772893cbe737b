/*
 * Decides which master and layout parts to read, reads them one by one, and gathers the records
 * into stage results. The paths come from relationships and the entry list alone, with the master
 * paths needed before the layout paths. Each read returns a record of its own, and the budget is
 * the one thing it changes outside that record. The gathering step keeps the order of the reads,
 * so records line up with the path lists.
 */
#include "pptx/load/master_layout_stage.h"

#include "pptx/load/color_map.h"
#include "pptx/load/common_content.h"
#include "pptx/read/text/paragraph_properties_reader.h"
#include "pptx/xml/queries.h"

namespace vmq::pptx::load {

namespace {

// Compares just the end of the type, so whatever namespace stands before it is accepted. The
// suffixes passed in begin with '/', which makes the whole last segment match and not merely its
// tail.
bool type_ends_with(const Relationship& relationship, std::string_view suffix) {
  return std::string_view(relationship.relationship_type).ends_with(suffix);
}

// Without a "txStyles" element the set is returned as constructed, which is not an error.
TextStyleSet read_text_styles(const XmlElement& root) {
  TextStyleSet styles;
  const XmlElement* set = find_child(root, "txStyles");
  if (!set) return styles;
  styles.title = read::read_list_style_levels(find_child(*set, "titleStyle"));
  styles.body = read::read_list_style_levels(find_child(*set, "bodyStyle"));
  styles.other = read::read_list_style_levels(find_child(*set, "otherStyle"));
  return styles;
}

}  // namespace

std::vector<std::string> master_layout_paths(const Relationships& own) {
  std::vector<std::string> paths;
  for (const Relationship& relationship : own) {
    // A relationship without a resolved target names no part to read, and dereferencing its empty
    // optional would be undefined. Layouts come out in relationship order, and one named twice is
    // listed twice.
    if (type_ends_with(relationship, "/slideLayout") && relationship.resolved_target)
      paths.push_back(*relationship.resolved_target);
  }
  return paths;
}

// A single relationship decides: if it has no resolved target the result is empty, and no other
// theme relationship is tried.
std::optional<std::string> master_theme_path(const Relationships& own) {
  const Relationship* theme = first_relationship_ending(own, "/theme");
  return theme ? theme->resolved_target : std::nullopt;
}

std::vector<std::string> master_part_paths_to_read(const std::vector<std::string>& named,
                                                   const opc::PackageEntries& entries) {
  return collect_part_paths(named, entries.parts, "ppt/slideMasters/");
}

std::vector<std::string> layout_part_paths_to_read(const std::vector<std::string>& master_paths,
                                                   const opc::PackageEntries& entries,
                                                   const RelationshipMap& relationships) {
  std::vector<std::string> listed;
  for (const std::string& master : master_paths) {
    std::vector<std::string> own = master_layout_paths(relationships_of(relationships, master));
    // `own` is a temporary list, so its strings are moved out. Appending master by master gives
    // all layouts of the first master, then those of the second.
    listed.insert(listed.end(), std::make_move_iterator(own.begin()), std::make_move_iterator(own.end()));
  }
  return collect_part_paths(listed, entries.parts, "ppt/slideLayouts/");
}

opc::PackageResult<PartRead<SlideMaster>> read_master(const std::string& path, const opc::PackageEntries& entries,
                                                      const RelationshipMap& relationships, ParseBudget& budget) {
  opc::PackageResult<ParsedTree> parsed = parse_part(entries.lookup, path, budget);
  if (auto* error = std::get_if<opc::PackageError>(&parsed)) return std::move(*error);
  // `root` refers into `parsed`, which has to stay alive and unmoved until the last use of `root`.
  const XmlElement& root = std::get<ParsedTree>(parsed).root();
  const Relationships& own = relationships_of(relationships, path);
  PartRead<SlideMaster> read;
  // Asked of the parsed XML, not of the shapes read from it. The loader later combines this flag
  // over slides, masters and layouts.
  read.with_connectors = holds_connector(root);

  // An alias for the record inside `read`, so filling it fills the return value. On an early error
  // return the half-filled record is discarded with it.
  SlideMaster& master = read.record;
  master.part_path = path;
  if (auto error = read_common_content(root, own, path, budget, master)) return std::move(*error);
  master.theme_part_path = master_theme_path(own);
  master.layout_part_paths = master_layout_paths(own);
  master.text_styles = read_text_styles(root);
  // A master without "clrMap" keeps the color map its record was constructed with.
  if (const XmlElement* map = find_child(root, "clrMap")) master.color_map = read_color_map(*map);
  return read;
}

opc::PackageResult<PartRead<SlideLayout>> read_layout(const std::string& path, const opc::PackageEntries& entries,
                                                      const RelationshipMap& relationships, ParseBudget& budget) {
  opc::PackageResult<ParsedTree> parsed = parse_part(entries.lookup, path, budget);
  if (auto* error = std::get_if<opc::PackageError>(&parsed)) return std::move(*error);
  const XmlElement& root = std::get<ParsedTree>(parsed).root();
  const Relationships& own = relationships_of(relationships, path);
  PartRead<SlideLayout> read;
  read.with_connectors = holds_connector(root);

  SlideLayout& layout = read.record;
  layout.part_path = path;
  if (auto error = read_common_content(root, own, path, budget, layout)) return std::move(*error);
  // Must come after read_common_content, which assigns the name from "cSld": with "A" there and a
  // "matchingName" of "B", the layout ends up as "B". In the opposite order "A" would overwrite
  // it.
  if (const XmlString* matching = get_attribute(root, "matchingName")) layout.name = *matching;
  if (const XmlString* type = get_attribute(root, "type")) layout.layout_type = *type;
  // Without such a relationship, or with one that has no resolved target, the layout is left with
  // no master path.
  if (const Relationship* master = first_relationship_ending(own, "/slideMaster"))
    layout.master_part_path = master->resolved_target;
  layout.show_master_shapes = attribute_is_on(root, "showMasterSp");
  layout.color_map_override = read_color_map_override(root);
  return read;
}

namespace {

// Records in part order and whether any of them holds a connector.
template <typename Record>
bool take_records(std::vector<PartRead<Record>>& reads, std::vector<Record>& records) {
  // Starts false and stays true once one read sets it: flags false, true, false give true, and no
  // reads at all give false with no records.
  bool with_connectors = false;
  records.reserve(reads.size());
  for (PartRead<Record>& read : reads) {
    with_connectors = with_connectors || read.with_connectors;
    // Moves each record out, so afterwards the caller's `reads` still has its length and flags but
    // its records must not be used.
    records.push_back(std::move(read.record));
  }
  return with_connectors;
}

}  // namespace

MasterStageResult take_master_reads(std::vector<PartRead<SlideMaster>>& reads) {
  MasterStageResult result;
  result.with_connectors = take_records(reads, result.masters);
  return result;
}

// Consumes `reads` in the same way as take_master_reads.
LayoutStageResult take_layout_reads(std::vector<PartRead<SlideLayout>>& reads) {
  LayoutStageResult result;
  result.with_connectors = take_records(reads, result.layouts);
  return result;
}
}  // namespace vmq::pptx::load
