/*
 * Compares two snapshots of a deck and records what the package writer has to do. Slides are
 * planned first, because comments and notes refer to them by names taken from the finished slide
 * plans. Those names, the plans and the current slides run in parallel, so one position addresses
 * the same slide in each list. Comments are converted together with a shared author list that
 * grows as new authors appear, and notes are listed for slides whose text differs from the
 * baseline.
 */
#include "edit/save/save_plan.h"

#include <algorithm>
#include <limits>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

#include "edit/comments/comment_guid.h"
#include "edit/schema/deck_schema.h"
#include "edit/save/shape_patches.h"
#include "pptx/write/part_names.h"

namespace vmq::edit {

namespace w = pptx::write;

bool shape_record_eq(const ShapeRecord& a, const ShapeRecord& b) { return a == b; }
bool slide_record_eq(const SlideRecord& a, const SlideRecord& b) { return a == b; }
bool comment_row_eq(const CommentRow& a, const CommentRow& b) { return a == b; }

namespace {

EditError write_error(std::string message) { return EditError::with_text(EditErrorKind::Write, std::move(message)); }

// How the plan names a current slide: its source part while it keeps one,
// the position of its insert entry otherwise.
std::vector<w::PlanSlide> plan_slide_names(const std::vector<w::SlidePlan>& slides) {
  // The result must keep one name per plan, in order: plan_comments and plan_notes index it by the
  // position of the current slide.
  std::vector<w::PlanSlide> names;
  names.reserve(slides.size());
  for (uint64_t position = 0; position < slides.size(); ++position) {
    if (const auto* keep = std::get_if<w::KeepSlide>(&slides[position])) {
      names.emplace_back(keep->source_part_path);
    } else if (const auto* update = std::get_if<w::UpdateSlide>(&slides[position])) {
      names.emplace_back(update->source_part_path);
    } else {
      // An inserted slide has no source part yet; if it is third in the deck, its name is the
      // number 2.
      names.emplace_back(position);
    }
  }
  return names;
}

// Gives one plan per current slide, in deck order. A baseline slide missing from the current deck
// gets no plan.
EditResult<std::vector<w::SlidePlan>> plan_slides(const DeckSnapshot& current, const DeckSnapshot& baseline,
                                                 const pptx::PptxPackage& source) {
  std::unordered_map<std::string_view, const SlideRecord*> baseline_slides;
  for (const SlideRecord& slide : baseline.slides) baseline_slides[slide.id] = &slide;
  std::vector<w::SlidePlan> plans;
  plans.reserve(current.slides.size());
  for (const SlideRecord& slide : current.slides) {
    const auto found = baseline_slides.find(slide.id);
    // An id unknown to the baseline means a new slide, so each of its shapes must be writable from
    // scratch; one that is not fails the whole plan.
    if (found == baseline_slides.end()) {
      w::InsertSlide insert;
      insert.shapes.reserve(slide.shapes.size());
      for (const ShapeRecord& shape : slide.shapes) {
        auto spec = new_shape_spec(shape);
        if (!spec) return spec.error();
        insert.shapes.push_back(std::move(*spec));
      }
      insert.name = slide.name;
      insert.layout_part_path = slide.layoutPartPath;
      plans.emplace_back(std::move(insert));
      continue;
    }
    if (!slide.sourcePartPath) return write_error("slide " + slide.id + " has no source part");
    // The record includes the notes, so a slide whose notes alone changed does not pass here. It
    // becomes an update whose shape patches all keep their source shapes.
    if (slide_record_eq(slide, *found->second)) {
      plans.emplace_back(w::KeepSlide{*slide.sourcePartPath});
      continue;
    }
    // Stands in when no source slide has this part path. Any shape known to the baseline then
    // fails its index check, while new shapes can still be inserted.
    static const std::vector<pptx::ShapeNode> kNoShapes;
    const std::vector<pptx::ShapeNode>* source_shapes = &kNoShapes;
    for (const pptx::Slide& candidate : source.slides) {
      if (candidate.part_path == *slide.sourcePartPath) {
        source_shapes = &candidate.shapes;
        break;
      }
    }
    auto patches = shape_patches_for_slide(slide.shapes, found->second->shapes, *source_shapes);
    if (!patches) return patches.error();
    plans.emplace_back(w::UpdateSlide{*slide.sourcePartPath, std::move(*patches)});
  }
  return plans;
}

// The four-iterator form also compares lengths, so a missing or extra row makes the lists unequal.
bool rows_equal(const std::vector<CommentRow>& a, const std::vector<CommentRow>& b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), comment_row_eq);
}

// Decides whether the comments can be left out of the plan. Row order matters, and a different
// flavour always counts as a change.
bool comments_unchanged(const DeckSnapshot& current, const DeckSnapshot& baseline,
                        const std::unordered_set<std::string_view>& slide_ids) {
  if (current.commentFlavor != baseline.commentFlavor) return false;
  if (current.comments.size() == baseline.comments.size()) return rows_equal(current.comments, baseline.comments);
  if (current.comments.size() > baseline.comments.size()) return false;
  // Comments that went only with their deleted slide need no rewrite.
  std::vector<CommentRow> kept;
  // With five baseline comments, two of them on a deleted slide, the three left are compared with
  // the three current ones. Had one of those three been edited or replaced, the lists would differ
  // and a rewrite would follow.
  for (const CommentRow& row : baseline.comments) {
    if (slide_ids.contains(row.slideId)) kept.push_back(row);
  }
  return rows_equal(current.comments, kept);
}

// The number after the last ":" of a comment id: an optional "+" and digits
// within 32 bits; 0 for anything else.
uint32_t comment_number(std::string_view id) {
  const size_t colon = id.rfind(':');
  // An id without a colon is parsed whole, so both "4:12" and "12" give 12.
  const auto number = w::parse_decimal(colon == std::string_view::npos ? id : id.substr(colon + 1));
  if (!number || *number > std::numeric_limits<uint32_t>::max()) return 0;
  return static_cast<uint32_t>(*number);
}

// Fills in what a row itself provides. The id is derived here for a new comment; convert puts the
// source id and status back for one that came from the file.
w::SaveComment make_save_comment(const CommentRow& row, std::string author_id, uint32_t idx) {
  w::SaveComment comment;
  comment.id = derive_comment_guid(row.id);
  comment.author_id = std::move(author_id);
  comment.text = row.text;
  comment.created = row.created;
  if (row.resolved) comment.status = "resolved";
  comment.x = row.xEmu;
  comment.y = row.yEmu;
  comment.idx = idx;
  return comment;
}

// Turns comment rows into comments to save. It keeps pointers into the source package, which must
// outlive it, and never changes after construction; the running numbers of authors live in the
// list passed to convert.
class CommentConverter {
 public:
  CommentConverter(const pptx::PptxPackage& source, pptx::CommentFlavor flavour) : flavour_(flavour) {
    for (size_t position = 0; position < source.comments.size(); ++position) {
      const pptx::Comment& comment = source.comments[position];
      if (comment.flavor != flavour) continue;
      // The position counts source comments of both flavours, so the skip above must not renumber
      // them. convert finds the entry by the row's id.
      source_[comment_id(position, comment.id)] = &comment;
      uint32_t& largest = largest_by_author_[comment.author_id];
      largest = std::max(largest, comment_number(comment.id));
    }
  }

  bool has_source_comments() const { return !source_.empty(); }

  // A comment from the source keeps its id, author and number and leaves the author list alone. A
  // new one is matched to an author, or adds one, and takes that author's next number, so the
  // order of calls decides the numbering.
  w::SaveComment convert(const CommentRow& row, std::vector<pptx::CommentAuthor>& authors) const {
    if (const auto found = source_.find(row.id); found != source_.end()) {
      const pptx::Comment& comment = *found->second;
      w::SaveComment saved = make_save_comment(row, comment.author_id, comment_number(comment.id));
      saved.id = comment.id;
      if (row.resolved) {
        saved.status = "resolved";
      } else {
        saved.status = comment.status;
        // The row is open again, so a stored "resolved" must not survive; other stored statuses
        // are kept as they were.
        if (saved.status == "resolved") saved.status = "active";
      }
      return saved;
    }
    // Lifts each author's counter to the highest number its source comments use. With a stored
    // last index of 3 and a comment numbered 7, the next new comment gets 8. Repeating this on
    // later calls does no harm, as the counter never goes down.
    for (pptx::CommentAuthor& author : authors) {
      uint32_t largest = author.last_index.value_or(0);
      if (const auto used = largest_by_author_.find(author.id); used != largest_by_author_.end()) {
        largest = std::max(largest, used->second);
      }
      author.last_index = largest;
    }
    // Rows carry no author id, so the first author with the same name and initials is taken.
    pptx::CommentAuthor* author = nullptr;
    for (pptx::CommentAuthor& candidate : authors) {
      if (candidate.name == row.author && candidate.initials == row.initials) {
        author = &candidate;
        break;
      }
    }
    // The new author is built before the list grows, so reading the list for its id and colour
    // sees only the earlier authors.
    if (author == nullptr) author = &authors.emplace_back(new_author(row, authors));
    const uint32_t last = author->last_index.value_or(0);
    // Stops at the 32-bit maximum instead of wrapping round to 0.
    author->last_index = last == std::numeric_limits<uint32_t>::max() ? last : last + 1;
    return make_save_comment(row, author->id, *author->last_index);
  }

 private:
  pptx::CommentAuthor new_author(const CommentRow& row, const std::vector<pptx::CommentAuthor>& authors) const {
    pptx::CommentAuthor author;
    // Legacy ids are numbers: with "0", "3" and "x" in the list the new one is "4", and with no
    // numeric id it is "0". Ids that do not parse or exceed 32 bits are passed over.
    if (flavour_ == pptx::CommentFlavor::Legacy) {
      std::optional<uint64_t> largest;
      for (const pptx::CommentAuthor& existing : authors) {
        const auto number = w::parse_decimal(existing.id);
        if (number && *number <= std::numeric_limits<uint32_t>::max()) largest = std::max(largest.value_or(0), *number);
      }
      author.id = largest ? std::to_string(*largest + 1) : "0";
    } else {
      // The id depends on name and initials alone, the same pair that convert matches authors by.
      author.id = derive_comment_guid("author:" + row.author + ":" + row.initials);
    }
    author.name = row.author;
    author.initials = row.initials;
    author.last_index = 0;
    // The count of authors before this one: the third author gets 2.
    author.color_index = static_cast<uint32_t>(std::min<size_t>(authors.size(), std::numeric_limits<uint32_t>::max()));
    return author;
  }

  pptx::CommentFlavor flavour_;
  // Source comments of this flavour by row id; the pointers are borrowed from the package.
  std::unordered_map<std::string, const pptx::Comment*> source_;
  std::unordered_map<std::string, uint32_t> largest_by_author_;  // highest comment number per author id
};

// Builds the comment lists of the slides that need rewriting, with the authors they refer to.
// Called only once some comment is known to have changed.
w::CommentSaveSet plan_comments(const DeckSnapshot& current, const DeckSnapshot& baseline,
                                const pptx::PptxPackage& source, const std::vector<w::PlanSlide>& slide_names) {
  const pptx::CommentFlavor flavour = current.commentFlavor;
  const CommentConverter converter(source, flavour);
  std::unordered_map<std::string_view, size_t> slide_at;  // first current slide with the id
  for (size_t i = 0; i < current.slides.size(); ++i) slide_at.emplace(current.slides[i].id, i);

  std::vector<const CommentRow*> candidates;
  for (const CommentRow& row : current.comments) {
    // Rows whose slide is gone are dropped here, which also makes the later slide_at lookup
    // certain to succeed.
    if (slide_at.contains(row.slideId)) candidates.push_back(&row);
  }
  w::CommentSaveSet set;
  set.flavour = flavour;
  // The source authors are carried over only if the source has comments of the current flavour.
  // Otherwise the list starts empty and its ids are made afresh in the form this flavour uses.
  if (!candidates.empty() && converter.has_source_comments()) set.authors = source.comment_authors;

  std::vector<w::SlideCommentSet> per_slide;
  per_slide.reserve(current.slides.size());
  for (const w::PlanSlide& name : slide_names) per_slide.push_back({name, {}});
  for (const CommentRow* row : candidates) {
    if (row->parentId) continue;  // written with its parent, or not at all
    w::SaveComment comment = converter.convert(*row, set.authors);
    // Only the modern flavour nests replies; for legacy comments the replies are not written.
    if (flavour == pptx::CommentFlavor::Modern) {
      for (const CommentRow* reply : candidates) {
        if (reply->parentId && *reply->parentId == row->id) comment.replies.push_back(converter.convert(*reply, set.authors));
      }
    }
    per_slide[slide_at.at(row->slideId)].comments.push_back(std::move(comment));
  }

  const bool same_flavour = current.commentFlavor == baseline.commentFlavor;
  for (size_t i = 0; i < current.slides.size(); ++i) {
    // With the same flavour, slides whose rows match the baseline are left out. A slide that lost
    // its last comment is still listed, with an empty set, so that the removal is recorded. After
    // a change of flavour each current slide is listed.
    if (same_flavour) {
      std::vector<CommentRow> now;
      std::vector<CommentRow> before;
      for (const CommentRow& row : current.comments) {
        if (row.slideId == current.slides[i].id) now.push_back(row);
      }
      for (const CommentRow& row : baseline.comments) {
        if (row.slideId == current.slides[i].id) before.push_back(row);
      }
      if (rows_equal(now, before)) continue;
    }
    set.slides.push_back(std::move(per_slide[i]));
  }
  return set;
}

std::optional<std::vector<w::NotesEntry>> plan_notes(const DeckSnapshot& current, const DeckSnapshot& baseline,
                                                     const std::vector<w::PlanSlide>& slide_names) {
  std::unordered_map<std::string_view, const std::string*> baseline_notes;
  for (const SlideRecord& slide : baseline.slides) baseline_notes[slide.id] = &slide.notes;
  std::vector<w::NotesEntry> entries;
  for (size_t i = 0; i < current.slides.size(); ++i) {
    const SlideRecord& slide = current.slides[i];
    const auto found = baseline_notes.find(slide.id);
    // Cleared notes differ from the baseline and give an entry with empty text. A new slide has no
    // baseline and is listed even when its notes are empty.
    if (found != baseline_notes.end() && *found->second == slide.notes) continue;
    entries.push_back({slide_names[i], slide.notes});
  }
  // No value means that no notes need writing.
  if (entries.empty()) return std::nullopt;
  return entries;
}

}  // namespace

EditResult<w::SavePlan> plan_save(const DeckSnapshot& current, const DeckSnapshot& baseline,
                                  const pptx::PptxPackage& source) {
  auto slides = plan_slides(current, baseline, source);
  if (!slides) return slides.error();
  w::SavePlan plan;
  plan.slides = std::move(*slides);
  // Must follow the slide plans, since a slide's name depends on whether it was kept, updated or
  // inserted.
  const std::vector<w::PlanSlide> slide_names = plan_slide_names(plan.slides);
  std::unordered_set<std::string_view> slide_ids;
  for (const SlideRecord& slide : current.slides) slide_ids.insert(slide.id);
  // When nothing changed, the comments part of the plan is left unset.
  if (!comments_unchanged(current, baseline, slide_ids)) {
    plan.comments = plan_comments(current, baseline, source, slide_names);
  }
  plan.notes = plan_notes(current, baseline, slide_names);
  return plan;
}

}  // namespace vmq::edit
