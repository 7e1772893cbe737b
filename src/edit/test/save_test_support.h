// Decks for the saving tests: packages built by the deck builder, loaded,
// opened as sessions, and the row writes that stand for slide edits.
#pragma once

#include <string>
#include <variant>
#include <vector>

#include "crdt/crdt.h"
#include "edit/rows/root_access.h"
#include "edit/schema/deck_schema.h"
#include "edit/session/open_session.h"
#include "pptx/load/package_loader.h"
#include "pptx/testing/deck_builder.h"

namespace vmq::edit::testing {

inline pptx::PptxPackage load_deck(const std::vector<uint8_t>& bytes) {
  auto loaded = pptx::load::parse_package(bytes, pptx::ParseLimits{});
  if (auto* error = std::get_if<opc::PackageError>(&loaded)) throw std::runtime_error(error->display());
  return std::get<pptx::PptxPackage>(std::move(loaded));
}

inline SessionPtr open_deck(const std::vector<uint8_t>& bytes, uint64_t client = 1) {
  auto session = open_session(load_deck(bytes), client);
  if (!session.ok()) throw std::runtime_error(fmt_edit_error(session.error()));
  return std::move(*session);
}

// Moves the slide at `from` to `to` of the slide order, as one transaction.
inline void move_slide_row(crdt::Doc& doc, uint64_t from, uint64_t to) {
  auto txn = doc.transact();
  auto order = *slide_order(doc);
  const std::string id = array_strings(order)[from];
  order.remove_range(*txn, from, 1);
  order.insert(*txn, to, {crdt::Any::string(id)});
}

// Drops the slide at `index` from the order and its row.
inline void delete_slide_row(crdt::Doc& doc, uint64_t index) {
  auto txn = doc.transact();
  auto order = *slide_order(doc);
  const std::string id = array_strings(order)[index];
  order.remove_range(*txn, index, 1);
  doc.get_or_create_map(kSlidesRoot).remove(*txn, id);
}

// A new empty slide row at `index`, as inserting a slide writes it.
inline void insert_slide_row(crdt::Doc& doc, uint64_t index, const std::string& id, const std::string& name,
                             const std::string& layout = "") {
  auto txn = doc.transact();
  auto row = doc.get_or_create_map(kSlidesRoot).set_map(*txn, id);
  row.set(*txn, "id", crdt::Any::string(id));
  row.set(*txn, "name", crdt::Any::string(name));
  if (!layout.empty()) row.set(*txn, "layoutPartPath", crdt::Any::string(layout));
  row.set_array(*txn, "shapes");
  slide_order(doc)->insert(*txn, index, {crdt::Any::string(id)});
}

}  // namespace vmq::edit::testing
