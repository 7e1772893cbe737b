// The row of a top-level shape of a slide, looked up inside an edit.
#pragma once

#include <string_view>

#include "crdt/doc/doc.h"
#include "crdt/types/types.h"
#include "edit/error/edit_error.h"

namespace vmq::edit {

// SlideNotFound, deck state "slide has no shape order", or ShapeNotFound
// when the slide's "shapes" array does not list the id or it has no row.
EditResult<crdt::MapRef> slide_shape_row(crdt::Transaction& txn, std::string_view slide_id,
                                         std::string_view shape_id);

}  // namespace vmq::edit
