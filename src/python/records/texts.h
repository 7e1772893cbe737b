// Composing the plain `text` members of snapshot records from their parts.
#pragma once

#include "python/records/snapshot.h"

namespace vmq::python {

// Fills `text` of the record and of everything below it:
// paragraph = runs concatenated; story = paragraphs joined by "\n";
// shape = non-empty story texts, then non-empty child texts, joined by "\n";
// slide = non-empty shape texts joined by "\n".
void compose_texts(ParagraphRecord& paragraph);
void compose_texts(StoryRecord& story);
void compose_texts(ShapeRecord& shape);
void compose_texts(SlideRecord& slide);

}  // namespace vmq::python
