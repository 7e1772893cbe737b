// Whether two records read from decks are the same, floating-point values
// compared by their bit patterns: a record read twice from an unchanged
// deck is the same even where it holds a NaN, which the records' own
// `operator==` never finds equal to itself. Staleness checks, the no-op
// test of an adoption and rehearsal comparisons use these.
#pragma once

#include "edit/snapshot/deck_snapshot.h"

namespace vmq::edit {

bool same_bits(double a, double b);
bool same_text_style(const TextStyle& a, const TextStyle& b);
bool same_story_view(const StoryView& a, const StoryView& b);
// Members included.
bool same_shape_record(const ShapeRecord& a, const ShapeRecord& b);
bool same_slide_record(const SlideRecord& a, const SlideRecord& b);
bool same_comment_row(const CommentRow& a, const CommentRow& b);
// Size, slides, comment flavour and comments.
bool same_snapshot(const DeckSnapshot& a, const DeckSnapshot& b);

}  // namespace vmq::edit
