// Handles to the shared types of a document: Text, Map and Array. A handle is
// a pointer pair; an empty handle (from a failed typed lookup) reports
// valid() false and must not be used.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "crdt/model/block.h"
#include "crdt/value/any.h"

namespace vmq::crdt {

class Doc;
class Transaction;
class MapRef;
class ArrayRef;
class TextRef;
struct AttrMap;

// Formatting attributes in the order given; a null value removes a key.
using Attrs = std::vector<std::pair<std::string, Any>>;

// A value stored in a map or array: a plain value, or a shared type.
struct Value {
  Any any;
  Branch* branch = nullptr;  // shared type, when not null
  bool is_shared() const { return branch != nullptr; }
};

class SharedRef {
 public:
  SharedRef() = default;
  SharedRef(Doc* doc, Branch* branch) : doc_(doc), branch_(branch) {}
  bool valid() const { return branch_ != nullptr; }
  Branch* branch() const { return branch_; }
  Doc* doc() const { return doc_; }
  TypeRef type() const { return branch_->ref; }
  // JSON-like value of the whole type (text as its plain string).
  Any to_any() const;

 protected:
  Doc* doc_ = nullptr;
  Branch* branch_ = nullptr;
};

struct DeltaChunk {
  enum class Kind { Text, Embed, Shared };
  Kind kind = Kind::Text;
  std::string text;         // Text (UTF-8)
  Any embed;                // Embed
  Branch* shared = nullptr; // Shared
  Attrs attributes;         // sorted by key
};

class TextRef : public SharedRef {
 public:
  using SharedRef::SharedRef;
  uint64_t length() const;  // UTF-16 code units, embeds count one
  std::string to_string() const;
  std::u16string to_u16string() const;

  // Plain insert: the characters take the formatting in force at index.
  void insert(Transaction& txn, uint64_t index, std::string_view utf8);
  // Insert with exactly these attributes (an empty set clears inherited ones).
  void insert(Transaction& txn, uint64_t index, std::string_view utf8, const Attrs& attrs);
  void insert_embed(Transaction& txn, uint64_t index, Any value, const Attrs* attrs = nullptr);
  MapRef insert_embed_map(Transaction& txn, uint64_t index, const Attrs* attrs = nullptr);
  void remove_range(Transaction& txn, uint64_t index, uint64_t length);
  void format(Transaction& txn, uint64_t index, uint64_t length, const Attrs& attrs);
  // The same for one attribute, without building a list for it.
  void format(Transaction& txn, uint64_t index, uint64_t length, std::string_view key, Any value);
  std::vector<DeltaChunk> delta() const;
  // The delta without formatting: the text between two embeds as one chunk,
  // every chunk's attributes empty. For walks that only need text and marks.
  std::vector<DeltaChunk> plain_delta() const;

 private:
  void format_with(Transaction& txn, uint64_t index, uint64_t length, const AttrMap& attrs);
};

class MapRef : public SharedRef {
 public:
  using SharedRef::SharedRef;
  std::optional<Value> get(std::string_view key) const;  // absent when deleted
  bool contains(std::string_view key) const;
  // The value under key when it is a byte buffer, read in place (get copies
  // it); null when absent, deleted, shared or anything but bytes.
  const std::string* get_bytes(std::string_view key) const;
  // Whether get_bytes would find bytes, without making deferred ones.
  bool holds_bytes(std::string_view key) const;
  // The plain value under key, read in place when the item stores it as an
  // any (what set writes, bytes aside); null otherwise, get then tells.
  // Valid until the document changes.
  const Any* get_any(std::string_view key) const;
  std::vector<std::pair<std::string, Value>> entries() const;  // keys ascending
  uint64_t size() const;
  void set(Transaction& txn, std::string_view key, Any value);
  // Sets a byte value whose bytes `produce` makes when they are first read
  // (BinaryBytes); the item is the one set(Any::bytes(produce())) writes.
  // `length`, when given, tells their length without making them.
  void set_deferred_bytes(Transaction& txn, std::string_view key, std::function<std::string()> produce,
                          DeferredLength length = {});
  // Sets a value other than bytes that `produce` makes when it is first read
  // (DeferredValue); the item is the one set(produce()) writes. `stand_in`,
  // when given, makes a value whose encoding is as long as the value's.
  void set_deferred(Transaction& txn, std::string_view key, std::function<Any()> produce,
                    std::function<Any()> stand_in = nullptr);
  MapRef set_map(Transaction& txn, std::string_view key);
  ArrayRef set_array(Transaction& txn, std::string_view key);
  TextRef set_text(Transaction& txn, std::string_view key);
  void remove(Transaction& txn, std::string_view key);
};

class ArrayRef : public SharedRef {
 public:
  using SharedRef::SharedRef;
  uint64_t length() const;
  std::vector<Value> values() const;
  std::optional<Value> get(uint64_t index) const;
  void insert(Transaction& txn, uint64_t index, std::vector<Any> values);
  void push(Transaction& txn, std::vector<Any> values);
  MapRef insert_map(Transaction& txn, uint64_t index);
  ArrayRef insert_array(Transaction& txn, uint64_t index);
  TextRef insert_text(Transaction& txn, uint64_t index);
  void remove_range(Transaction& txn, uint64_t index, uint64_t length);
};

}  // namespace vmq::crdt
