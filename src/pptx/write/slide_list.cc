/*
 * Turns the slide entries of a save plan into a settled order and then makes the package's lists
 * agree with it. The steps share SaveState: the counters must be started before the order is
 * settled, and the removed slides must be found before their parts are collected. Writing the list
 * comes last, as it reads the order, the new slides, the removed slides and the orphaned parts
 * that the earlier steps leave there. Slides are matched by part path throughout, while
 * relationship ids and slide ids tie the rewritten lists together.
 */
#include "pptx/write/slide_list.h"

#include <algorithm>
#include <unordered_map>
#include <variant>

#include "pptx/write/package_names.h"
#include "pptx/write/packaging_edits.h"
#include "pptx/write/part_names.h"
#include "pptx/write/slide_parts.h"
#include "pptx/write/tree_edits.h"
#include "pptx/xml/queries.h"

namespace vmq::pptx::write {

namespace {

constexpr std::string_view kSlidePrefix = "ppt/slides/slide";
constexpr uint32_t kLastSlideId = 2147483647;

std::string slide_part_name(uint64_t number) { return std::string(kSlidePrefix) + std::to_string(number) + ".xml"; }
std::string slide_relationships_name(uint64_t number) {
  return "ppt/slides/_rels/slide" + std::to_string(number) + ".xml.rels";
}

// Null means the entry is an insertion; settle_slide_order relies on that when it reads the
// InsertSlide without a check.
const std::string* kept_path(const SlidePlan& plan) {
  if (const auto* keep = std::get_if<KeepSlide>(&plan)) return &keep->source_part_path;
  if (const auto* update = std::get_if<UpdateSlide>(&plan)) return &update->source_part_path;
  return nullptr;
}

// The next slide id, after the largest source id (removed slides included,
// so their ids are never given again) or the last one given.
opc::PackageResult<uint32_t> take_slide_id(SaveState& state) {
  uint32_t previous = 0;
  if (state.last_slide_id) {
    previous = *state.last_slide_id;
  } else {
    for (const SlideReference& reference : state.package.presentation.slides) previous = std::max(previous, reference.id);
    // Slide ids start at 256 in the format, so a deck without slides gives 256 first. With source
    // ids 256 and 300 the first new id is 301 and the next 302.
    previous = std::max<uint32_t>(previous, 255);
  }
  if (previous >= kLastSlideId) {
    return opc::PackageError::write(state.presentation_path(), "the slide id space is exhausted");
  }
  state.last_slide_id = previous + 1;
  return previous + 1;
}

// The current slide number, moved past any number whose slide part or
// relationships part the source already holds.
uint64_t take_slide_number(SaveState& state) {
  while (state.overlay.is_source_part(slide_part_name(state.next_slide_number)) ||
         state.overlay.is_source_part(slide_relationships_name(state.next_slide_number))) {
    ++state.next_slide_number;
  }
  return state.next_slide_number++;
}

// The value a "sldId" element is filed under: its relationship attribute,
// else the first attribute whose name ends in ":id".
const XmlString* slide_id_key(const XmlElement& entry, std::string_view relationship_attribute) {
  if (const XmlString* value = get_attribute(entry, relationship_attribute)) return value;
  for (const XmlAttribute& attribute : entry.attributes) {
    if (std::string_view(attribute.name).ends_with(":id")) return &attribute.value;
  }
  return nullptr;
}

// Rebuilds the slide id list in the settled order and clears removed slides out of the other
// places in this part that name them. Source entries are moved over whole, so whatever else they
// carry survives; only slides without a source entry get a newly built one.
PackageStatus rewrite_presentation(SaveState& state) {
  const std::string& path = state.presentation_path();
  if (!state.overlay.is_source_part(path)) return opc::PackageError::missing_part(path);
  auto tree = state.overlay.tree(path, state.budget);
  if (auto* error = std::get_if<opc::PackageError>(&tree)) return *error;
  XmlElement& root = *std::get<XmlElement*>(tree);

  const std::string p = namespace_prefix_for(root, kPresentationMlNamespace, "p");
  const std::string r = namespace_prefix_for(root, kRelationshipsNamespace, "r");
  const std::string list_name = qualified(p, "sldIdLst");
  const std::string entry_name = qualified(p, "sldId");
  const std::string relationship_attribute = qualified(r, "id");

  if (find_child(root, "sldIdLst") == nullptr) {
    size_t at = 0;
    for (size_t i = 0; i < root.children.size(); ++i) {
      const XmlElement* child = root.children[i].as_element();
      if (child != nullptr && local_name(child->name) == "sldMasterIdLst") {
        at = i + 1;
        break;
      }
    }
    root.children.insert(root.children.begin() + at, XmlNode(XmlElement(XmlString(list_name))));
  }
  XmlElement* list = find_child_mut(root, "sldIdLst");
  if (list == nullptr) return opc::PackageError::write(path, "missing slide id list");

  XmlNodes old_entries;
  old_entries.take(list->children);
  // Pointers into old_entries, which must therefore stay alive and unchanged in length until the
  // new list is built. If two entries share a key, the later one is used.
  std::unordered_map<std::string, XmlElement*> filed;
  for (XmlNode& node : old_entries) {
    XmlElement* entry = node.as_element();
    if (entry == nullptr || local_name(entry->name) != "sldId") continue;
    if (const XmlString* key = slide_id_key(*entry, relationship_attribute)) filed[key->str()] = entry;
  }
  list->children.reserve(state.slide_order.size());
  for (const SlideReference& reference : state.slide_order) {
    // New slides take part names no source slide has.
    if (state.source_slide(reference.part_path) != nullptr) {
      if (const auto found = filed.find(reference.relationship_id); found != filed.end() && found->second) {
        list->children.emplace_back(std::move(*found->second));
        // Cleared because the element has been moved out. A second reference with the same
        // relationship id then gets a newly built entry, not an emptied one.
        found->second = nullptr;
        continue;
      }
    }
    list->children.emplace_back(with_attribute_owned(
        with_attribute_owned(XmlElement(XmlString(entry_name)), "id", std::to_string(reference.id)),
        relationship_attribute, reference.relationship_id));
  }

  if (!state.removed_slides.empty()) {
    PathSet removed_ids;
    PathSet removed_relationships;
    for (const SlideReference& reference : state.removed_slides) {
      removed_ids.insert(std::to_string(reference.id));
      removed_relationships.insert(reference.relationship_id);
    }
    // Section lists in the extension list name slides by slide id, so the match here is on "id".
    const auto removed_id_entry = [&](const XmlElement& element) {
      if (local_name(element.name) != "sldId") return false;
      const XmlString* id = get_attribute(element, "id");
      return id != nullptr && removed_ids.contains(id->str());
    };
    // Custom shows name slides by relationship id instead. Any prefix is accepted before ":id".
    const auto removed_show_slide = [&](const XmlElement& element) {
      if (local_name(element.name) != "sld") return false;
      for (const XmlAttribute& attribute : element.attributes) {
        if (std::string_view(attribute.name).ends_with(":id") && removed_relationships.contains(attribute.value.str()))
          return true;
      }
      return false;
    };
    // The main slide id list needs no pass here, since it was just rebuilt without the removed
    // slides.
    for (XmlNode& node : root.children) {
      XmlElement* child = node.as_element();
      if (child == nullptr) continue;
      const std::string_view local = local_name(child->name);
      if (local == "extLst") remove_descendants_where(*child, removed_id_entry);
      if (local == "custShowLst") remove_descendants_where(*child, removed_show_slide);
    }
  }
  state.overlay.mark_stored(path);
  return std::nullopt;
}

// Takes out the relationships of removed slides and adds one for each new slide under the id
// already written to the slide id list. Both parts read the id from the same SlideReference, which
// keeps them in step.
PackageStatus rewrite_presentation_relationships(SaveState& state) {
  const std::string& presentation = state.presentation_path();
  const std::string path = relationships_part_path(presentation);
  if (!state.overlay.is_source_part(path)) return opc::PackageError::missing_part(path);
  auto tree = state.overlay.tree(path, state.budget);
  if (auto* error = std::get_if<opc::PackageError>(&tree)) return *error;
  XmlElement& root = *std::get<XmlElement*>(tree);
  PathSet removed_ids;
  for (const SlideReference& reference : state.removed_slides) removed_ids.insert(reference.relationship_id);
  remove_relationships_by_id(root.children, removed_ids);
  for (const SlideReference& slide : state.new_slides) {
    append_relationship(root, slide.relationship_id, kSlideRelationship, relative_target(presentation, slide.part_path));
  }
  state.overlay.mark_stored(path);
  return std::nullopt;
}

// Drops the overrides of removed slides and of the parts orphaned with them, then adds one for
// each new slide. Orphans must have been collected by now, or their overrides would go on naming
// parts that the save removes.
PackageStatus rewrite_content_types(SaveState& state) {
  auto tree = state.overlay.tree(kContentTypesPart, state.budget);
  if (auto* error = std::get_if<opc::PackageError>(&tree)) return *error;
  XmlElement* root = std::get<XmlElement*>(tree);
  if (root == nullptr) return missing_content_types_error();
  PathSet names;
  for (const SlideReference& reference : state.removed_slides) names.insert(content_type_part_name(reference.part_path));
  for (const std::string& orphan : state.orphans) names.insert(content_type_part_name(orphan));
  remove_overrides_by_part_name(root->children, names);
  const std::string_view root_name = root->name;
  // New entries reuse the root's prefix: "ct:Types" leads to "ct:Override" and a plain "Types" to
  // "Override". With another prefix they would fall outside the content types namespace.
  const size_t colon = root_name.rfind(':');
  const std::string entry_name =
      (colon == std::string_view::npos ? std::string() : std::string(root_name.substr(0, colon + 1))) + "Override";
  for (const SlideReference& slide : state.new_slides) {
    root->children.emplace_back(with_attribute(
        with_attribute_owned(XmlElement(XmlString(entry_name)), "PartName", content_type_part_name(slide.part_path)),
        "ContentType", kSlideContentType));
  }
  state.overlay.mark_stored(kContentTypesPart);
  return std::nullopt;
}

}  // namespace

// A plan has no entry for deletion; a slide is removed by being left out. Results are appended, so
// this is to run once per state.
void find_removed_slides(SaveState& state, const SavePlan& plan) {
  PathSet kept;
  for (const SlidePlan& slide : plan.slides) {
    if (const std::string* path = kept_path(slide)) kept.insert(*path);
  }
  for (const SlideReference& reference : state.package.presentation.slides) {
    if (!kept.contains(reference.part_path)) state.removed_slides.push_back(reference);
  }
}

// Gaps are not filled: with slide1.xml and slide7.xml the next number is 8, even though 2 is free.
// Names without a decimal number between prefix and extension do not count.
void start_slide_counters(SaveState& state) {
  uint64_t largest = 0;
  for (const opc::PackagePart& part : state.package.source_parts) {
    std::string_view name = part.path;
    if (!name.starts_with(kSlidePrefix) || !name.ends_with(".xml")) continue;
    name.remove_prefix(kSlidePrefix.size());
    name.remove_suffix(4);
    if (const auto number = parse_decimal(name)) largest = std::max(largest, *number);
  }
  state.next_slide_number = largest + 1;  // a number at the top of the range wraps to 0 and is skipped on use

  uint64_t relationship = 0;
  // Ids that give no number are passed over, and without any relationships the count starts at 1.
  // A largest number of 12 makes the first new id "rId13", clear of the numbered ids already in
  // use.
  if (const auto* list = find_package_part(state.package.relationships, state.presentation_path())) {
    for (const Relationship& entry : *list) {
      if (const auto number = relationship_number(entry.id)) relationship = std::max(relationship, *number);
    }
  }
  state.next_relationship_number = relationship + 1;
}

// Kept and updated slides bring their source reference along with its ids, so links to them stay
// valid. For an insertion the part is written before the slide is recorded, and the first failure
// ends the pass.
PackageStatus settle_slide_order(SaveState& state, const SavePlan& plan) {
  state.slide_order.reserve(plan.slides.size());
  for (uint64_t position = 0; position < plan.slides.size(); ++position) {
    const SlidePlan& slide = plan.slides[position];
    if (const std::string* path = kept_path(slide)) {
      const SlideReference* reference = state.source_slide(*path);
      if (reference == nullptr) return opc::PackageError::write(*path, "not a slide of this deck");
      state.slide_order.push_back(*reference);
      continue;
    }
    const auto& insert = std::get<InsertSlide>(slide);
    SlideReference reference;
    reference.part_path = slide_part_name(take_slide_number(state));
    reference.relationship_id = "rId" + std::to_string(state.next_relationship_number++);
    auto id = take_slide_id(state);
    if (auto* error = std::get_if<opc::PackageError>(&id)) return *error;
    reference.id = std::get<uint32_t>(id);
    if (auto failed = write_new_slide(state, insert, reference.part_path)) return failed;
    // Maps the plan position to the index the slide is about to get in new_slides, so it must be
    // set before the push. If positions 1 and 3 are insertions, they map to 0 and 1.
    state.new_slide_at_position[position] = state.new_slides.size();
    state.new_slides.push_back(reference);
    state.slide_order.push_back(std::move(reference));
  }
  return std::nullopt;
}

void remove_slide_parts(SaveState& state) {
  if (state.removed_slides.empty()) return;
  PathSet removed_paths;
  for (const SlideReference& reference : state.removed_slides) {
    removed_paths.insert(reference.part_path);
    state.removed.insert(reference.part_path);
    state.removed.insert(relationships_part_path(reference.part_path));
  }
  // Orphans are the difference between two walks, one over all relationships and one that leaves
  // out the removed slides. An image used by a removed and a kept slide is in both walks and
  // stays; a chart reached only from the removed slide is in the first alone and goes. A part that
  // neither walk reaches is left as it is.
  const PathSet all = reachable_parts(state.package.relationships, {});
  const PathSet kept = reachable_parts(state.package.relationships, removed_paths);
  for (const std::string& path : all) {
    if (kept.contains(path) || removed_paths.contains(path)) continue;
    // Relationship targets are input: a slide may name the parts every
    // package needs, and those stay.
    if (path == state.presentation_path() || path == kContentTypesPart || is_relationships_part(path)) continue;
    // Kept apart from the removed set because rewrite_content_types needs the orphans alone,
    // without their relationships parts.
    state.orphans.insert(path);
    state.removed.insert(path);
    state.removed.insert(relationships_part_path(path));
  }
}

// Updated slides keep their part path, so a save that only changes slide contents leaves the list
// untouched. A pure reorder shows in the comparison by position: slides 1, 2, 3 against 1, 3, 2
// differ at index 1.
bool slide_list_changed(const SaveState& state) {
  if (!state.new_slides.empty()) return true;
  const std::vector<SlideReference>& source = state.package.presentation.slides;
  if (source.size() != state.slide_order.size()) return true;
  for (size_t i = 0; i < source.size(); ++i) {
    if (source[i].part_path != state.slide_order[i].part_path) return true;
  }
  return false;
}

// Needs the order settled and the removed parts collected. The three parts must agree with each
// other, and a failure in a later one leaves the earlier ones already rewritten in the overlay, so
// the save cannot go on after an error.
PackageStatus write_slide_list(SaveState& state) {
  if (auto failed = rewrite_presentation(state)) return failed;
  if (auto failed = rewrite_presentation_relationships(state)) return failed;
  return rewrite_content_types(state);
}

}  // namespace vmq::pptx::write
