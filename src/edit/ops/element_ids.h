// Ids of the objects edits create: "{kind}:{client id}:{n}", n taken from
// the session's counter. The counter is shared by every kind and counts from
// 0 in each session, so a new id can meet one already in the document (a
// bootstrap slide "slide:1:257" of a deck whose second slide has sldId 257,
// or the rows of an earlier session of the same client): such numbers are
// passed over, and a new id never takes an existing row's place.
#pragma once

#include <string>

#include "crdt/doc/doc.h"
#include "crdt/types/types.h"
#include "edit/session/edit_session.h"

namespace vmq::edit {

enum class ElementKind : uint8_t { Shape, Paragraph, Slide, Comment };

// "shape", "para", "slide", "comment".
std::string_view element_kind_word(ElementKind kind);

// The next id of the kind whose number no row of that kind holds yet (shapes
// in "pptx:shapes", slides in "pptx:slides", comments in "pptx:comments";
// paragraphs have no rows). Every number looked at is used up, whether the
// caller's edit then succeeds or not.
std::string mint_element_id(EditSession& session, ElementKind kind);

}  // namespace vmq::edit
