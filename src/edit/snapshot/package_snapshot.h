// The snapshot of a deck as it stands right after opening, worked out from
// the package alone.
//
// Bootstrap writes a package into a deck document by fixed rules, and the
// snapshot readers read those rows back by fixed rules; composing the two
// needs no document. snapshot_of_package gives what package_from_meta gives
// for the document bootstrap_document writes from the same package: the same
// snapshot, or the same first error (bootstrap's before the readers'). An
// opened session uses it until its document is first needed.
#pragma once

#include <string>
#include <vector>

#include "edit/error/edit_error.h"
#include "edit/snapshot/deck_snapshot.h"
#include "pptx/model/package/pptx_package.h"

namespace vmq::edit {

EditResult<DeckSnapshot> snapshot_of_package(const pptx::PptxPackage& package);

// The distinct ids of the slide order bootstrap writes, in order.
std::vector<std::string> package_slide_ids(const pptx::PptxPackage& package);

}  // namespace vmq::edit
