// Fuzzes saving: a small built-in deck, edited by the input (slide moves,
// deletions and insertions, row writes of the kinds peers can make, pending
// formatting keys, typing, the engine's single edits and comment writes),
// then saved. A failed save must be an error value; a package that saves
// must open again.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <string>
#include <variant>

#include "crdt/crdt.h"
#include "edit/comments/comment_rows.h"
#include "edit/comments/comment_writes.h"
#include "edit/rows/root_access.h"
#include "edit/save/save_deck.h"
#include "edit/schema/deck_schema.h"
#include "edit/session/open_session.h"
#include "edit/stories/story_reader.h"
#include "edit/test/edit_mix.h"
#include "pptx/load/package_loader.h"
#include "pptx/testing/deck_builder.h"

namespace {

using vmq::crdt::Any;
namespace edit = vmq::edit;
namespace pptx = vmq::pptx;

const pptx::PptxPackage& seed_package() {
  static const pptx::PptxPackage* package = [] {
    pptx::testing::DeckBuilder deck;
    deck.slide(1, 256, pptx::testing::text_shape(2, "Title", "one") + pptx::testing::text_shape(3, "Body", "two"));
    deck.slide(2, 257, pptx::testing::picture_shape(2, "Picture", "rIdA"), {{"rIdA", "image", "../media/a.png"}});
    deck.slide(3, 258, pptx::testing::text_shape(2, "Title", "three"), {{"rIdJ", "slide", "slide2.xml"}});
    deck.notes(1, "notes");
    deck.comment(3, "comment");
    deck.part("ppt/media/a.png", "png");
    auto loaded = pptx::load::parse_package(deck.build(), pptx::ParseLimits{});
    if (!std::holds_alternative<pptx::PptxPackage>(loaded)) std::abort();
    return new pptx::PptxPackage(std::get<pptx::PptxPackage>(std::move(loaded)));
  }();
  return *package;
}

class Input {
 public:
  Input(const uint8_t* data, size_t size) : data_(data), size_(size) {}
  bool done() const { return at_ >= size_; }
  uint8_t byte() { return at_ < size_ ? data_[at_++] : 0; }
  std::string text() {
    const size_t length = byte() % 24;
    std::string out;
    while (out.size() < length && !done()) out += static_cast<char>(byte());
    return out;
  }
  Any value() {
    switch (byte() % 7) {
      case 0: return Any::number(static_cast<double>(static_cast<int8_t>(byte())) * 12700);
      case 1: return Any::number(std::numeric_limits<double>::quiet_NaN());
      case 2: return Any::number(2e15);
      case 3: return Any::boolean(byte() % 2 == 0);
      case 4: return Any::string(text());
      case 5: return Any::integer(static_cast<int64_t>(byte()) - 128);
      default: return Any::null();
    }
  }

 private:
  const uint8_t* data_;
  size_t size_;
  size_t at_ = 0;
};

const char* const kShapeKeys[] = {"x", "y", "width", "height", "rotationDeg", "name", "hidden", "flipH", "geometry"};
const char* const kSlideKeys[] = {"notes", "name", "sourcePartPath", "layoutPartPath", "id"};
const char* const kMetaKeys[] = {"baselinesPendingSource", "spacingPendingSource", "commentFlavor"};

// One of the engine's single edits, aimed by the input; refusals are fine.
void single_edit(Input& input, edit::EditSession& session) {
  auto snapshot = edit::snapshot_deck(session);
  if (!snapshot.ok()) return;
  const auto op = static_cast<edit::testing::EditOp>(input.byte() % edit::testing::kEditOps);
  const edit::testing::EditAim aim{input.byte(), input.byte(), input.byte(), input.byte(), input.byte(), input.byte()};
  (void)edit::testing::run_edit_op(session, *snapshot, op, aim);
}

edit::CommentText comment_text(Input& input) {
  edit::CommentText text;
  text.text = input.text();
  text.author = input.text();
  text.initials = input.text();
  if (input.byte() % 2) text.created = input.text();
  return text;
}

// A comment added, answered, resolved or removed, or the flavour chosen.
void comment_write(Input& input, edit::EditSession& session, const std::vector<std::string>& slides) {
  const auto origin = edit::OriginKind::Local;
  auto comments = edit::list_comments(session.doc());
  const uint8_t pick = input.byte();
  std::string comment = "comment:none";
  if (comments.ok() && !comments->empty()) comment = (*comments)[pick % comments->size()].id;
  switch (input.byte() % 5) {
    case 0: {
      const std::string slide = slides.empty() ? "slide:none" : slides[input.byte() % slides.size()];
      const int64_t x = static_cast<int8_t>(input.byte()) * 12700;
      const int64_t y = static_cast<int8_t>(input.byte()) * 12700;
      (void)edit::add_comment(session, origin, slide, comment_text(input), x, y);
      break;
    }
    case 1:
      (void)edit::reply_to_comment(session, origin, comment, comment_text(input));
      break;
    case 2:
      (void)edit::set_comment_status(session, origin, comment, input.byte() % 2 == 0);
      break;
    case 3:
      (void)edit::remove_comment(session, origin, comment);
      break;
    default: {
      static const char* const kFlavours[] = {"legacy", "modern", "threaded"};
      (void)edit::set_comment_flavor(session, origin, kFlavours[input.byte() % 3]);
      break;
    }
  }
}

void apply(Input& input, edit::EditSession& session, uint64_t& counter) {
  vmq::crdt::Doc& doc = session.doc();
  auto order = edit::slide_order(doc);
  if (!order.ok() || !order->valid()) return;
  const std::vector<std::string> ids = edit::array_strings(*order);
  const uint64_t n = ids.size();
  const uint8_t kind = input.byte() % 11;
  // The engine's own writes open their transactions themselves.
  if (kind == 9) return single_edit(input, session);
  if (kind == 10) return comment_write(input, session, ids);
  auto txn = doc.transact();
  switch (kind) {
    case 0:
      if (n > 1) {
        const uint64_t from = input.byte() % n;
        const uint64_t to = input.byte() % n;
        order->remove_range(*txn, from, 1);
        order->insert(*txn, to, {Any::string(ids[from])});
      }
      break;
    case 1:
      if (n > 0) {
        const uint64_t at = input.byte() % n;
        order->remove_range(*txn, at, 1);
        if (input.byte() % 2) doc.get_or_create_map(edit::kSlidesRoot).remove(*txn, ids[at]);
      }
      break;
    case 2: {
      const std::string id = "slide:9:" + std::to_string(counter++);
      auto row = doc.get_or_create_map(edit::kSlidesRoot).set_map(*txn, id);
      row.set(*txn, "id", Any::string(id));
      row.set(*txn, "name", Any::string(input.text()));
      if (input.byte() % 2) row.set(*txn, "layoutPartPath", Any::string("ppt/slideLayouts/slideLayout2.xml"));
      row.set_array(*txn, "shapes");
      order->insert(*txn, input.byte() % (n + 1), {Any::string(id)});
      break;
    }
    case 3: {
      const std::string shape = edit::slide_id(input.byte() % 3, 256 + input.byte() % 3) + ":shape:" +
                                std::to_string(input.byte() % 3);
      auto row = edit::shape_row(doc, shape);
      if (row.ok() && row->valid()) row->set(*txn, kShapeKeys[input.byte() % 9], input.value());
      break;
    }
    case 4:
      doc.get_or_create_map(edit::kMetaRoot).set(*txn, kMetaKeys[input.byte() % 3], input.value());
      break;
    case 5:
      if (n > 0) {
        auto row = edit::get_slide_row(doc, ids[input.byte() % n]);
        if (row.ok() && row->valid()) row->set(*txn, kSlideKeys[input.byte() % 5], input.value());
      }
      break;
    case 6:
      if (n > 0) {
        auto row = edit::get_slide_row(doc, ids[input.byte() % n]);
        if (!row.ok() || !row->valid()) break;
        auto shapes = edit::slide_shape_order(*row);
        if (shapes.ok() && shapes->valid() && shapes->length() > 0) {
          shapes->remove_range(*txn, input.byte() % shapes->length(), 1);
        }
      }
      break;
    case 7: {
      auto story = edit::story_text(doc, "story:slide:0:256:shape:" + std::to_string(input.byte() % 2) + ":0");
      if (story.ok() && story->valid()) story->insert(*txn, input.byte() % (story->length() + 1), input.text());
      break;
    }
    default: {
      auto comments = edit::root_map(doc, edit::kCommentsRoot);
      if (!comments.ok() || !comments->valid()) break;
      for (const auto& [id, value] : comments->entries()) {
        if (input.byte() % 2) {
          comments->remove(*txn, id);
        } else if (value.is_shared() && value.branch->ref == vmq::crdt::TypeRef::Map) {
          vmq::crdt::MapRef(&doc, value.branch).set(*txn, "resolved", input.value());
        }
        break;
      }
      break;
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  auto session = edit::open_session(seed_package(), 7);
  if (!session.ok()) std::abort();
  Input input(data, size);
  uint64_t counter = 0;
  for (int step = 0; step < 32 && !input.done(); ++step) apply(input, **session, counter);
  auto saved = edit::save_deck(**session);
  if (!saved.ok()) return 0;  // refusals are error values
  auto reopened = pptx::load::parse_package(*saved, pptx::ParseLimits{});
  if (!std::holds_alternative<pptx::PptxPackage>(reopened)) std::abort();
  if (!edit::open_session(std::get<pptx::PptxPackage>(std::move(reopened)), 7).ok()) std::abort();
  return 0;
}
