/*
 * Reads a chosen set of slides again from a document, then puts them into a base snapshot or
 * compares them with it. The read walks the base, so its result keeps the base's slide order.
 * Splicing and comparing each make one pass with a single cursor into that result and depend on
 * this order.
 */
#include "edit/batch/touched_slides.h"

#include "edit/schema/deck_schema.h"
#include "edit/shapes/slide_theme.h"
#include "edit/snapshot/same_records.h"
#include "edit/snapshot/snapshot_roots.h"

namespace vmq::edit {

EditResult<SlideList> read_touched_slides(crdt::Doc& doc, const pptx::PptxPackage& package,
                                                         const DeckSnapshot& base, const StoryIds& slide_ids,
                                                         const StoryIds& story_ids, GraphicParses& parses,
                                                         const EarlierReads* earlier) {
  auto roots = snapshot_roots(doc);
  if (!roots) return roots.error();
  // Sized from the document's whole shape table and shared by all the slide reads below.
  auto budget = ShapeReadBudget::for_rows(roots->shapes.size());
  CheckedStories checked;
  SlideThemeCache themes(package);
  SlideList touched;
  for (const SlideRecord& slide : base.slides) {
    if (!slide_ids.contains(slide.id)) continue;
    auto read = read_slide_record(roots->slides, roots->shapes, roots->stories, package, slide.id, budget, &checked,
                                  SlideReadAids{&parses, &themes, earlier});
    if (!read) return read.error();
    touched.push_back(std::move(*read));
  }
  // Runs after the slide reads, which share `checked`, so a slide's error is returned before a
  // story's.
  if (auto failed = check_story_rows(doc, roots->stories, story_ids, checked)) return *failed;
  return touched;
}

DeckSnapshot with_touched_slides(DeckSnapshot base, const SlideList& touched) {
  size_t next = 0;
  // With base A, B, C, D and touched B, D, the cursor moves at i=1 and i=3.
  for (size_t i = 0; i < base.slides.size() && next < touched.size(); ++i) {
    if (base.slides[i].id == touched[next].id) base.slides.set_shared(i, touched, next++);
  }
  return base;
}

bool touched_slides_unchanged(const DeckSnapshot& base, const SlideList& touched) {
  auto next = touched.begin();
  for (const SlideRecord& slide : base.slides) {
    if (next == touched.end()) break;
    if (slide.id != next->id) continue;
    if (!same_slide_record(slide, *next++)) return false;
  }
  return true;
}

}  // namespace vmq::edit
