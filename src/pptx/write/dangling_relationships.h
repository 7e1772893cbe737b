// After slides are removed, parts that stay may still relate to parts the
// package no longer holds (a jump link to a deleted slide). Each such
// relationship is dropped together with the references to it in its source
// part: a hyperlink element loses its action (its text stays), any other
// reference loses the attribute.
#pragma once

#include "opc/package_error.h"
#include "pptx/write/save_state.h"

namespace vmq::pptx::write {

PackageStatus drop_dangling_relationships(SaveState& state);

}  // namespace vmq::pptx::write
