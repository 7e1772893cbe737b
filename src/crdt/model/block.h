// The blocks of a document: items (with their content) and GC placeholders,
// and the branches (shared types) they hang under. Internal to the library.
#pragma once

#include <atomic>
#include <bit>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "crdt/model/id.h"
#include "crdt/value/any.h"

namespace vmq::crdt {

struct Branch;

// Numbers are the content references of the v1 encoding.
enum class ContentKind : uint8_t {
  GC = 0,
  Deleted = 1,
  Json = 2,
  Binary = 3,
  String = 4,
  Embed = 5,
  Format = 6,
  Type = 7,
  Any = 8,
  Doc = 9,
};

// Type references of the v1 encoding; Undefined marks a root that arrived
// through an update and has not been accessed with a type yet.
enum class TypeRef : uint8_t {
  Array = 0,
  Map = 1,
  Text = 2,
  XmlElement = 3,
  XmlFragment = 4,
  XmlHook = 5,
  XmlText = 6,
  Undefined = 15,
};

struct FormatContent {
  std::string key;
  Any value;
};

// How deferred bytes tell their length without being made: `exact` gives
// the length the producer's bytes have; `bound`, when given, a length no
// shorter, found for less, which settles most limit checks alone.
struct DeferredLength {
  std::function<uint64_t()> exact;
  std::function<uint64_t()> bound;
};

// The bytes of a Binary item. Most are given at once; bytes given as their
// producer are made when first read (a read of the value, an encoding),
// once, so a large value nobody reads is never made. A producer must give
// the same bytes whenever it would run: replicas and encodings see only
// the bytes. A producer may come with the means to tell their length
// (DeferredLength), so an encoding's length is known while they stay unmade.
class BinaryBytes {
 public:
  explicit BinaryBytes(std::string bytes) : bytes_(std::move(bytes)) {}
  explicit BinaryBytes(std::function<std::string()> produce, DeferredLength length = {})
      : deferred_(true), produce_(std::move(produce)), length_(std::move(length)) {}
  const std::string& bytes() const {
    if (deferred_) {
      std::call_once(made_, [this] {
        bytes_ = produce_();
        produce_ = nullptr;  // whatever it holds on to goes with it
        is_made_.store(true, std::memory_order_release);
      });
    }
    return bytes_;
  }
  // The length of the bytes: told (once) while they are unmade and can be,
  // else the length of the bytes, made if need be.
  uint64_t size() const {
    if (!unmade()) return bytes_.size();
    if (!length_.exact) return bytes().size();
    std::call_once(sized_, [this] { size_ = length_.exact(); });
    return size_;
  }
  // A length no shorter than the bytes': their bound (found once) while
  // they are unmade and have one, else their length.
  uint64_t size_bound() const {
    if (!unmade() || !length_.bound) return size();
    std::call_once(bounded_, [this] { bound_ = length_.bound(); });
    return bound_;
  }

 private:
  bool unmade() const { return deferred_ && !is_made_.load(std::memory_order_acquire); }

  const bool deferred_ = false;
  mutable std::once_flag made_;
  mutable std::atomic<bool> is_made_{false};
  mutable std::string bytes_;
  mutable std::function<std::string()> produce_;
  const DeferredLength length_;
  mutable std::once_flag sized_;
  mutable uint64_t size_ = 0;
  mutable std::once_flag bounded_;
  mutable uint64_t bound_ = 0;
};

// The one value of an Any item given as its producer, made when first read
// (a read of the value, an encoding), once, like BinaryBytes; the item's
// length (one) is known without it. The producer must give the same value
// whenever it would run. A producer may come with a stand-in: a value
// whose encoding is exactly as long as the value's (a digest's hex text is
// as long as any other), measured in its place while the value is unmade.
class DeferredValue {
 public:
  explicit DeferredValue(std::function<Any()> produce, std::function<Any()> stand_in = nullptr)
      : produce_(std::move(produce)), stand_in_of_(std::move(stand_in)) {}
  const std::vector<Any>& values() const {
    std::call_once(made_, [this] {
      values_.push_back(produce_());
      produce_ = nullptr;  // whatever it holds on to goes with it
      is_made_.store(true, std::memory_order_release);
    });
    return values_;
  }
  // A value encoding to as many bytes as the value: the value once made
  // or when no stand-in was given, the stand-in otherwise.
  const Any& value_to_measure() const {
    if (is_made_.load(std::memory_order_acquire) || !stand_in_of_) return values()[0];
    std::call_once(stood_in_, [this] { stand_in_ = stand_in_of_(); });
    return stand_in_;
  }

 private:
  mutable std::once_flag made_;
  mutable std::atomic<bool> is_made_{false};
  mutable std::vector<Any> values_;
  mutable std::function<Any()> produce_;
  mutable std::once_flag stood_in_;
  mutable Any stand_in_;
  const std::function<Any()> stand_in_of_;
};

struct DocContent {
  std::string guid;
  Any options;
};

// Content of Type items before integration: the kind of branch to create.
struct TypeSpec {
  TypeRef ref = TypeRef::Array;
  std::string node_name;  // XmlElement and XmlHook
};

// A String or value-list content held by a document and its copies at
// once: copy_as shares the heap-held ones instead of copying them, and the
// first document to change one takes a copy of its own (Content's *_to_edit).
using SharedText = std::shared_ptr<const std::u16string>;
using SharedValues = std::shared_ptr<const std::vector<Any>>;

using ContentData = std::variant<std::monostate,                        // GC, Deleted
                                 std::u16string,                        // String
                                 std::vector<Any>,                      // Json, Any
                                 Any,                                   // Any, Embed (one value, held inline)
                                 SharedText,                            // String, shared
                                 SharedValues,                          // Json, Any, Embed, shared
                                 std::shared_ptr<const BinaryBytes>,    // Binary
                                 std::shared_ptr<const FormatContent>,  // Format
                                 Branch*,                               // Type (integrated)
                                 std::shared_ptr<const TypeSpec>,       // Type (decoded)
                                 std::shared_ptr<const DocContent>,     // Doc
                                 std::shared_ptr<const DeferredValue>>; // Any (one value, made when read)

// A value list of one value, moved in: a braced list would copy it.
inline std::vector<Any> one_value(Any value) {
  std::vector<Any> values;
  values.reserve(1);
  values.push_back(std::move(value));
  return values;
}

// The shared value for a content to hold alone: moved out when no other
// content holds it (the fence orders the other holders' last reads before
// the move), copied otherwise.
template <typename T>
T take_or_copy(const std::shared_ptr<const T>& shared) {
  if (shared.use_count() == 1) {
    std::atomic_thread_fence(std::memory_order_acquire);
    // Made by share() as a mutable T and held by no one else.
    return std::move(const_cast<T&>(*shared));
  }
  return *shared;
}

struct Content {
  ContentKind kind = ContentKind::Deleted;
  ContentData data;

  bool countable() const { return kind != ContentKind::Deleted && kind != ContentKind::Format && kind != ContentKind::GC; }
  const std::u16string& str() const {
    if (const auto* shared = std::get_if<SharedText>(&data)) return **shared;
    return std::get<std::u16string>(data);
  }
  // The text about to change, held by this content alone.
  std::u16string& str_to_edit() {
    if (const auto* shared = std::get_if<SharedText>(&data)) {
      std::u16string own = take_or_copy(*shared);
      data = std::move(own);
    }
    return std::get<std::u16string>(data);
  }
  // A content of one value holds it inline: most map sets and embeds are
  // one value each, and a list of one would cost an allocation apiece.
  void set_value(Any value) { data.emplace<Any>(std::move(value)); }
  std::span<const Any> values() const {
    if (const auto* one = std::get_if<Any>(&data)) return {one, 1};
    if (const auto* deferred = std::get_if<std::shared_ptr<const DeferredValue>>(&data)) return (*deferred)->values();
    if (const auto* shared = std::get_if<SharedValues>(&data)) return **shared;
    return std::get<std::vector<Any>>(data);
  }
  // Values about to change, made first (when deferred) and held by this
  // content alone, as a list.
  std::vector<Any>& values_to_edit() {
    if (auto* one = std::get_if<Any>(&data)) {
      std::vector<Any> list = one_value(std::move(*one));
      data = std::move(list);
    } else if (const auto* deferred = std::get_if<std::shared_ptr<const DeferredValue>>(&data)) {
      std::vector<Any> made = (*deferred)->values();
      data = std::move(made);
    } else if (const auto* shared = std::get_if<SharedValues>(&data)) {
      std::vector<Any> own = take_or_copy(*shared);
      data = std::move(own);
    }
    return std::get<std::vector<Any>>(data);
  }
  // The values given at once (inline, held or shared); empty for deferred
  // values and contents that hold none.
  std::span<const Any> given_values() const {
    if (const auto* one = std::get_if<Any>(&data)) return {one, 1};
    if (const auto* shared = std::get_if<SharedValues>(&data)) return **shared;
    if (const auto* list = std::get_if<std::vector<Any>>(&data)) return *list;
    return {};
  }
  // How many values the content holds, without making deferred ones.
  size_t value_count() const {
    if (std::holds_alternative<Any>(data) || std::holds_alternative<std::shared_ptr<const DeferredValue>>(data)) {
      return 1;
    }
    return values().size();
  }
  // Moves a heap-held text or value list into shared storage, so copies of
  // the content share it. The value, and the address of every character in
  // it, stay as they were, and so do the values of a list; a lone value
  // moves into a shared list of one when its text lives on the heap. A text
  // short enough to live inside the string is left alone, being as cheap to
  // copy as to share.
  void share() {
    if (auto* text = std::get_if<std::u16string>(&data)) {
      if (text->capacity() <= std::u16string().capacity()) return;
      auto shared = std::make_shared<std::u16string>(std::move(*text));
      data = SharedText(std::move(shared));
    } else if (auto* values = std::get_if<std::vector<Any>>(&data)) {
      if (values->empty()) return;
      auto shared = std::make_shared<std::vector<Any>>(std::move(*values));
      data = SharedValues(std::move(shared));
    } else if (auto* one = std::get_if<Any>(&data)) {
      if (one->as_string().capacity() <= std::string().capacity()) return;
      auto shared = std::make_shared<std::vector<Any>>(one_value(std::move(*one)));
      data = SharedValues(std::move(shared));
    }
  }
  const FormatContent& format() const { return *std::get<std::shared_ptr<const FormatContent>>(data); }
  Branch* branch() const { return std::get<Branch*>(data); }
  const std::string& binary() const { return std::get<std::shared_ptr<const BinaryBytes>>(data)->bytes(); }
  // The binary bytes' length, and a bound on it, told without making them
  // where they can be.
  uint64_t binary_size() const { return std::get<std::shared_ptr<const BinaryBytes>>(data)->size(); }
  uint64_t binary_size_bound() const { return std::get<std::shared_ptr<const BinaryBytes>>(data)->size_bound(); }
  // The deferred value of an Any content, or nullptr for any other.
  const DeferredValue* deferred_value() const {
    const auto* deferred = std::get_if<std::shared_ptr<const DeferredValue>>(&data);
    return deferred ? deferred->get() : nullptr;
  }
};

enum ItemFlags : uint8_t {
  kDeleted = 1,
  kKeep = 2,
  kHasOrigin = 4,
  kHasRightOrigin = 8,
  kHasRedone = 16,
};

// One block of consecutive clocks of one client. A GC block has kind GC and
// no parent; everything else is an item.
struct Item {
  ID id;
  uint64_t len = 0;
  Item* left = nullptr;
  Item* right = nullptr;
  ID origin;
  ID right_origin;
  ID redone;
  Branch* parent = nullptr;
  const std::string* parent_sub = nullptr;  // interned by the document
  uint8_t flags = 0;
  Content content;

  bool is_gc() const { return content.kind == ContentKind::GC; }
  bool deleted() const { return (flags & kDeleted) != 0; }
  bool countable() const { return content.countable(); }
  bool keep() const { return (flags & kKeep) != 0; }
  bool has_origin() const { return (flags & kHasOrigin) != 0; }
  bool has_right_origin() const { return (flags & kHasRightOrigin) != 0; }
  bool has_redone() const { return (flags & kHasRedone) != 0; }
  ID last_id() const { return {id.client, id.clock + len - 1}; }
  bool visible() const { return !deleted() && countable(); }
};

// The newest item of each key of a branch, in key order (the order of
// std::string comparison). An entry's key is its item's own parent_sub,
// interned by the document, so an entry is one pointer: a document copy
// translates entries like any other block pointer, and a row of a few dozen
// keys lives in one small array instead of a tree of nodes. Beside each
// entry lie the first eight bytes of its key, so a search decides most
// comparisons without reaching into the item and its key text.
class KeyedItems {
  struct Entry {
    uint64_t head;  // key_head of the item's key
    Item* item;
  };

 public:
  // The entries' items in key order, for range-for: `Item*` values, or
  // `Item*&` references for a document copy to translate in place.
  template <typename E, typename Ref>
  class ItemRange {
   public:
    class iterator {
     public:
      explicit iterator(E* at) : at_(at) {}
      Ref operator*() const { return at_->item; }
      iterator& operator++() {
        ++at_;
        return *this;
      }
      bool operator==(const iterator& other) const { return at_ == other.at_; }

     private:
      E* at_;
    };
    ItemRange(E* begin, E* end) : begin_(begin), end_(end) {}
    iterator begin() const { return iterator(begin_); }
    iterator end() const { return iterator(end_); }
    size_t size() const { return static_cast<size_t>(end_ - begin_); }
    Item* operator[](size_t i) const { return begin_[i].item; }

   private:
    E* begin_;
    E* end_;
  };

  // The item of `key`, or nullptr.
  Item* find(std::string_view key) const {
    const uint64_t head = key_head(key);
    const size_t at = lower_bound(key, head);
    if (at < entries_.size() && entries_[at].head == head && *entries_[at].item->parent_sub == key) {
      return entries_[at].item;
    }
    return nullptr;
  }
  // The position of the first entry whose key is not less than `key`.
  size_t lower_bound(std::string_view key) const { return lower_bound(key, key_head(key)); }
  // Whether the entry at `position` (a lower bound) is the entry of `key`.
  bool holds(size_t position, std::string_view key) const {
    return position < entries_.size() && *entries_[position].item->parent_sub == key;
  }
  // The same for a key interned by the document, as every item's key is:
  // two interned keys are equal when their addresses are.
  bool holds_interned(size_t position, const std::string* key) const {
    return position < entries_.size() && entries_[position].item->parent_sub == key;
  }
  // Makes `item` the entry of its key; `position` is that key's lower bound.
  void put_at(size_t position, Item* item) {
    if (holds_interned(position, item->parent_sub)) {
      entries_[position].item = item;
    } else {
      // Rows are written key by key: room for a few keys at once spares
      // the first regrowths.
      if (entries_.capacity() == 0) entries_.reserve(kFirstCapacity);
      entries_.insert(entries_.begin() + static_cast<std::ptrdiff_t>(position), Entry{key_head(*item->parent_sub), item});
    }
  }
  void put(Item* item) { put_at(lower_bound(*item->parent_sub), item); }
  // Points the entry that holds `from` at `to`, an item of the same key.
  void replace(const Item* from, Item* to) {
    const size_t at = lower_bound(*from->parent_sub);
    if (at < entries_.size() && entries_[at].item == from) entries_[at].item = to;
  }
  ItemRange<const Entry, Item*> items() const {
    return {entries_.data(), entries_.data() + entries_.size()};
  }
  // For a document copy, which translates every entry in place (the keys,
  // and so the order, stay the same).
  ItemRange<Entry, Item*&> items_to_translate() { return {entries_.data(), entries_.data() + entries_.size()}; }
  bool empty() const { return entries_.empty(); }
  size_t size() const { return entries_.size(); }
  void clear() { entries_.clear(); }

 private:
  // The first eight bytes of a key, zero-padded, as a number that orders
  // like the bytes: two keys whose heads differ compare as their heads do.
  static uint64_t key_head(std::string_view key) {
    uint64_t head = 0;
    if (!key.empty()) std::memcpy(&head, key.data(), key.size() < 8 ? key.size() : 8);
    if constexpr (std::endian::native == std::endian::little) head = __builtin_bswap64(head);
    return head;
  }
  size_t lower_bound(std::string_view key, uint64_t head) const {
    size_t low = 0;
    size_t count = entries_.size();
    while (count > 0) {
      const size_t half = count / 2;
      const Entry& entry = entries_[low + half];
      const bool below = entry.head != head ? entry.head < head : std::string_view(*entry.item->parent_sub) < key;
      if (below) {
        low += half + 1;
        count -= half + 1;
      } else {
        count = half;
      }
    }
    return low;
  }

  static constexpr size_t kFirstCapacity = 8;
  std::vector<Entry> entries_;
};

struct SearchMarker {
  Item* item = nullptr;
  uint64_t index = 0;  // countable length before item
  uint64_t stamp = 0;
};

struct Branch {
  TypeRef ref = TypeRef::Undefined;
  Item* start = nullptr;
  KeyedItems map;                                  // newest item per key
  uint64_t length = 0;                             // visible countable length
  Item* item = nullptr;                            // owner item; null for roots
  std::string root_name;                           // roots only
  std::string node_name;                           // XmlElement / XmlHook
  std::vector<SearchMarker> markers;
  // Set once a format item has joined the branch. From then on positions are
  // found by walking from the start, without markers: a walk from a marker
  // would not see the formatting in force before it, and peers decide where
  // formatted inserts go from the whole formatting in force.
  bool formatted = false;
  // Bumped whenever an item under the branch is integrated, deleted or split,
  // so remembered positions in it can tell they went stale.
  uint64_t changes = 0;
  // The serial of the last transaction that listed the branch as changed.
  uint64_t changed_in = 0;
  // The branch's number in its document (BranchStore), the same in copies.
  size_t serial = 0;
};

}  // namespace vmq::crdt
