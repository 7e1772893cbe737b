// Text: a list of string, embed and format items. Positions count UTF-16
// code units; format items mark where an attribute starts or ends.
#include <algorithm>
#include <optional>

#include "crdt/doc/doc.h"
#include "crdt/doc/engine.h"
#include "crdt/types/attr_map.h"
#include "crdt/types/markers.h"
#include "crdt/types/types.h"

namespace vmq::crdt {

namespace {

struct TextPos {
  Item* left = nullptr;
  Item* right = nullptr;
  uint64_t index = 0;
  AttrMap attrs;  // formatting in force at the position
  uint64_t* steps = nullptr;  // the document's count of items stepped over
};

// Keeps the branch's markers across one operation.
struct MarkerScope {
  Transaction& txn;
  Branch* saved;
  MarkerScope(Transaction& t, Branch* b, Branch** slot) : txn(t), saved(*slot), slot_(slot) { *slot = b; }
  ~MarkerScope() { *slot_ = saved; }
  Branch** slot_;
};

void update_current(AttrMap& attrs, const FormatContent& f) {
  if (f.value.is_null()) attrs.erase(f.key);
  else attrs.set(f.key, f.value);
}

void forward(TextPos& p) {
  ++*p.steps;
  Item* r = p.right;
  if (r->content.kind == ContentKind::Format) {
    if (!r->deleted()) update_current(p.attrs, r->content.format());
  } else if (!r->deleted()) {
    p.index += r->len;
  }
  p.left = r;
  p.right = r->right;
}

// Moves past p.right like forward without following the formatting in
// force, for walks after which nothing reads it.
void step(TextPos& p) {
  ++*p.steps;
  Item* r = p.right;
  if (r->content.kind != ContentKind::Format && !r->deleted()) p.index += r->len;
  p.left = r;
  p.right = r->right;
}

void find_next_position(Transaction& txn, TextPos& p, uint64_t count) {
  while (p.right && count > 0) {
    ++*p.steps;
    Item* r = p.right;
    if (r->content.kind == ContentKind::Format) {
      if (!r->deleted()) update_current(p.attrs, r->content.format());
    } else if (!r->deleted()) {
      if (count < r->len) Engine::clean_start(txn, {r->id.client, r->id.clock + count});
      p.index += r->len;
      count -= r->len;
    }
    p.left = r;
    p.right = r->right;
  }
}

}  // namespace

// Keeps a text's remembered positions (text_position_cache.h) right across
// one operation. Every operation changes the text only at or right of the
// position it looked up, so a remembered position at a smaller or equal index
// is still exactly where a walk would stand; anything else that touched the
// branch (remote updates, undo, splits by others) shows as a changed count
// and drops it. They outlive the transaction: merging at commit keeps them
// on live blocks.
struct TextPositionMemo {
  TextPositionMemo(Transaction& txn, Branch* branch) : doc_(txn.doc()), branch_(branch) {
    if (!doc_.text_position_cache()) return;
    enabled_ = true;
    auto it = doc_.text_positions_.find(branch);
    if (it == doc_.text_positions_.end()) return;
    TextPositions& kept = it->second;
    if (kept.from_start && kept.from_start->changes != branch->changes) kept.from_start.reset();
    if (kept.chain && kept.chain->changes != branch->changes) kept.chain.reset();
    if (!kept.from_start && !kept.chain) {
      doc_.text_positions_.erase(it);
      return;
    }
    kept_ = &kept;
  }
  TextPositionMemo(const TextPositionMemo&) = delete;
  TextPositionMemo& operator=(const TextPositionMemo&) = delete;

  ~TextPositionMemo() {
    if (!enabled_ || !looked_up_) return;
    if (!kept_ && !found_ && !found_chain_) return;
    TextPositions& slot = kept_ ? *kept_ : doc_.text_positions_[branch_];
    if (found_) {
      slot.from_start = std::move(found_);
    } else if (slot.from_start && landed_index_ < slot.from_start->index) {
      slot.from_start.reset();
    }
    if (found_chain_) {
      slot.chain = std::move(found_chain_);
    } else if (slot.chain && landed_index_ < slot.chain->last_end) {
      slot.chain.reset();
    }
    if (slot.from_start) slot.from_start->changes = branch_->changes;
    if (slot.chain) slot.chain->changes = branch_->changes;
    if (!slot.from_start && !slot.chain) doc_.text_positions_.erase(branch_);
  }

  // A remembered position a formatting-aware lookup at index may continue from.
  const TextPositionCache* start_for(uint64_t index) const {
    return kept_ && kept_->from_start && kept_->from_start->index <= index ? &*kept_->from_start : nullptr;
  }
  // A remembered plain lookup a plain lookup at index may take a shortcut by.
  const ChainPositionCache* chain_for(uint64_t index) const {
    return kept_ && kept_->chain && kept_->chain->last_end <= index ? &*kept_->chain : nullptr;
  }

  // Notes where the lookup landed. A lookup that collected the formatting
  // from the start and stopped right after a visible item at the wanted
  // index is what a later lookup can continue from.
  void landed(const TextPos& p, uint64_t wanted, bool formatting_from_start) {
    looked_up_ = true;
    landed_index_ = p.index;
    if (enabled_ && formatting_from_start && p.index == wanted && p.left && p.left->visible())
      found_ = TextPositionCache{p.left, p.index, p.attrs, 0};
  }
  // The same for a plain lookup: one whose walk from the position of the
  // marker it found stopped right after a visible item at the wanted index
  // is what a later plain lookup from that marker position can shortcut by.
  void landed_after_marker(const TextPos& p, uint64_t wanted, const SearchMarker& marker) {
    looked_up_ = true;
    landed_index_ = p.index;
    if (enabled_ && p.index == wanted && p.index > marker.index && p.left && p.left->visible())
      found_chain_ = ChainPositionCache{marker.item, marker.index, p.left, p.index, p.attrs, 0};
  }

 private:
  Doc& doc_;
  Branch* branch_;
  bool enabled_ = false;
  bool looked_up_ = false;
  TextPositions* kept_ = nullptr;
  uint64_t landed_index_ = 0;
  std::optional<TextPositionCache> found_;
  std::optional<ChainPositionCache> found_chain_;
};

namespace {

// With use_marker, in a text that has never held a format item, the walk
// starts at a search marker (there is no formatting to miss before it);
// otherwise it collects the formatting from the start (or from the
// remembered position, which holds the same). A remembered plain lookup from
// the same marker position stands for the walk up to its last block.
TextPos find_position(Transaction& txn, Branch* b, uint64_t index, bool use_marker, PositionSearch& search,
                      TextPositionMemo& memo) {
  TextPos p;
  p.steps = &search.steps;
  if (b->formatted) use_marker = false;
  const ChainPositionCache* chain = use_marker ? memo.chain_for(index) : nullptr;
  SearchMarker* m = use_marker ? find_marker(b, index, search, chain) : nullptr;
  const TextPositionCache* cached = use_marker ? nullptr : memo.start_for(index);
  if (m) {
    if (chain && chain->start == m->item && chain->start_index == m->index) {
      p.left = chain->last;
      p.right = chain->last->right;
      p.index = chain->last_end;
      p.attrs = chain->attrs;
    } else {
      p.left = m->item->left;
      p.right = m->item;
      p.index = m->index;
    }
    find_next_position(txn, p, index - p.index);
    memo.landed_after_marker(p, index, *m);
    return p;
  }
  if (cached) {
    p.left = cached->left;
    p.right = cached->left->right;
    p.index = cached->index;
    p.attrs = cached->attrs;
    find_next_position(txn, p, index - cached->index);
  } else {
    p.right = b->start;
    find_next_position(txn, p, index);
  }
  memo.landed(p, index, true);
  return p;
}

Content format_content(std::string key, Any value) {
  Content c;
  c.kind = ContentKind::Format;
  c.data = std::make_shared<const FormatContent>(FormatContent{std::move(key), std::move(value)});
  return c;
}

void minimize_attribute_changes(TextPos& p, const AttrMap& attrs) {
  while (p.right) {
    Item* r = p.right;
    if (r->deleted() ||
        (r->content.kind == ContentKind::Format && attrs.get_or_null(r->content.format().key) == r->content.format().value)) {
      forward(p);
      continue;
    }
    break;
  }
}

AttrMap insert_attributes(Transaction& txn, Branch* b, TextPos& p, const AttrMap& attrs) {
  AttrMap negated;
  for (const auto& [key, value] : attrs.entries) {
    Any current = p.attrs.get_or_null(key);
    if (current != value) {
      negated.set(key, current);
      p.right = Engine::insert_local(txn, b, p.left, p.right, nullptr, format_content(key, value));
      forward(p);
    }
  }
  return negated;
}

// Closes the attributes opened for an insert or formatting. Format items
// already there that close one of them (the same key and value) are passed
// and that key dropped; the walk stops at anything else, a format of a key
// not being closed included, so the closing items go before it.
void insert_negated_attributes(Transaction& txn, Branch* b, TextPos& p, AttrMap& negated) {
  while (p.right) {
    Item* r = p.right;
    if (!r->deleted()) {
      if (r->content.kind != ContentKind::Format) break;
      const FormatContent& f = r->content.format();
      const Any* closing = negated.get(f.key);
      if (!closing || *closing != f.value) break;
      negated.erase(f.key);
    }
    forward(p);
  }
  for (const auto& [key, value] : negated.entries) {
    p.right = Engine::insert_local(txn, b, p.left, p.right, nullptr, format_content(key, value));
    forward(p);
  }
}

void insert_content(Transaction& txn, Branch* b, TextPos& p, Content content, AttrMap attrs) {
  for (const auto& [key, value] : p.attrs.entries)
    if (!attrs.get(key)) attrs.set(key, Any::null());
  minimize_attribute_changes(p, attrs);
  AttrMap negated = insert_attributes(txn, b, p, attrs);
  const uint64_t len = Engine::content_length(content);
  if (!b->markers.empty()) update_marker_changes(b, p.index, static_cast<int64_t>(len));
  p.right = Engine::insert_local(txn, b, p.left, p.right, nullptr, std::move(content));
  forward(p);
  insert_negated_attributes(txn, b, p, negated);
}

// Removes format items made redundant by a deletion between start and curr:
// one whose value no longer holds where the gap ends (a later format of its
// key overrides it) or that repeats the value already in force before the
// gap. curr_attrs (what holds at curr) forgets a key whose removed format
// had set it.
void cleanup_formatting_gap(Transaction& txn, Item* start, Item* curr, const AttrMap& start_attrs,
                            AttrMap& curr_attrs) {
  Item* end = curr;
  AttrMap end_attrs = curr_attrs;
  while (end && (!end->countable() || end->deleted())) {
    if (!end->deleted() && end->content.kind == ContentKind::Format) update_current(end_attrs, end->content.format());
    end = end->right;
  }
  bool reached_curr = false;
  for (; start != end; start = start->right) {
    if (start == curr) reached_curr = true;
    if (start->deleted() || start->content.kind != ContentKind::Format) continue;
    const FormatContent& f = start->content.format();
    const Any& start_value = start_attrs.get_or_null(f.key);
    if (end_attrs.get_or_null(f.key) == f.value && start_value != f.value) continue;
    Engine::delete_item(txn, start);
    if (!reached_curr && curr_attrs.get_or_null(f.key) == f.value && start_value != f.value) curr_attrs.erase(f.key);
  }
}

AttrMap to_attr_map(const Attrs& attrs) {
  AttrMap m;
  for (const auto& [k, v] : attrs) m.set(k, v);
  return m;
}

Content string_content(std::string_view utf8) {
  Content c;
  c.kind = ContentKind::String;
  c.data = utf8_to_utf16(utf8);
  return c;
}

}  // namespace

uint64_t TextRef::length() const { return branch_->length; }

std::u16string TextRef::to_u16string() const {
  std::u16string out;
  for (const Item* n = branch_->start; n; n = n->right)
    if (!n->deleted() && n->content.kind == ContentKind::String) out += n->content.str();
  return out;
}

std::string TextRef::to_string() const { return utf16_to_utf8(to_u16string()); }

void TextRef::insert(Transaction& txn, uint64_t index, std::string_view utf8) {
  if (utf8.empty()) return;
  MarkerScope scope(txn, branch_, &txn.marker_owner_);
  TextPositionMemo memo(txn, branch_);
  index = std::min(index, length());
  TextPos p = find_position(txn, branch_, index, true, doc_->search_, memo);
  AttrMap attrs = p.attrs;
  insert_content(txn, branch_, p, string_content(utf8), std::move(attrs));
}

void TextRef::insert(Transaction& txn, uint64_t index, std::string_view utf8, const Attrs& attrs) {
  if (utf8.empty()) return;
  MarkerScope scope(txn, branch_, &txn.marker_owner_);
  TextPositionMemo memo(txn, branch_);
  index = std::min(index, length());
  TextPos p = find_position(txn, branch_, index, false, doc_->search_, memo);
  insert_content(txn, branch_, p, string_content(utf8), to_attr_map(attrs));
}

void TextRef::insert_embed(Transaction& txn, uint64_t index, Any value, const Attrs* attrs) {
  MarkerScope scope(txn, branch_, &txn.marker_owner_);
  TextPositionMemo memo(txn, branch_);
  index = std::min(index, length());
  TextPos p = find_position(txn, branch_, index, attrs == nullptr, doc_->search_, memo);
  Content c;
  c.kind = ContentKind::Embed;
  c.data = std::vector<Any>{std::move(value)};
  AttrMap a = attrs ? to_attr_map(*attrs) : p.attrs;
  insert_content(txn, branch_, p, std::move(c), std::move(a));
}

MapRef TextRef::insert_embed_map(Transaction& txn, uint64_t index, const Attrs* attrs) {
  MarkerScope scope(txn, branch_, &txn.marker_owner_);
  TextPositionMemo memo(txn, branch_);
  index = std::min(index, length());
  TextPos p = find_position(txn, branch_, index, attrs == nullptr, doc_->search_, memo);
  Branch* child = doc_->new_branch(TypeRef::Map);
  Content c;
  c.kind = ContentKind::Type;
  c.data = child;
  AttrMap a = attrs ? to_attr_map(*attrs) : p.attrs;
  insert_content(txn, branch_, p, std::move(c), std::move(a));
  return MapRef(doc_, child);
}

void TextRef::remove_range(Transaction& txn, uint64_t index, uint64_t length) {
  if (length == 0) return;
  MarkerScope scope(txn, branch_, &txn.marker_owner_);
  TextPositionMemo memo(txn, branch_);
  TextPos p = find_position(txn, branch_, index, true, doc_->search_, memo);
  const uint64_t start_length = length;
  const AttrMap start_attrs = p.attrs;
  Item* start = p.right;
  while (length > 0 && p.right) {
    Item* r = p.right;
    if (!r->deleted()) {
      const ContentKind k = r->content.kind;
      if (k == ContentKind::Type || k == ContentKind::Embed || k == ContentKind::String) {
        if (length < r->len) Engine::clean_start(txn, {r->id.client, r->id.clock + length});
        length -= r->len;
        Engine::delete_item(txn, r);
      }
    }
    forward(p);
  }
  if (start) cleanup_formatting_gap(txn, start, p.right, start_attrs, p.attrs);
  if (!branch_->markers.empty())
    update_marker_changes(branch_, p.index, -static_cast<int64_t>(start_length) + static_cast<int64_t>(length));
}

void TextRef::format(Transaction& txn, uint64_t index, uint64_t length, const Attrs& attrs_in) {
  if (length == 0) return;
  MarkerScope scope(txn, branch_, &txn.marker_owner_);
  TextPositionMemo memo(txn, branch_);
  TextPos p = find_position(txn, branch_, index, false, doc_->search_, memo);
  if (!p.right) return;
  const AttrMap attrs = to_attr_map(attrs_in);
  minimize_attribute_changes(p, attrs);
  AttrMap negated = insert_attributes(txn, branch_, p, attrs);
  while (p.right && (length > 0 || (!negated.empty() && (p.right->deleted() ||
                                                          p.right->content.kind == ContentKind::Format)))) {
    Item* r = p.right;
    if (!r->deleted()) {
      if (r->content.kind == ContentKind::Format) {
        const FormatContent& f = r->content.format();
        if (const Any* wanted = attrs.get(f.key)) {
          if (*wanted == f.value) {
            negated.erase(f.key);
          } else {
            if (length == 0) break;
            negated.set(f.key, f.value);
          }
          Engine::delete_item(txn, r);
        }
      } else {
        if (length < r->len) Engine::clean_start(txn, {r->id.client, r->id.clock + length});
        length -= std::min(length, r->len);
      }
    }
    // Past the range this walk can cross a long run of closing formats at
    // the end of a story; what is in force there matters to no one.
    step(p);
  }
  // Formatting past the end pads with newlines, as other peers do.
  if (length > 0) {
    std::string newlines(length, '\n');
    p.right = Engine::insert_local(txn, branch_, p.left, p.right, nullptr, string_content(newlines));
    forward(p);
  }
  insert_negated_attributes(txn, branch_, p, negated);
}

std::vector<DeltaChunk> TextRef::delta() const {
  std::vector<DeltaChunk> out;
  AttrMap current;
  auto sorted_attrs = [&]() {
    Attrs a = current.entries;
    std::sort(a.begin(), a.end(), [](const auto& x, const auto& y) { return x.first < y.first; });
    return a;
  };
  std::u16string pending;
  auto pack = [&]() {
    if (pending.empty()) return;
    Attrs a = sorted_attrs();
    if (!out.empty() && out.back().kind == DeltaChunk::Kind::Text && out.back().attributes == a) {
      out.back().text += utf16_to_utf8(pending);
    } else {
      DeltaChunk c;
      c.kind = DeltaChunk::Kind::Text;
      c.text = utf16_to_utf8(pending);
      c.attributes = std::move(a);
      out.push_back(std::move(c));
    }
    pending.clear();
  };
  for (const Item* n = branch_->start; n; n = n->right) {
    if (n->deleted()) continue;
    switch (n->content.kind) {
      case ContentKind::String:
        pending += n->content.str();
        break;
      case ContentKind::Embed:
      case ContentKind::Type: {
        pack();
        DeltaChunk c;
        if (n->content.kind == ContentKind::Embed) {
          c.kind = DeltaChunk::Kind::Embed;
          c.embed = n->content.values()[0];
        } else {
          c.kind = DeltaChunk::Kind::Shared;
          c.shared = n->content.branch();
        }
        c.attributes = sorted_attrs();
        out.push_back(std::move(c));
        break;
      }
      case ContentKind::Format:
        pack();
        update_current(current, n->content.format());
        break;
      default:
        break;
    }
  }
  pack();
  return out;
}

}  // namespace vmq::crdt
