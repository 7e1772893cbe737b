// The block-level operations every type and the update path share: splitting,
// integrating, deleting, merging and collecting deleted content. Internal.
#pragma once

#include <cstdint>
#include <string>

#include "crdt/doc/doc.h"

namespace vmq::crdt {

struct Engine {
  // The part of the block holding id.clock that starts at id (splits).
  static Item* clean_start(Transaction& txn, ID id);
  // The part of the block holding id.clock that ends at id (splits).
  static Item* clean_end(Transaction& txn, ID id);
  static Item* split(Transaction& txn, Item* left, uint64_t diff);

  // No known slot of the item's key in its parent's map.
  static constexpr size_t kNoKeySlot = SIZE_MAX;

  // Creates and integrates a local item between left and right. `key_slot`,
  // when known, is the lower bound of parent_sub in the parent's map.
  static Item* insert_local(Transaction& txn, Branch* parent, Item* left, Item* right,
                            const std::string* parent_sub, Content&& content, size_t key_slot = kNoKeySlot);
  static void integrate(Transaction& txn, Item* item, uint64_t offset, size_t key_slot = kNoKeySlot);
  static void delete_item(Transaction& txn, Item* item);

  // Integrates one decoded struct; false with *error for an unusable parent.
  static bool integrate_ref(Transaction& txn, StructRef& ref, uint64_t offset, std::string* error);
  // Whether every block the struct refers to is present.
  static bool dependencies_present(const Doc& doc, const StructRef& ref);
  // Applies deletions; returns what refers to clocks not yet present.
  static DeleteSet apply_delete_set(Transaction& txn, const DeleteSet& ds);

  static uint64_t content_length(const Content& content);
  static Content splice(Content& content, uint64_t offset);
  static void cleanup(Transaction& txn);
  static void note_change(Transaction& txn, Branch* branch);
  // Keeps the remembered text positions of left's parent on live blocks when
  // right merges into left (text_position_cache.h).
  static void keep_positions_on_merge(Doc& doc, const Item* left, const Item* right);
  // Forgets the remembered positions of a branch that loses its blocks.
  static void forget_positions(Doc& doc, const Branch* branch);
  static bool is_parent_of(const Branch* ancestor, const Item* item);
};

std::u16string utf8_to_utf16(std::string_view utf8);
std::string utf16_to_utf8(std::u16string_view utf16);

}  // namespace vmq::crdt
