// Map: per key a list of items of which the rightmost is the value; older
// ones are deleted.
#include "crdt/doc/doc.h"
#include "crdt/doc/engine.h"
#include "crdt/types/types.h"

namespace vmq::crdt {

// The value at offset inside an item.
Value value_of(const Item* item, uint64_t offset) {
  Value v;
  const Content& c = item->content;
  // Only Any, Json and String contents use offset; an embed holds a single value, and a shared
  // type comes back as a branch instead of a plain value. Kinds not listed give a default Value.
  switch (c.kind) {
    case ContentKind::Any:
    case ContentKind::Json:
      v.any = c.values()[offset];
      break;
    case ContentKind::Embed:
      v.any = c.values()[0];
      break;
    case ContentKind::Binary:
      v.any = Any::bytes(c.binary());
      break;
    case ContentKind::String:
      // Offsets count UTF-16 code units, so exactly one unit is taken before converting.
      v.any = Any::string(utf16_to_utf8(c.str().substr(offset, 1)));
      break;
    case ContentKind::Type:
      v.branch = c.branch();
      break;
    case ContentKind::Doc:
      v.any = Any::string(std::get<std::shared_ptr<const DocContent>>(c.data)->guid);
      break;
    default:
      break;
  }
  return v;
}

namespace {

// The key's slot is found once, for the entry the new item follows and for
// integrating it.
void set_content(Transaction& txn, Doc& doc, Branch* b, const std::string* key, Content&& c) {
  const size_t slot = b->map.lower_bound(*key);
  // The key's current item, deleted or not, becomes the left neighbour; a key never set has none.
  Item* left = b->map.holds_interned(slot, key) ? b->map.items()[slot] : nullptr;
  // A null right neighbour puts the item last in the key's list, which makes it the value. The
  // slot is a position in the map, so nothing may add keys between the search and this call.
  Engine::insert_local(txn, b, left, nullptr, key, std::move(c), slot);
}

}  // namespace

std::optional<Value> MapRef::get(std::string_view key) const {
  const Item* item = branch_->map.find(key);
  if (item == nullptr || item->deleted()) return std::nullopt;
  // An item may hold a run of values, and the last one counts: a run of a, b, c reads as c.
  return value_of(item, item->len - 1);
}

bool MapRef::contains(std::string_view key) const {
  const Item* item = branch_->map.find(key);
  return item != nullptr && !item->deleted();
}

// Returns a pointer into the item's content instead of a copy, so it must not outlive that
// content. Null means either that the key has no live entry or that its value is not bytes.
const std::string* MapRef::get_bytes(std::string_view key) const {
  const Item* item = branch_->map.find(key);
  if (item == nullptr || item->deleted()) return nullptr;
  const Content& c = item->content;
  const Any* any = nullptr;
  switch (c.kind) {
    case ContentKind::Binary:
      return &c.binary();
    // Bytes can also sit inside a plain value, so the value is picked here and its kind checked at
    // the end.
    case ContentKind::Any:
    case ContentKind::Json:
      any = &c.values()[item->len - 1];
      break;
    case ContentKind::Embed:
      any = &c.values()[0];
      break;
    default:
      return nullptr;
  }
  return any->kind() == Any::Kind::Bytes ? &any->as_string() : nullptr;
}

bool MapRef::holds_bytes(std::string_view key) const {
  const Item* item = branch_->map.find(key);
  // Decides by the kind alone, so binary() is not called for an entry that may have been set with
  // a deferred producer.
  if (item != nullptr && !item->deleted() && item->content.kind == ContentKind::Binary) {
    return true;
  }
  return get_bytes(key) != nullptr;
}

// Null does not prove the key absent: Binary entries and shared types give null too, although
// contains reports them.
const Any* MapRef::get_any(std::string_view key) const {
  const Item* item = branch_->map.find(key);
  if (item == nullptr || item->deleted()) return nullptr;
  switch (item->content.kind) {
    case ContentKind::Any:
    case ContentKind::Json:
      return &item->content.values()[item->len - 1];
    case ContentKind::Embed:
      return &item->content.values()[0];
    default:
      return nullptr;
  }
}

std::vector<std::pair<std::string, Value>> MapRef::entries() const {
  std::vector<std::pair<std::string, Value>> out;
  // Removed keys can still have an item in the map, so deleted ones are filtered out here, and
  // size has to count the same way.
  for (const Item* item : branch_->map.items())
    if (!item->deleted()) out.emplace_back(*item->parent_sub, value_of(item, item->len - 1));
  return out;
}

uint64_t MapRef::size() const {
  uint64_t n = 0;
  for (const Item* item : branch_->map.items()) n += item->deleted() ? 0 : 1;
  return n;
}

void MapRef::set(Transaction& txn, std::string_view key, Any value) {
  Content c;
  // Bytes are stored as Binary content, which is why get_any does not find them while get and
  // get_bytes do.
  if (value.kind() == Any::Kind::Bytes) {
    c.kind = ContentKind::Binary;
    c.data = std::make_shared<const BinaryBytes>(std::move(value).take_string());
  } else {
    c.kind = ContentKind::Any;
    c.set_value(std::move(value));
  }
  set_content(txn, *doc_, branch_, doc_->intern(key), std::move(c));
}

void MapRef::set_deferred_bytes(Transaction& txn, std::string_view key, std::function<std::string()> produce,
                                DeferredLength length) {
  Content c;
  // The same kind as bytes given to set, so the readers take the same path whether or not the
  // bytes exist yet.
  c.kind = ContentKind::Binary;
  c.data = std::make_shared<const BinaryBytes>(std::move(produce), std::move(length));
  set_content(txn, *doc_, branch_, doc_->intern(key), std::move(c));
}

void MapRef::set_deferred(Transaction& txn, std::string_view key, std::function<Any()> produce,
                          std::function<Any()> stand_in) {
  Content c;
  c.kind = ContentKind::Any;
  // The kind stays Any though the data is a DeferredValue, so the readers above treat it as a
  // plain value and reach it through values().
  c.data = std::make_shared<const DeferredValue>(std::move(produce), std::move(stand_in));
  set_content(txn, *doc_, branch_, doc_->intern(key), std::move(c));
}

namespace {
Branch* set_type(Transaction& txn, Doc& doc, Branch* b, const std::string* key, Branch* child) {
  Content c;
  c.kind = ContentKind::Type;
  c.data = child;
  set_content(txn, doc, b, key, std::move(c));
  return child;
}
}  // namespace

// Makes a new branch on each call: a second call for the same key replaces the first map instead
// of returning it. The array and text variants do the same.
MapRef MapRef::set_map(Transaction& txn, std::string_view key) {
  return MapRef(doc_, set_type(txn, *doc_, branch_, doc_->intern(key), doc_->new_branch(TypeRef::Map)));
}
ArrayRef MapRef::set_array(Transaction& txn, std::string_view key) {
  return ArrayRef(doc_, set_type(txn, *doc_, branch_, doc_->intern(key), doc_->new_branch(TypeRef::Array)));
}
TextRef MapRef::set_text(Transaction& txn, std::string_view key) {
  return TextRef(doc_, set_type(txn, *doc_, branch_, doc_->intern(key), doc_->new_branch(TypeRef::Text)));
}

void MapRef::remove(Transaction& txn, std::string_view key) {
  Item* item = branch_->map.find(key);
  // A key that is absent or already removed is left alone, so removing twice does no harm.
  if (item != nullptr && !item->deleted()) Engine::delete_item(txn, item);
}

namespace {

constexpr int kMaxJsonDepth = 64;

Any branch_to_any(Doc* doc, const Branch* b, int depth);

Any value_to_any(Doc* doc, const Value& v, int depth) {
  // Depth grows only on entering a shared type; plain values are taken as they are.
  return v.branch ? branch_to_any(doc, v.branch, depth + 1) : v.any;
}

// Bounded by kMaxJsonDepth: peers control how deep shared types nest.
Any branch_to_any(Doc* doc, const Branch* b, int depth) {
  // Depth 64 is still converted and 65 becomes undefined. The enclosing map or array keeps its
  // entry, so the result is cut short instead of failing.
  if (depth > kMaxJsonDepth) return Any::undefined();
  // The ref types take a mutable branch, but only their reading methods are called here.
  Branch* branch = const_cast<Branch*>(b);
  switch (b->ref) {
    case TypeRef::Map: {
      AnyObject entries;
      for (auto& [key, value] : MapRef(doc, branch).entries())
        entries.emplace_back(key, value_to_any(doc, value, depth));
      return Any::object(std::move(entries));
    }
    // XML nodes are converted as their list of children alone; entries in the branch's map are not
    // included.
    case TypeRef::Array:
    case TypeRef::XmlFragment:
    case TypeRef::XmlElement: {
      AnyArray values;
      for (auto& value : ArrayRef(doc, branch).values()) values.push_back(value_to_any(doc, value, depth));
      return Any::array(std::move(values));
    }
    case TypeRef::Text:
    case TypeRef::XmlText:
      // Only the characters come through: to_string passes over embeds, shared types and
      // formatting.
      return Any::string(TextRef(doc, branch).to_string());
    default:
      return Any::undefined();
  }
}

}  // namespace

// Depth is counted from this ref, not from the document's root.
Any SharedRef::to_any() const { return branch_to_any(doc_, branch_, 0); }

}  // namespace vmq::crdt
