// Bootstrap: lays a parsed package into an empty deck document in one
// "pptx:bootstrap" transaction: the meta keys with the package text, then a
// row per slide, shape and comment and a story per text body and table cell.
// The writes follow the package's order only, so two bootstraps of one
// package produce byte-identical updates; the caller makes the document
// under the reserved bootstrap client id.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "crdt/doc/doc.h"
#include "edit/error/edit_error.h"
#include "pptx/model/package/pptx_package.h"

namespace vmq::edit {

inline constexpr std::string_view kBootstrapOrigin = "pptx:bootstrap";

// The id bootstrap gives the slide at `position`. Slides and their
// references are parallel lists; a package text from a peer may break that,
// and a slide without a reference is numbered 0.
std::string bootstrap_slide_id(const pptx::PptxPackage& package, size_t position);

// `fingerprint` is the lowercase SHA-256 hex of the source bytes. Fails with
// the first failing row's error (the transaction is committed as far as it
// got; the caller discards the document).
EditStatus bootstrap_document(crdt::Doc& doc, const pptx::PptxPackage& package, std::string_view fingerprint);
// The same for a package the document may hold on to: its package text,
// most of a deck's bytes, is written when the document first reads or
// encodes "packageJson", not before (the package writer cannot fail, and the
// text depends on the read-only package alone, so the bytes are those the
// other form stores).
EditStatus bootstrap_document(crdt::Doc& doc, std::shared_ptr<const pptx::PptxPackage> package,
                              std::string_view fingerprint);
// The same with the fingerprint of the package's own source bytes, hashed
// when the document first reads or encodes "fingerprint", not before: a deck
// edited and saved alone never needs it.
EditStatus bootstrap_document_of_source(crdt::Doc& doc, std::shared_ptr<const pptx::PptxPackage> package);

}  // namespace vmq::edit
