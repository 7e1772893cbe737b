// Encoding of a document's blocks and delete set, and of state vectors, in
// the v1 format. Clients are written in descending id order, so equal
// documents give equal bytes.
#include <algorithm>

#include "crdt/doc/doc.h"
#include "crdt/doc/engine.h"
#include "crdt/encoding/any_codec.h"
#include "crdt/encoding/writer.h"
#include "crdt/update/update.h"

namespace vmq::crdt {

namespace {

// UTF-8 length of UTF-16 text as a JavaScript TextEncoder writes it (lone
// surrogates become the three-byte U+FFFD).
size_t utf8_length(std::u16string_view s) {
  size_t n = 0;
  for (size_t i = 0; i < s.size(); ++i) {
    const char16_t c = s[i];
    if (c < 0x80) n += 1;
    else if (c < 0x800) n += 2;
    else if (c >= 0xd800 && c <= 0xdbff && i + 1 < s.size() && s[i + 1] >= 0xdc00 && s[i + 1] <= 0xdfff) {
      n += 4;
      ++i;
    } else n += 3;
  }
  return n;
}

template <typename Sink>
void write_utf16_as_string(Sink& w, std::u16string_view s) {
  const size_t length = utf8_length(s);
  if constexpr (Sink::kCounts) {
    w.write_buffer_of(length);
  } else {
    w.write_var_uint(length);
    bool ascii = true;
    for (char16_t c : s) ascii &= c < 0x80;
    std::string& out = w.bytes();
    if (ascii) {
      const size_t at = out.size();
      out.resize(at + s.size());
      for (size_t i = 0; i < s.size(); ++i) out[at + i] = static_cast<char>(s[i]);
      return;
    }
    out += utf16_to_utf8(s);
  }
}

// `len` is the block's length; `offset` the clocks of it already known.
template <typename Sink>
void write_content(Sink& w, const Content& c, uint64_t len, uint64_t offset) {
  switch (c.kind) {
    case ContentKind::Deleted:
      w.write_var_uint(len - offset);
      break;
    case ContentKind::Json: {
      const auto& v = c.values();
      w.write_var_uint(v.size() - offset);
      for (size_t i = offset; i < v.size(); ++i)
        w.write_string(v[i].is_undefined() ? std::string("undefined") : any_to_json(v[i]));
      break;
    }
    case ContentKind::Binary:
      if constexpr (Sink::kCounts) {
        w.write_buffer_of(w.bounding() ? c.binary_size_bound() : c.binary_size());
      } else {
        w.write_buffer(c.binary());
      }
      break;
    case ContentKind::String:
      write_utf16_as_string(w, std::u16string_view(c.str()).substr(offset));
      break;
    case ContentKind::Embed:
      w.write_string(any_to_json(c.values()[0]));
      break;
    case ContentKind::Format:
      w.write_string(c.format().key);
      w.write_string(any_to_json(c.format().value));
      break;
    case ContentKind::Type: {
      // An integrated type has its branch; a decoded one still waiting to
      // be integrated has its spec.
      TypeRef ref = TypeRef::Array;
      const std::string* node_name = nullptr;
      if (const auto* spec = std::get_if<std::shared_ptr<const TypeSpec>>(&c.data)) {
        ref = (*spec)->ref;
        node_name = &(*spec)->node_name;
      } else {
        ref = c.branch()->ref;
        node_name = &c.branch()->node_name;
      }
      w.write_var_uint(static_cast<uint8_t>(ref));
      if (ref == TypeRef::XmlElement || ref == TypeRef::XmlHook) w.write_string(*node_name);
      break;
    }
    case ContentKind::Any: {
      if constexpr (Sink::kCounts) {
        if (const DeferredValue* deferred = c.deferred_value()) {
          w.write_var_uint(1 - offset);
          if (offset == 0) write_any(w, deferred->value_to_measure());
          break;
        }
      }
      const auto& v = c.values();
      w.write_var_uint(v.size() - offset);
      for (size_t i = offset; i < v.size(); ++i) write_any(w, v[i]);
      break;
    }
    case ContentKind::Doc: {
      const auto& d = *std::get<std::shared_ptr<const DocContent>>(c.data);
      w.write_string(d.guid);
      write_any(w, d.options);
      break;
    }
    case ContentKind::GC:
      break;
  }
}

template <typename Sink>
void write_block(Sink& w, const Item& b, uint64_t offset) {
  if (b.is_gc()) {
    w.write_u8(0);
    w.write_var_uint(b.len - offset);
    return;
  }
  const bool has_origin = offset > 0 || b.has_origin();
  const ID origin = offset > 0 ? ID{b.id.client, b.id.clock + offset - 1} : b.origin;
  const bool has_right = b.has_right_origin();
  uint8_t info = static_cast<uint8_t>(b.content.kind) & 0x1f;
  if (has_origin) info |= 0x80;
  if (has_right) info |= 0x40;
  if (b.parent_sub) info |= 0x20;
  w.write_u8(info);
  if (has_origin) {
    w.write_var_uint(origin.client);
    w.write_var_uint(origin.clock);
  }
  if (has_right) {
    w.write_var_uint(b.right_origin.client);
    w.write_var_uint(b.right_origin.clock);
  }
  if (!has_origin && !has_right) {
    const Branch* parent = b.parent;
    if (!parent->item) {
      w.write_var_uint(1);
      w.write_string(parent->root_name);
    } else {
      w.write_var_uint(0);
      w.write_var_uint(parent->item->id.client);
      w.write_var_uint(parent->item->id.clock);
    }
    if (b.parent_sub) w.write_string(*b.parent_sub);
  }
  write_content(w, b.content, b.len, offset);
}

// A decoded struct still waiting for what it depends on, written as it came.
template <typename Sink>
void write_struct_ref(Sink& w, const StructRef& s, uint64_t offset) {
  if (s.is_gc) {
    w.write_u8(0);
    w.write_var_uint(s.len - offset);
    return;
  }
  const bool has_origin = offset > 0 || s.origin.has_value();
  const ID origin = offset > 0 ? ID{s.id.client, s.id.clock + offset - 1} : s.origin.value_or(ID{});
  const bool has_right = s.right_origin.has_value();
  uint8_t info = static_cast<uint8_t>(s.content.kind) & 0x1f;
  if (has_origin) info |= 0x80;
  if (has_right) info |= 0x40;
  if (s.parent_sub) info |= 0x20;
  w.write_u8(info);
  if (has_origin) {
    w.write_var_uint(origin.client);
    w.write_var_uint(origin.clock);
  }
  if (has_right) {
    w.write_var_uint(s.right_origin->client);
    w.write_var_uint(s.right_origin->clock);
  }
  if (!has_origin && !has_right) {
    if (const auto* root = std::get_if<std::string>(&s.parent)) {
      w.write_var_uint(1);
      w.write_string(*root);
    } else {
      const ID parent = std::get_if<ID>(&s.parent) ? std::get<ID>(s.parent) : ID{};
      w.write_var_uint(0);
      w.write_var_uint(parent.client);
      w.write_var_uint(parent.clock);
    }
    if (s.parent_sub) w.write_string(*s.parent_sub);
  }
  write_content(w, s.content, s.len, offset);
}

template <typename Sink>
void write_delete_set(Sink& w, const DeleteSet& ds) {
  w.write_var_uint(ds.clients().size());
  for (auto it = ds.clients().rbegin(); it != ds.clients().rend(); ++it) {
    w.write_var_uint(it->first);
    w.write_var_uint(it->second.size());
    for (const DeleteRange& r : it->second) {
      w.write_var_uint(r.clock);
      w.write_var_uint(r.len);
    }
  }
}

}  // namespace

namespace {

// One client's part: the blocks of the store from `known` on, then the
// structs waiting for earlier updates, with Skip structs over the gaps
// between them, as Yjs writes pending structs into a full update.
struct ClientPart {
  uint64_t client = 0;
  uint64_t start = 0;       // first clock written
  int64_t first_block = -1;  // index of the first store block, -1: none
  std::vector<const StructRef*> pending;
};

template <typename Sink>
void write_client_part(Sink& w, const Doc& doc, const ClientPart& part) {
  const StructStore::Blocks* blocks = doc.store().blocks(part.client);
  size_t count = 0;
  uint64_t clock = part.start;
  if (part.first_block >= 0) {
    count += blocks->size() - static_cast<size_t>(part.first_block);
    clock = doc.store().state(part.client);
  }
  for (const StructRef* s : part.pending) {
    if (s->id.clock > clock) ++count;  // a Skip first
    clock = std::max(clock, s->id.clock + s->len);
    ++count;
  }
  w.write_var_uint(count);
  w.write_var_uint(part.client);
  w.write_var_uint(part.start);
  clock = part.start;
  if (part.first_block >= 0) {
    const auto first = static_cast<size_t>(part.first_block);
    write_block(w, *(*blocks)[first], part.start - (*blocks)[first]->id.clock);
    for (size_t i = first + 1; i < blocks->size(); ++i) write_block(w, *(*blocks)[i], 0);
    clock = doc.store().state(part.client);
  }
  for (const StructRef* s : part.pending) {
    if (s->id.clock > clock) {
      w.write_u8(10);
      w.write_var_uint(s->id.clock - clock);
      clock = s->id.clock;
    }
    write_struct_ref(w, *s, clock - s->id.clock);
    clock = s->id.clock + s->len;
  }
}

template <typename Sink>
void write_blocks_since(Sink& w, const Doc& doc, const StateVector& remote, bool with_pending) {
  std::vector<ClientPart> parts;
  auto known_of = [&](uint64_t client) {
    auto it = remote.find(client);
    return it == remote.end() ? uint64_t{0} : it->second;
  };
  for (const auto& [client, blocks] : doc.store().clients()) {
    if (blocks.empty()) continue;
    const uint64_t known = known_of(client);
    if (doc.store().state(client) <= known) continue;
    ClientPart part;
    part.client = client;
    part.start = std::max(known, blocks.front()->id.clock);
    part.first_block = StructStore::find_index(blocks, part.start);
    parts.push_back(std::move(part));
  }
  std::sort(parts.begin(), parts.end(), [](const auto& a, const auto& b) { return a.client < b.client; });
  for (const auto& [client, queue] : doc.pending_structs()) {
    if (!with_pending) break;
    const uint64_t from = std::max(known_of(client), doc.store().state(client));
    std::vector<const StructRef*> waiting;
    uint64_t covered = from;
    for (const auto& [clock, s] : queue) {
      // Overlapping entries can wait side by side; each clock goes once.
      if (s.id.clock + s.len <= covered) continue;
      waiting.push_back(&s);
      covered = s.id.clock + s.len;
    }
    if (waiting.empty()) continue;
    auto at = std::lower_bound(parts.begin(), parts.end(), client,
                               [](const ClientPart& p, uint64_t c) { return p.client < c; });
    if (at == parts.end() || at->client != client) {
      ClientPart part;
      part.client = client;
      part.start = std::max(from, waiting.front()->id.clock);
      at = parts.insert(at, std::move(part));
    }
    at->pending = std::move(waiting);
  }
  std::sort(parts.begin(), parts.end(), [](const auto& a, const auto& b) { return a.client > b.client; });
  w.write_var_uint(parts.size());
  for (const ClientPart& part : parts) write_client_part(w, doc, part);
}

// The whole document's delete set, read straight from the blocks.
template <typename Sink>
void write_store_deletions(Sink& w, const Doc& doc) {
  std::vector<std::pair<uint64_t, std::vector<DeleteRange>>> clients;
  for (const auto& [client, blocks] : doc.store().clients()) {
    std::vector<DeleteRange> ranges;
    for (const Item* b : blocks) {
      if (!b->deleted()) continue;
      if (!ranges.empty() && ranges.back().clock + ranges.back().len == b->id.clock) ranges.back().len += b->len;
      else ranges.push_back({b->id.clock, b->len});
    }
    if (!ranges.empty()) clients.emplace_back(client, std::move(ranges));
  }
  if (!doc.pending_delete_set().empty()) {
    // Deletions of structs not here yet go along, as Yjs sends them.
    DeleteSet all;
    for (const auto& [client, ranges] : clients)
      for (const DeleteRange& r : ranges) all.add(client, r.clock, r.len);
    all.merge_from(doc.pending_delete_set());
    all.normalize();
    write_delete_set(w, all);
    return;
  }
  std::sort(clients.begin(), clients.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
  w.write_var_uint(clients.size());
  for (const auto& [client, ranges] : clients) {
    w.write_var_uint(client);
    w.write_var_uint(ranges.size());
    for (const DeleteRange& r : ranges) {
      w.write_var_uint(r.clock);
      w.write_var_uint(r.len);
    }
  }
}

}  // namespace

std::string encode_state_as_update(const Doc& doc, const StateVector& remote) {
  Writer w;
  w.bytes().reserve(doc.block_count() * 8 + 64);
  write_blocks_since(w, doc, remote, true);
  write_store_deletions(w, doc);
  return w.take();
}

namespace {

uint64_t count_state_as_update(const Doc& doc, const StateVector& remote, bool bounding) {
  SizeCounter w(bounding);
  write_blocks_since(w, doc, remote, true);
  write_store_deletions(w, doc);
  return w.size();
}

}  // namespace

uint64_t state_as_update_size(const Doc& doc, const StateVector& remote) {
  return count_state_as_update(doc, remote, false);
}

bool state_as_update_fits(const Doc& doc, uint64_t limit) {
  // A length prefix never shrinks as its buffer grows, so a count with
  // bounds in place of lengths is no shorter than the real one.
  if (count_state_as_update(doc, {}, true) <= limit) return true;
  return count_state_as_update(doc, {}, false) <= limit;
}

std::string encode_update_since(const Doc& doc, const StateVector& since, const DeleteSet& deletes) {
  Writer w;
  write_blocks_since(w, doc, since, false);
  write_delete_set(w, deletes);
  return w.take();
}

std::string encode_state_vector(const StateVector& sv) {
  Writer w;
  w.write_var_uint(sv.size());
  for (auto it = sv.rbegin(); it != sv.rend(); ++it) {
    w.write_var_uint(it->first);
    w.write_var_uint(it->second);
  }
  return w.take();
}

}  // namespace vmq::crdt
