/*
 * Places a deck's comments into its package: one comments part per slide that has comments, plus
 * one authors part, with the relationships and content types that lead to them. Legacy author ids
 * are first settled against the authors part, because the comments written next carry those ids.
 * Slides follow, then the authors, and last the parts of the other comment form if the deck has
 * changed form. Edits go to the overlay and removed set of the shared SaveState, and the first
 * error ends the work, leaving earlier edits in place.
 */
#include "pptx/write/comment_parts.h"

#include <algorithm>
#include <limits>
#include <string>
#include <unordered_map>
#include <utility>
#include <variant>

#include "pptx/write/comment_authors_part.h"
#include "pptx/write/comments_part.h"
#include "pptx/write/package_names.h"
#include "pptx/write/packaging_edits.h"
#include "pptx/write/related_parts.h"
#include "pptx/xml/parser.h"
#include "pptx/xml/queries.h"

namespace vmq::pptx::write {

namespace {

// The names that differ between the two comment forms, gathered so that the placement code can run
// the same steps for both.
struct FlavourParts {
  std::string_view comments_relationship;
  std::string_view comments_template;  // prefix of "{}.xml"
  std::string_view comments_content_type;
  std::string_view authors_relationship;
  std::string_view authors_default;
  std::string_view authors_content_type;
};

// Both tables are static, so the returned reference stays valid for the process and
// CommentPlacement can hold on to it.
const FlavourParts& parts_of(CommentFlavor flavour) {
  static const FlavourParts kLegacy{kLegacyCommentsRelationship, "ppt/comments/comment",  kLegacyCommentsContentType,
                                    kLegacyAuthorsRelationship,  "ppt/commentAuthors.xml", kLegacyAuthorsContentType};
  static const FlavourParts kModern{kModernCommentsRelationship, "ppt/comments/modernComment", kModernCommentsContentType,
                                    kModernAuthorsRelationship,  "ppt/authors.xml",            kModernAuthorsContentType};
  return flavour == CommentFlavor::Legacy ? kLegacy : kModern;
}

CommentFlavor other(CommentFlavor flavour) {
  return flavour == CommentFlavor::Legacy ? CommentFlavor::Modern : CommentFlavor::Legacy;
}

// On an error this moves it out of the result into status, so the result must not be read again;
// on success status is left as it was.
template <typename T>
bool failed(opc::PackageResult<T>& result, PackageStatus& status) {
  if (auto* error = std::get_if<opc::PackageError>(&result)) {
    status = std::move(*error);
    return true;
  }
  return false;
}

// An empty optional means the slide has no comments part of this form, which callers treat as an
// ordinary case and not as an error.
opc::PackageResult<std::optional<std::string>> comments_part_of(SaveState& state, std::string_view slide,
                                                                CommentFlavor flavour) {
  const FlavourParts& parts = parts_of(flavour);
  const ExpectedPart expected{"comments", {parts.comments_content_type}};
  return related_part(state, slide, parts.comments_relationship, expected);
}

// The authors part: the presentation's relationship names it, else the
// flavour's usual name.
opc::PackageResult<std::string> authors_part_of(SaveState& state, CommentFlavor flavour) {
  const FlavourParts& parts = parts_of(flavour);
  const ExpectedPart expected{"comment authors", {parts.authors_content_type}};
  auto related = related_part(state, state.presentation_path(), parts.authors_relationship, expected);
  if (auto* error = std::get_if<opc::PackageError>(&related)) return std::move(*error);
  const auto& path = std::get<std::optional<std::string>>(related);
  return path ? *path : std::string(parts.authors_default);
}

// Relationship targets count as well as the parts themselves, so a name that some relationship
// already points to is not handed to a different slide even if no part is stored there.
PathSet comments_part_names_in_use(const PptxPackage& package, CommentFlavor flavour) {
  PathSet names;
  for (const opc::PackagePart& part : package.source_parts) names.insert(part.path);
  for (const auto& [source, relationships] : package.relationships) {
    for (const Relationship& relationship : relationships) {
      if (relationship.relationship_type == parts_of(flavour).comments_relationship && relationship.resolved_target) {
        names.insert(*relationship.resolved_target);
      }
    }
  }
  return names;
}

// Whether another slide of the deck relates to the same comments part.
bool shared_with_another_slide(const SaveState& state, std::string_view slide, std::string_view part,
                               std::string_view relationship_type) {
  for (const SlideReference& reference : state.package.presentation.slides) {
    if (reference.part_path == slide) continue;
    const std::vector<Relationship>* list = find_package_part(state.package.relationships, reference.part_path);
    if (list == nullptr) continue;
    for (const Relationship& relationship : *list) {
      // An unresolved target is an empty optional and compares unequal to every part name. The
      // relationships searched are those of the source package, so edits made to the overlay
      // during this save do not change the answer.
      if (relationship.relationship_type == relationship_type && relationship.resolved_target == part) return true;
    }
  }
  return false;
}

// A legacy author as the existing part states it; kept apart from CommentAuthor, so that the
// reconciling step can tell what the part holds from what the deck's model claims.
struct PartAuthor {
  std::string id;
  std::string name;
  std::string initials;
  uint32_t last_index = 0;
  uint32_t color_index = 0;
};

uint32_t unsigned_32(const XmlString* text) {
  const auto value = text == nullptr ? std::nullopt : parse_decimal(*text);
  if (!value || *value > std::numeric_limits<uint32_t>::max()) return 0;
  return static_cast<uint32_t>(*value);
}

// A part that does not exist yet gives an empty list, which leaves every author of the set with
// its own id. Missing text attributes become empty and unusable numbers become 0.
opc::PackageResult<std::vector<PartAuthor>> read_part_authors(SaveState& state, const std::string& path) {
  std::vector<PartAuthor> out;
  const std::optional<opc::SharedBytes> bytes = state.overlay.get_part_bytes(path);
  if (!bytes) return out;
  auto parsed = parse_xml_part(bytes->view(), path, state.budget);
  if (auto* error = std::get_if<opc::PackageError>(&parsed)) return std::move(*error);
  for (const XmlNode& node : std::get<XmlElement>(parsed).children) {
    const XmlElement* child = node.as_element();
    if (child == nullptr || local_name(child->name) != "cmAuthor") continue;
    auto text = [&](std::string_view name) {
      const XmlString* value = get_attribute(*child, name);
      return std::string(value == nullptr ? "" : value->view());
    };
    out.push_back({text("id"), text("name"), text("initials"), unsigned_32(get_attribute(*child, "lastIdx")),
                   unsigned_32(get_attribute(*child, "clrIdx"))});
  }
  return out;
}

// Legacy author ids are small numbers the authors part already hands out:
// the deck's model may not know them (a deck whose authors have no comments
// holds no authors), so a new author could take the id of someone else in
// the part. Such an author takes the id of the part's author of the same
// name and initials, numbering its comments after theirs, or else the next
// free id and colour; its comments follow it.
void reconcile_legacy_authors(CommentSaveSet& set, const std::vector<PartAuthor>& in_part) {
  // Held in 64 bits so that counting up with next_id++ cannot wrap to an id in use.
  uint64_t next_id = 0;
  uint32_t next_color = 0;
  auto note = [&](std::string_view id, uint32_t color) {
    // Ids that are not decimal numbers, or that have no 32-bit successor, do not move the counter.
    if (const auto number = parse_decimal(id); number && *number < std::numeric_limits<uint32_t>::max()) {
      next_id = std::max<uint64_t>(next_id, *number + 1);
    }
    if (color < std::numeric_limits<uint32_t>::max()) next_color = std::max(next_color, color + 1);
  };
  for (const PartAuthor& author : in_part) note(author.id, author.color_index);
  // Both lists are counted before any id changes, so a fresh id clashes with neither: with 0 and 4
  // in the part and 0 and 2 in the set, the first one given out is 5.
  for (const CommentAuthor& author : set.authors) note(author.id, author.color_index.value_or(0));

  for (CommentAuthor& author : set.authors) {
    const PartAuthor* same_id = nullptr;
    const PartAuthor* same_person = nullptr;
    for (const PartAuthor& candidate : in_part) {
      if (same_id == nullptr && candidate.id == author.id) same_id = &candidate;
      if (same_person == nullptr && candidate.name == author.name && candidate.initials == author.initials) {
        same_person = &candidate;
      }
    }
    // Both searches ended at the same entry, so id and person agree and the comment numbers can
    // stay as they are.
    if (same_id != nullptr && same_id == same_person) continue;  // the part's own author
    if (same_id == nullptr && same_person == nullptr) continue;  // a new id
    // The comments still carry the old id, and it is the only link from them to this author once
    // author.id is overwritten below.
    const std::string old_id = author.id;
    std::optional<uint32_t> number_from;
    // Say the part has Bob as 0 and Ann as 3 with last index 5, while the set has Ann as 0 with
    // two comments. Ann becomes 3, her comments are numbered 6 and 7, and her last index becomes
    // 7, which patching then writes over the 5.
    if (same_person != nullptr) {
      author.id = same_person->id;
      number_from = same_person->last_index;
    } else {
      // Reached when the id belongs to someone else in the part and the person is not there at
      // all. Comment numbers are kept in this case, because the new id has no earlier comments to
      // follow.
      author.id = std::to_string(next_id++);
      author.color_index = next_color;
      if (next_color < std::numeric_limits<uint32_t>::max()) ++next_color;
    }
    uint32_t last = number_from.value_or(0);
    for (SlideCommentSet& slide : set.slides) {
      for (SaveComment& comment : slide.comments) {
        if (comment.author_id != old_id) continue;
        comment.author_id = author.id;
        // Numbers run on across slides in the order of the set. Once the 32-bit limit is reached,
        // the remaining comments keep the index they had, since another step would wrap to 0.
        if (number_from && last < std::numeric_limits<uint32_t>::max()) comment.idx = ++last;
      }
    }
    if (number_from) author.last_index = last;
  }
}

// Carries out one save and is meant for a single run(): reconciling rewrites ids and indexes in
// set_, and names given out stay reserved in names_in_use_.
class CommentPlacement {
 public:
  // The initializers read set_ and not the moved-from argument. This relies on set_ being declared
  // before parts_ and names_in_use_, since members are initialized in order of declaration.
  CommentPlacement(SaveState& state, CommentSaveSet set)
      : state_(state), set_(std::move(set)), parts_(parts_of(set_.flavour)),
        names_in_use_(comments_part_names_in_use(state.package, set_.flavour)) {}

  PackageStatus run() {
    auto authors_path = authors_part_of(state_, set_.flavour);
    PackageStatus status;
    if (failed(authors_path, status)) return status;
    authors_path_ = std::get<std::string>(authors_path);
    // Only legacy ids are small counters that can collide this way; modern ids are used as given.
    // An empty author list needs no reading, as the authors part is then dropped.
    if (set_.flavour == CommentFlavor::Legacy && !set_.authors.empty()) {
      auto in_part = read_part_authors(state_, authors_path_);
      if (failed(in_part, status)) return status;
      reconcile_legacy_authors(set_, std::get<std::vector<PartAuthor>>(in_part));
    }
    for (const SlideCommentSet& slide : set_.slides) {
      if (auto failure = write_slide(slide)) return failure;
    }
    if (auto failure = write_authors()) return failure;
    // Cleaning up comes last and only when the source package used the other form, so a failure in
    // the writing above returns before any old part is dropped.
    if (state_.package.comment_flavor != set_.flavour) return drop_other_flavour();
    return std::nullopt;
  }

 private:
  PackageStatus write_slide(const SlideCommentSet& slide) {
    std::string path;
    uint32_t slide_id = 0;
    bool inserted = false;
    // A string names a slide of the source deck by its part path, and a number gives the position
    // of a slide added in this save. An unknown path is an error, but a position with no new slide
    // is skipped without one.
    if (const auto* source = std::get_if<std::string>(&slide.slide)) {
      const SlideReference* reference = state_.source_slide(*source);
      if (reference == nullptr) return opc::PackageError::write(*source, "not a slide of this deck");
      path = *source;
      slide_id = reference->id;
    } else {
      const uint64_t position = std::get<uint64_t>(slide.slide);
      const auto found = state_.new_slide_at_position.find(position);
      if (found == state_.new_slide_at_position.end()) return std::nullopt;
      const SlideReference& reference = state_.new_slides[found->second];
      path = reference.part_path;
      slide_id = reference.id;
      inserted = true;
    }
    const std::string relationships = relationships_part_path(path);
    std::optional<std::string> existing;
    bool shared = false;
    // An added slide is not searched for an earlier comments part, so its comments go to a newly
    // named one.
    if (!inserted) {
      auto related = comments_part_of(state_, path, set_.flavour);
      PackageStatus status;
      if (failed(related, status)) return status;
      existing = std::get<std::optional<std::string>>(related);
      // A part another slide shows too is left to it; this slide gets its own.
      if (existing && shared_with_another_slide(state_, path, *existing, parts_.comments_relationship)) {
        existing.reset();
        shared = true;
      }
    }
    // With no comments left, the slide's own part is dropped along with the relationship. When the
    // part is shared, existing was reset above, so only this slide's relationship goes and the
    // part stays for the others.
    if (slide.comments.empty()) {
      if (!existing && !shared) return std::nullopt;
      if (existing) {
        if (auto failure = state_.drop_part(*existing)) return failure;
      }
      return remove_relationships_of_type(state_.overlay, relationships, parts_.comments_relationship, state_.budget);
    }
    const std::string name = existing ? *existing : new_part_name(path);
    // The name may have been marked as removed earlier in the save; the mark has to go, because
    // the part is about to be written again.
    state_.removed.erase(name);
    std::string bytes;
    // Current bytes are patched so that what the part already holds can be kept. A new name, or
    // one whose part has no bytes, is written whole.
    if (const std::optional<opc::SharedBytes> current = state_.overlay.get_part_bytes(name)) {
      auto patched = patch_comments_part(current->view(), name, set_.flavour, slide.comments, slide_id, state_.budget);
      PackageStatus status;
      if (failed(patched, status)) return status;
      bytes = std::move(std::get<std::string>(patched));
    } else {
      bytes = write_comments_part(set_.flavour, slide.comments, slide_id);
    }
    state_.overlay.put_part(name, opc::SharedBytes(std::move(bytes)));
    // The slide's relationship already leads to this name, so only a newly named part needs a
    // content type and a relationship.
    if (existing) return std::nullopt;
    if (auto failure = write_content_types(state_.overlay, name, parts_.comments_content_type, state_.budget)) {
      return failure;
    }
    return write_relationships(state_.overlay, relationships, parts_.comments_relationship, relative_target(path, name),
                               state_.budget);
  }

  // Counts up from the slide's number until a name is free: starting at 3 with comment3.xml taken,
  // a legacy part becomes ppt/comments/comment4.xml. The insert both tests and reserves the name,
  // so two slides in one save cannot get the same one.
  std::string new_part_name(std::string_view slide_path) {
    for (uint64_t n = slide_number_of(slide_path);; ++n) {
      std::string name = std::string(parts_.comments_template) + std::to_string(n) + ".xml";
      if (names_in_use_.insert(name).second) return name;
    }
  }

  PackageStatus write_authors() {
    const std::string presentation_relationships = relationships_part_path(state_.presentation_path());
    if (set_.authors.empty()) {
      // With neither authors nor a part there is nothing to undo, and the presentation's
      // relationships are left untouched.
      if (!state_.overlay.get_part_bytes(authors_path_)) return std::nullopt;
      if (auto failure = state_.drop_part(authors_path_)) return failure;
      return remove_relationships_of_type(state_.overlay, presentation_relationships, parts_.authors_relationship,
                                          state_.budget);
    }
    state_.removed.erase(authors_path_);
    const std::optional<opc::SharedBytes> current = state_.overlay.get_part_bytes(authors_path_);
    if (current) {
      // Patching keeps authors the set does not mention, so the part may go on listing people
      // without comments in this deck. The relationship and content type are also left as they
      // are.
      auto patched = patch_comment_authors(current->view(), authors_path_, set_.authors, set_.flavour, state_.budget);
      PackageStatus status;
      if (failed(patched, status)) return status;
      state_.overlay.put_part(authors_path_, opc::SharedBytes(std::move(std::get<std::string>(patched))));
      return std::nullopt;
    }
    state_.overlay.put_part(authors_path_, opc::SharedBytes(write_comment_authors(set_.authors, set_.flavour)));
    if (auto failure = write_content_types(state_.overlay, authors_path_, parts_.authors_content_type, state_.budget)) {
      return failure;
    }
    return write_relationships(state_.overlay, presentation_relationships, parts_.authors_relationship,
                               relative_target(state_.presentation_path(), authors_path_), state_.budget);
  }

  // The parts of the comment form the deck no longer uses, with the
  // relationships and content types naming them.
  PackageStatus drop_other_flavour() {
    const CommentFlavor dropped = other(set_.flavour);
    const FlavourParts& parts = parts_of(dropped);
    // Only source slides are visited, as slides added in this save get comments in the new form
    // alone.
    for (const SlideReference& slide : state_.package.presentation.slides) {
      auto related = comments_part_of(state_, slide.part_path, dropped);
      PackageStatus status;
      if (failed(related, status)) return status;
      const auto& part = std::get<std::optional<std::string>>(related);
      if (!part) continue;
      if (auto failure = state_.drop_part(*part)) return failure;
      if (auto failure = remove_relationships_of_type(state_.overlay, relationships_part_path(slide.part_path),
                                                      parts.comments_relationship, state_.budget)) {
        return failure;
      }
    }
    auto authors = authors_part_of(state_, dropped);
    PackageStatus status;
    if (failed(authors, status)) return status;
    const std::string& path = std::get<std::string>(authors);
    // authors_part_of falls back to the usual name when no relationship exists, so the path may
    // name a part the source never had; in that case there is nothing to drop.
    if (!state_.overlay.is_source_part(path)) return std::nullopt;
    if (auto failure = state_.drop_part(path)) return failure;
    return remove_relationships_of_type(state_.overlay, relationships_part_path(state_.presentation_path()),
                                        parts.authors_relationship, state_.budget);
  }

  SaveState& state_;
  CommentSaveSet set_;
  const FlavourParts& parts_;
  PathSet names_in_use_;
  std::string authors_path_;
};

}  // namespace

// The set is copied into the placement object, so the ids and indexes changed while reconciling do
// not reach the caller's set.
PackageStatus write_comment_parts(SaveState& state, const CommentSaveSet& comments) {
  return CommentPlacement(state, comments).run();
}

}  // namespace vmq::pptx::write
