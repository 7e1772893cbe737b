/*
 * Fills an empty deck document from a parsed package inside a single transaction. The roots are
 * checked first, then the meta keys, the slides with their shapes and stories, and the comments
 * are written in that order. Writing the slides also builds the map from part path to slide id
 * that the comments need, so these two steps cannot be swapped. The public forms share one routine
 * and differ in whether the package text and the fingerprint are stored at once or as callbacks
 * that keep the package alive until the values are needed.
 */
#include "edit/bootstrap/bootstrap_document.h"

#include <optional>
#include <unordered_map>

#include "edit/bootstrap/comment_entries.h"
#include "edit/bootstrap/package_text.h"
#include "edit/bootstrap/shape_rows.h"
#include "edit/schema/deck_schema.h"
#include "edit/session/fingerprint.h"
#include "pptx/model/package/pptx_package_json.h"
#include "pptx/model/theme/slide_colors.h"

namespace vmq::edit {
namespace {

using crdt::Any;

// The caller hands over an empty document; one whose roots already hold
// other types cannot take the rows (and their handles would be empty).
EditStatus check_roots_typeable(crdt::Doc& doc) {
  // The slide order is the one root that is an array; the others are maps. Asking for each root
  // here also creates it when it is absent, so the writers below can use the handles without
  // checking them again.
  if (!doc.get_or_create_array(kSlideOrderRoot).valid()) return EditError::deck_state("missing slide order");
  for (auto name : {kMetaRoot, kSlidesRoot, kShapesRoot, kStoriesRoot, kCommentsRoot}) {
    if (!doc.get_or_create_map(name).valid()) return EditError::deck_state("missing " + std::string(name));
  }
  return std::nullopt;
}

// The package text is either written already or left to `deferred`; no
// fingerprint is that of the source bytes of `deferred`, left to it as well.
void write_meta(crdt::Doc& doc, crdt::Transaction& txn, const pptx::PptxPackage& package,
                std::optional<std::string_view> fingerprint, std::string package_text,
                std::shared_ptr<const pptx::PptxPackage> deferred) {
  auto meta = doc.get_or_create_map(kMetaRoot);
  meta.set(txn, "schemaVersion", Any::number(kSchemaVersion));
  // Without a fingerprint, `deferred` must be set, because the callback hashes that package's
  // source bytes. bootstrap_document_of_source is the form that takes this branch.
  if (fingerprint) {
    meta.set(txn, "fingerprint", Any::string(std::string(*fingerprint)));
  } else {
    // Every fingerprint is 64 hex digits, so any such text measures as it.
    meta.set_deferred(
        txn, "fingerprint", [held = deferred] { return Any::string(source_fingerprint(held->source_bytes.span())); },
        [] { return Any::string(std::string(kFingerprintDigits, '0')); });
  }
  // Numbers are passed as doubles, which hold whole EMU values exactly up to 2^53, so a width such
  // as 9144000 keeps its value.
  meta.set(txn, "widthEmu", Any::number(static_cast<double>(package.presentation.width_emu)));
  meta.set(txn, "heightEmu", Any::number(static_cast<double>(package.presentation.height_emu)));
  if (deferred) {
    // Both length callbacks take their own copy of the shared pointer, and they are built before
    // the statement below moves `deferred` away. Merging the two statements could leave them with
    // an empty pointer.
    crdt::DeferredLength length{[held = deferred] { return pptx::pptx_package_text_size(*held); },
                                [held = deferred] { return pptx::pptx_package_text_bound(*held); }};
    meta.set_deferred_bytes(
        txn, "packageJson", [held = std::move(deferred)] { return write_package_text(*held); }, std::move(length));
  } else {
    meta.set(txn, "packageJson", Any::bytes(std::move(package_text)));
  }
  // Two values are stored: a flavor other than Modern is written as "legacy".
  bool modern = package.comment_flavor == pptx::CommentFlavor::Modern;
  meta.set(txn, "commentFlavor", Any::string(modern ? "modern" : "legacy"));
}

// Writes the slides; fills `slide_ids` with part path -> slide id (the first
// slide of a part path wins, as the comments are matched in package order).
EditStatus write_slides(crdt::Doc& doc, crdt::Transaction& txn, const pptx::PptxPackage& package,
                        std::unordered_map<std::string, std::string>& slide_ids) {
  auto order = doc.get_or_create_array(kSlideOrderRoot);
  auto slides = doc.get_or_create_map(kSlidesRoot);
  auto shapes = doc.get_or_create_map(kShapesRoot);
  auto stories = doc.get_or_create_map(kStoriesRoot);
  for (size_t i = 0; i < package.slides.size(); ++i) {
    const pptx::Slide& slide = package.slides[i];
    // Seen in place: the theme itself is never copied.
    const drawingml::ThemeColorsView colors = pptx::slide_colors(package, slide.part_path, std::nullopt).view();
    std::string id = bootstrap_slide_id(package, i);
    order.push(txn, {Any::string(id)});
    auto row = slides.set_map(txn, id);
    row.set(txn, "id", Any::string(id));
    row.set(txn, "sourcePartPath", Any::string(slide.part_path));
    // A missing layout or name leaves its key out, while a name that is present but empty is still
    // written. Notes are plain text, so there an empty string is what leaves the key out.
    if (slide.layout_part_path) row.set(txn, "layoutPartPath", Any::string(*slide.layout_part_path));
    if (slide.name) row.set(txn, "name", Any::string(*slide.name));
    if (!slide.notes.empty()) row.set(txn, "notes", Any::string(slide.notes));
    auto shape_order = row.set_array(txn, "shapes");
    for (size_t k = 0; k < slide.shapes.size(); ++k) {
      // The position in the slide is the start of the shape's index path: the third shape gets
      // "2", and if it is a group, its first child gets "2.0".
      auto shape = write_shape_row(shapes, stories, txn, id, std::to_string(k), slide.shapes[k], colors);
      if (!shape) return shape.error();
      shape_order.push(txn, {Any::string(std::move(*shape))});
    }
    // The id is moved only here, after the last shape row has used it. emplace leaves an entry
    // that already exists untouched, which is what lets the first slide of a part path win.
    slide_ids.emplace(slide.part_path, std::move(id));
  }
  return std::nullopt;
}

void write_comments(crdt::Doc& doc, crdt::Transaction& txn, const pptx::PptxPackage& package,
                    const std::unordered_map<std::string, std::string>& slide_ids) {
  auto comments = doc.get_or_create_map(kCommentsRoot);
  for (const CommentEntry& entry : comment_entries(package, slide_ids)) {
    const pptx::Comment& comment = *entry.comment;
    auto row = comments.set_map(txn, entry.id);
    row.set(txn, "id", Any::string(entry.id));
    row.set(txn, "slideId", Any::string(entry.slide_id));
    // A comment without a known author still gets both keys, with empty text, unlike "created" and
    // "parentId", which are left out when there is no value.
    row.set(txn, "author", Any::string(entry.author ? entry.author->name : std::string()));
    row.set(txn, "initials", Any::string(entry.author ? entry.author->initials : std::string()));
    row.set(txn, "text", Any::string(comment.text));
    if (comment.created) row.set(txn, "created", Any::string(*comment.created));
    row.set(txn, "x", Any::number(static_cast<double>(comment.x_emu)));
    row.set(txn, "y", Any::number(static_cast<double>(comment.y_emu)));
    if (entry.parent_id) row.set(txn, "parentId", Any::string(*entry.parent_id));
    // Only the exact status "resolved" counts; a missing status or another text is stored as
    // false.
    row.set(txn, "resolved", Any::boolean(comment.status && *comment.status == "resolved"));
  }
}

}  // namespace

// With two references, position 1 uses the id of the second one, while position 2 lies past the
// end and uses 0. The position goes into the call as well, so slides without a reference still
// pass different arguments.
std::string bootstrap_slide_id(const pptx::PptxPackage& package, size_t position) {
  const auto& references = package.presentation.slides;
  return slide_id(position, position < references.size() ? references[position].id : 0);
}

namespace {

// When `deferred` is set, it must own the same package that `package` refers to, since the rows
// are read from one and the late values from the other.
EditStatus bootstrap(crdt::Doc& doc, const pptx::PptxPackage& package, std::optional<std::string_view> fingerprint,
                     std::shared_ptr<const pptx::PptxPackage> deferred) {
  // The text is written here only when nothing is deferred; otherwise it stays empty and
  // write_meta ignores it.
  std::string text = deferred ? std::string() : write_package_text(package);
  if (auto failed = check_roots_typeable(doc)) return failed;
  std::string busy;
  // When no transaction can be had, `busy` carries the reason into the returned error.
  auto txn = doc.transact(std::string(kBootstrapOrigin), &busy);
  if (!txn) return EditError::with_text(EditErrorKind::CrdtUpdate, busy);
  // `package` is still read after this move. In the deferred forms it stays alive through the
  // callbacks now stored in the document.
  write_meta(doc, *txn, package, fingerprint, std::move(text), std::move(deferred));
  std::unordered_map<std::string, std::string> slide_ids;
  if (auto failed = write_slides(doc, *txn, package, slide_ids)) return failed;
  write_comments(doc, *txn, package, slide_ids);
  txn->commit();
  return std::nullopt;
}

}  // namespace

EditStatus bootstrap_document(crdt::Doc& doc, const pptx::PptxPackage& package, std::string_view fingerprint) {
  return bootstrap(doc, package, fingerprint, nullptr);
}

EditStatus bootstrap_document(crdt::Doc& doc, std::shared_ptr<const pptx::PptxPackage> package,
                              std::string_view fingerprint) {
  // The reference is taken in a statement of its own because the order in which arguments are
  // evaluated is not fixed: `*package` inside the call could run after the pointer was moved out.
  // The pointer must not be null.
  const pptx::PptxPackage& held = *package;
  return bootstrap(doc, held, fingerprint, std::move(package));
}

EditStatus bootstrap_document_of_source(crdt::Doc& doc, std::shared_ptr<const pptx::PptxPackage> package) {
  const pptx::PptxPackage& held = *package;
  return bootstrap(doc, held, std::nullopt, std::move(package));
}

}  // namespace vmq::edit
