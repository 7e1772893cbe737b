/*
 * Checks a deck document and builds its snapshot, stopping at the first error. package_from_meta
 * checks the meta map, decodes the package when the caller lends none, takes the snapshot, then
 * checks the slide size and the stories. The set of checked stories ties the last steps together:
 * snapshot_deck fills it and check_stories skips what it holds, so the document must not change in
 * between. check_story_rows makes the same story test for chosen ids, where a missing id is no
 * error.
 */
#include "edit/bootstrap/package_text.h"
#include "edit/schema/deck_schema.h"
#include "edit/stories/story_reader.h"
#include "edit/snapshot/deck_snapshot.h"
#include "edit/snapshot/snapshot_roots.h"

namespace vmq::edit {
namespace {

bool supported_schema_version(const crdt::MapRef& meta) {
  auto value = meta.get("schemaVersion");
  // A shared type is refused before the plain value is looked at below.
  if (!value || value->is_shared()) return false;
  double version = 0;
  if (value->any.kind() == crdt::Any::Kind::Number) {
    version = value->any.as_number();
  } else if (value->any.kind() == crdt::Any::Kind::Integer) {
    version = static_cast<double>(value->any.as_integer());
  } else {
    return false;
  }
  // Exact comparison suffices, since a version stored as the double 2.1 equals the literal; an
  // integer 2 passes as 2.0, while text such as "2.1" was refused above.
  return version == 2.2 || version == 2.1 || version == 1.0 || version == 2.0;
}

// Every story, in key order. The snapshot read (and so checked) most of
// them already and nothing changed since; those pass again unread.
EditStatus check_stories(crdt::Doc& doc, const CheckedStories& checked) {
  auto stories = existing_root_map(doc, kStoriesRoot);
  if (!stories) return stories.error();
  for (const auto& [id, value] : stories->entries()) {
    if (!value.is_shared() || value.branch->ref != crdt::TypeRef::Text) {
      return EditError::deck_state("story " + id + " is not text");
    }
    // Matched by branch, not by id, so another text stored under the same id would still be
    // checked.
    if (checked.contains(value.branch)) continue;
    if (auto failed = check_story_marks(crdt::TextRef(&doc, value.branch), id)) return failed;
  }
  return std::nullopt;
}

}  // namespace

EditStatus check_deck_meta(const crdt::MapRef& meta) {
  if (!supported_schema_version(meta)) return EditError::deck_state("unsupported deck schema version");
  if (!map_get_string(meta, "fingerprint")) return EditError::deck_state("missing fingerprint");
  // Present is enough; the text itself may not be written yet.
  if (!meta.holds_bytes("packageJson")) return EditError::deck_state("missing package data");
  return std::nullopt;
}

EditStatus check_story_rows(crdt::Doc& doc, const crdt::MapRef& stories, const std::set<std::string, std::less<>>& ids,
                            const CheckedStories& checked) {
  for (const std::string& id : ids) {
    auto value = stories.get(id);
    if (!value) continue;  // removed
    if (!value->is_shared() || value->branch->ref != crdt::TypeRef::Text) {
      return EditError::deck_state("story " + id + " is not text");
    }
    if (checked.contains(value->branch)) continue;
    if (auto failed = check_story_marks(crdt::TextRef(&doc, value->branch), id)) return failed;
  }
  return std::nullopt;
}

EditResult<MetaPackage> package_from_meta(crdt::Doc& doc, const pptx::PptxPackage* package) {
  auto meta = existing_root_map(doc, kMetaRoot);
  if (!meta) return meta.error();
  if (auto failed = check_deck_meta(*meta)) return *failed;
  // Read in place: the text holds the whole package, media included.
  const std::string* data = meta->get_bytes("packageJson");
  MetaPackage out;
  if (package == nullptr) {
    auto decoded = read_package_text(*data);
    if (!decoded) return decoded.error();
    // The result owns the decoded package and the snapshot is read against that copy; when the
    // caller lends a package, out.package stays empty.
    out.package = std::move(decoded.value());
    package = &*out.package;
  }
  CheckedStories checked;
  auto snapshot = snapshot_deck(doc, *package, &checked);
  if (!snapshot) return snapshot.error();
  // Zero fails as well as a negative size: a width of 0 is refused whatever the height.
  if (snapshot->widthEmu <= 0 || snapshot->heightEmu <= 0) {
    return EditError::deck_state("slide dimensions must be positive");
  }
  if (auto failed = check_stories(doc, checked)) return *failed;
  out.snapshot = std::move(*snapshot);
  return out;
}

}  // namespace vmq::edit
