// Text: a list of string, embed and format items. Positions count UTF-16
// code units; format items mark where an attribute starts or ends.
#include <algorithm>
#include <array>
#include <optional>

#include "crdt/doc/doc.h"
#include "crdt/doc/engine.h"
#include "crdt/types/attr_map.h"
#include "crdt/types/markers.h"
#include "crdt/types/text_tail.h"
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

void find_next_position(Transaction& txn, TextPos& p, uint64_t count, TextTail* tail) {
  while (p.right && count > 0) {
    ++*p.steps;
    Item* r = p.right;
    if (r->content.kind == ContentKind::Format) {
      if (!r->deleted()) update_current(p.attrs, r->content.format());
    } else if (!r->deleted()) {
      if (count < r->len) {
        Engine::clean_start(txn, {r->id.client, r->id.clock + count});
        if (tail) tail->split(r);
      }
      p.index += r->len;
      count -= r->len;
    }
    p.left = r;
    p.right = r->right;
  }
}

}  // namespace

// Keeps the text's trailing-run index (text_tail.h) across one operation: it
// takes the index when it is still current for the branch, hands it to the
// walks that start right after the last visible item (building it there
// when missing) and stamps it with the branch's change count at the end,
// every change of the operation having been told to it.
struct TextTailScope {
  TextTailScope(Transaction& txn, Branch* branch)
      : doc_(txn.doc()), branch_(branch), enabled_(doc_.text_position_cache()) {
    std::optional<TextTail>& kept = doc_.text_tail_;
    if (!enabled_ || !kept || kept->branch() != branch) return;
    if (kept->changes() == branch->changes) tail_ = &*kept;
    else kept.reset();
  }
  TextTailScope(const TextTailScope&) = delete;
  TextTailScope& operator=(const TextTailScope&) = delete;
  ~TextTailScope() {
    if (tail_) tail_->stamp(branch_->changes);
  }

  // The index while it is in use: every change must be told to it.
  TextTail* tail() const { return tail_; }
  uint64_t& steps() { return doc_.search_.steps; }

  // The index, when p stands right after the last visible item (or at the
  // start of a text without one), so that p.right starts the trailing run.
  TextTail* at_run_start(const TextPos& p) {
    if (!enabled_ || p.index != branch_->length) return nullptr;
    if (p.left ? !p.left->visible() || p.right != p.left->right : p.right != branch_->start) return nullptr;
    if (tail_) return tail_;
    if (short_run(p.right)) return nullptr;
    std::optional<TextTail>& kept = doc_.text_tail_;
    kept.emplace(branch_, branch_->changes);
    if (!kept->build(p.left, p.right, steps())) {
      kept.reset();
      return nullptr;
    }
    tail_ = &*kept;
    return tail_;
  }

  // For a change the index cannot follow.
  void drop() {
    if (!tail_) return;
    doc_.text_tail_.reset();
    tail_ = nullptr;
  }

 private:
  // Whether the run from `first` ends within a few blocks: crossing those
  // is cheaper than building the index (most stories are short).
  bool short_run(const Item* first) {
    constexpr int kIndexedRun = 8;
    for (int i = 0; i < kIndexedRun; ++i, first = first->right) {
      if (!first) return true;
      ++steps();
    }
    return first == nullptr;
  }

  Doc& doc_;
  Branch* branch_;
  bool enabled_;
  TextTail* tail_ = nullptr;
};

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
    if (!enabled_ || !formatting_from_start || p.index != wanted || !p.left || !p.left->visible()) return;
    // The position it replaces lends its storage: the formatting is copied
    // into lists and texts already made instead of new ones. Nothing reads
    // the remembered position again before this lookup ends.
    if (!found_ && kept_ && kept_->from_start) {
      found_ = std::move(kept_->from_start);
      kept_->from_start.reset();
    }
    if (found_) {
      found_->left = p.left;
      found_->index = p.index;
      found_->attrs = p.attrs;
      found_->changes = 0;
    } else {
      found_ = TextPositionCache{p.left, p.index, p.attrs, 0};
    }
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
                      TextPositionMemo& memo, TextTailScope& scope) {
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
    find_next_position(txn, p, index - p.index, scope.tail());
    memo.landed_after_marker(p, index, *m);
    return p;
  }
  if (cached) {
    p.left = cached->left;
    p.right = cached->left->right;
    p.index = cached->index;
    p.attrs = cached->attrs;
    find_next_position(txn, p, index - cached->index, scope.tail());
  } else {
    p.right = b->start;
    find_next_position(txn, p, index, scope.tail());
  }
  memo.landed(p, index, true);
  return p;
}

Content format_content(std::string_view key, Any value) {
  Content c;
  c.kind = ContentKind::Format;
  c.data = std::make_shared<const FormatContent>(FormatContent{std::string(key), std::move(value)});
  return c;
}

// One attribute to format with, read like an AttrMap by the walks below
// without a list made for it.
struct OneAttr {
  std::array<std::pair<std::string_view, Any>, 1> entries;

  const Any* get(std::string_view key) const { return entries[0].first == key ? &entries[0].second : nullptr; }
  const Any& get_or_null(std::string_view key) const {
    static const Any null_value = Any::null();
    return entries[0].first == key ? entries[0].second : null_value;
  }
};

// Moves p, standing at the start of the trailing run, to right before
// target, a live item of the run, or to the end when target is null: past
// blocks the walk there would have stepped over without reading.
void jump(TextPos& p, Item* target, const TextTail& tail) {
  ++*p.steps;
  if (target) {
    p.left = target->left;
    p.right = target;
  } else {
    p.left = tail.last();
    p.right = nullptr;
  }
}

// Integrates content at p and moves p past it.
void place(Transaction& txn, Branch* b, TextPos& p, Content&& content, TextTailScope& scope) {
  const bool in_run = scope.tail() && p.index == b->length;
  Item* item = Engine::insert_local(txn, b, p.left, p.right, nullptr, std::move(content));
  p.right = item;
  forward(p);
  TextTail* tail = scope.tail();
  if (!tail) return;
  if (!item->right) tail->appended(item);
  if (!in_run) return;
  const bool kept = item->content.kind == ContentKind::Format ? tail->format_inserted(item, scope.steps())
                                                               : tail->visible_inserted(item, scope.steps());
  if (!kept) scope.drop();
}

void delete_format(Transaction& txn, Item* item, TextTailScope& scope) {
  Engine::delete_item(txn, item);
  if (scope.tail()) scope.tail()->format_deleted(item);
}

void split_at(Transaction& txn, Item* item, uint64_t offset, TextTailScope& scope) {
  Engine::clean_start(txn, {item->id.client, item->id.clock + offset});
  if (scope.tail()) scope.tail()->split(item);
}

template <typename Attributes>
void minimize_attribute_changes(TextPos& p, const Attributes& attrs, TextTailScope& scope) {
  // At the start of the trailing run only deleted blocks come before its
  // first live item.
  if (TextTail* tail = scope.at_run_start(p)) jump(p, tail->first_live(), *tail);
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

template <typename Attributes>
AttrMap insert_attributes(Transaction& txn, Branch* b, TextPos& p, const Attributes& attrs, TextTailScope& scope) {
  AttrMap negated;
  for (const auto& [key, value] : attrs.entries) {
    Any current = p.attrs.get_or_null(key);
    if (current != value) {
      negated.set(key, current);
      place(txn, b, p, format_content(key, value), scope);
    }
  }
  return negated;
}

// Closes the attributes opened for an insert or formatting. Format items
// already there that close one of them (the same key and value) are passed
// and that key dropped; the walk stops at anything else, a format of a key
// not being closed included, so the closing items go before it.
void insert_negated_attributes(Transaction& txn, Branch* b, TextPos& p, AttrMap& negated, TextTailScope& scope) {
  // With nothing to close the walk would only pass deleted blocks.
  if (negated.empty()) return;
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
  for (const auto& [key, value] : negated.entries) place(txn, b, p, format_content(key, value), scope);
}

void insert_content(Transaction& txn, Branch* b, TextPos& p, Content&& content, AttrMap attrs, TextTailScope& scope) {
  for (const auto& [key, value] : p.attrs.entries)
    if (!attrs.get(key)) attrs.set(key, Any::null());
  minimize_attribute_changes(p, attrs, scope);
  AttrMap negated = insert_attributes(txn, b, p, attrs, scope);
  const uint64_t len = Engine::content_length(content);
  if (!b->markers.empty()) update_marker_changes(b, p.index, static_cast<int64_t>(len));
  place(txn, b, p, std::move(content), scope);
  insert_negated_attributes(txn, b, p, negated, scope);
}

// Removes format items made redundant by a deletion between start and curr:
// one whose value no longer holds where the gap ends (a later format of its
// key overrides it) or that repeats the value already in force before the
// gap. curr_attrs (what holds at curr) forgets a key whose removed format
// had set it.
void cleanup_formatting_gap(Transaction& txn, Item* start, Item* curr, const AttrMap& start_attrs,
                            AttrMap& curr_attrs, TextTailScope& scope) {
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
    delete_format(txn, start, scope);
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
  TextTailScope tail(txn, branch_);
  index = std::min(index, length());
  TextPos p = find_position(txn, branch_, index, true, doc_->search_, memo, tail);
  AttrMap attrs = p.attrs;
  insert_content(txn, branch_, p, string_content(utf8), std::move(attrs), tail);
}

void TextRef::insert(Transaction& txn, uint64_t index, std::string_view utf8, const Attrs& attrs) {
  if (utf8.empty()) return;
  MarkerScope scope(txn, branch_, &txn.marker_owner_);
  TextPositionMemo memo(txn, branch_);
  TextTailScope tail(txn, branch_);
  index = std::min(index, length());
  TextPos p = find_position(txn, branch_, index, false, doc_->search_, memo, tail);
  insert_content(txn, branch_, p, string_content(utf8), to_attr_map(attrs), tail);
}

void TextRef::insert_embed(Transaction& txn, uint64_t index, Any value, const Attrs* attrs) {
  MarkerScope scope(txn, branch_, &txn.marker_owner_);
  TextPositionMemo memo(txn, branch_);
  TextTailScope tail(txn, branch_);
  index = std::min(index, length());
  TextPos p = find_position(txn, branch_, index, attrs == nullptr, doc_->search_, memo, tail);
  Content c;
  c.kind = ContentKind::Embed;
  c.set_value(std::move(value));
  AttrMap a = attrs ? to_attr_map(*attrs) : p.attrs;
  insert_content(txn, branch_, p, std::move(c), std::move(a), tail);
}

MapRef TextRef::insert_embed_map(Transaction& txn, uint64_t index, const Attrs* attrs) {
  MarkerScope scope(txn, branch_, &txn.marker_owner_);
  TextPositionMemo memo(txn, branch_);
  TextTailScope tail(txn, branch_);
  index = std::min(index, length());
  TextPos p = find_position(txn, branch_, index, attrs == nullptr, doc_->search_, memo, tail);
  Branch* child = doc_->new_branch(TypeRef::Map);
  Content c;
  c.kind = ContentKind::Type;
  c.data = child;
  AttrMap a = attrs ? to_attr_map(*attrs) : p.attrs;
  insert_content(txn, branch_, p, std::move(c), std::move(a), tail);
  return MapRef(doc_, child);
}

void TextRef::remove_range(Transaction& txn, uint64_t index, uint64_t length) {
  if (length == 0) return;
  MarkerScope scope(txn, branch_, &txn.marker_owner_);
  TextPositionMemo memo(txn, branch_);
  TextTailScope tail(txn, branch_);
  TextPos p = find_position(txn, branch_, index, true, doc_->search_, memo, tail);
  const uint64_t start_length = length;
  const AttrMap start_attrs = p.attrs;
  Item* start = p.right;
  while (length > 0 && p.right) {
    Item* r = p.right;
    if (!r->deleted()) {
      const ContentKind k = r->content.kind;
      if (k == ContentKind::Type || k == ContentKind::Embed || k == ContentKind::String) {
        if (length < r->len) split_at(txn, r, length, tail);
        length -= r->len;
        Engine::delete_item(txn, r);
      }
    }
    forward(p);
  }
  // With nothing visible left after the range, the trailing run now starts
  // further left.
  if (p.index == branch_->length) tail.drop();
  if (start) cleanup_formatting_gap(txn, start, p.right, start_attrs, p.attrs, tail);
  if (!branch_->markers.empty())
    update_marker_changes(branch_, p.index, -static_cast<int64_t>(start_length) + static_cast<int64_t>(length));
}

namespace {

// format with attributes held either way (AttrMap or OneAttr); the
// transaction's marker owner and the document's search come from the caller,
// which may reach them.
template <typename Attributes>
void format_range(Transaction& txn, Branch** marker_owner, Branch* branch, PositionSearch& search, uint64_t index,
                  uint64_t length, const Attributes& attrs) {
  MarkerScope scope(txn, branch, marker_owner);
  TextPositionMemo memo(txn, branch);
  TextTailScope tail(txn, branch);
  TextPos p = find_position(txn, branch, index, false, search, memo, tail);
  if (!p.right) return;
  minimize_attribute_changes(p, attrs, tail);
  AttrMap negated = insert_attributes(txn, branch, p, attrs, tail);
  bool past_range = false;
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
          delete_format(txn, r, tail);
        }
      } else {
        if (length < r->len) split_at(txn, r, length, tail);
        length -= std::min(length, r->len);
      }
    }
    // Past the range what is in force matters to no one.
    step(p);
    // A range that ends the text is followed by the trailing run, which the
    // walk would cross up to the first live format of the one key being set.
    if (length == 0 && !past_range) {
      past_range = true;
      if (attrs.entries.size() == 1 && !negated.empty())
        if (TextTail* t = tail.at_run_start(p)) jump(p, t->first_of_key(std::string(attrs.entries[0].first)), *t);
    }
  }
  // Formatting past the end pads with newlines, as other peers do.
  if (length > 0) {
    std::string newlines(length, '\n');
    place(txn, branch, p, string_content(newlines), tail);
  }
  insert_negated_attributes(txn, branch, p, negated, tail);
}

}  // namespace

void TextRef::format(Transaction& txn, uint64_t index, uint64_t length, const Attrs& attrs) {
  if (length == 0) return;
  format_with(txn, index, length, to_attr_map(attrs));
}

void TextRef::format(Transaction& txn, uint64_t index, uint64_t length, std::string_view key, Any value) {
  if (length == 0) return;
  const OneAttr attrs{{{{key, std::move(value)}}}};
  format_range(txn, &txn.marker_owner_, branch_, doc_->search_, index, length, attrs);
}

void TextRef::format_with(Transaction& txn, uint64_t index, uint64_t length, const AttrMap& attrs) {
  format_range(txn, &txn.marker_owner_, branch_, doc_->search_, index, length, attrs);
}

namespace {

// The chunk of an embed or shared-type item, without attributes.
DeltaChunk embed_chunk(const Item& item) {
  DeltaChunk chunk;
  if (item.content.kind == ContentKind::Embed) {
    chunk.kind = DeltaChunk::Kind::Embed;
    chunk.embed = item.content.values()[0];
  } else {
    chunk.kind = DeltaChunk::Kind::Shared;
    chunk.shared = item.content.branch();
  }
  return chunk;
}

}  // namespace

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
        DeltaChunk c = embed_chunk(*n);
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

std::vector<DeltaChunk> TextRef::plain_delta() const {
  // What offset and mark checks read, without rebuilding the attributes in
  // force at every chunk.
  std::vector<DeltaChunk> out;
  std::u16string pending;
  auto pack = [&]() {
    if (pending.empty()) return;
    DeltaChunk chunk;
    chunk.kind = DeltaChunk::Kind::Text;
    chunk.text = utf16_to_utf8(pending);
    out.push_back(std::move(chunk));
    pending.clear();
  };
  for (const Item* n = branch_->start; n; n = n->right) {
    if (n->deleted()) continue;
    if (n->content.kind == ContentKind::String) {
      pending += n->content.str();
    } else if (n->content.kind == ContentKind::Embed || n->content.kind == ContentKind::Type) {
      pack();
      out.push_back(embed_chunk(*n));
    }
  }
  pack();
  return out;
}

}  // namespace vmq::crdt
