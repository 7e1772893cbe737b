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

void write_utf16_as_string(Writer& w, std::u16string_view s) {
  w.write_var_uint(utf8_length(s));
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

void write_content(Writer& w, const Item& b, uint64_t offset) {
  const Content& c = b.content;
  switch (c.kind) {
    case ContentKind::Deleted:
      w.write_var_uint(b.len - offset);
      break;
    case ContentKind::Json: {
      const auto& v = c.values();
      w.write_var_uint(v.size() - offset);
      for (size_t i = offset; i < v.size(); ++i)
        w.write_string(v[i].is_undefined() ? std::string("undefined") : any_to_json(v[i]));
      break;
    }
    case ContentKind::Binary:
      w.write_buffer(*std::get<std::shared_ptr<const std::string>>(c.data));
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
      const Branch* t = c.branch();
      w.write_var_uint(static_cast<uint8_t>(t->ref));
      if (t->ref == TypeRef::XmlElement || t->ref == TypeRef::XmlHook) w.write_string(t->node_name);
      break;
    }
    case ContentKind::Any: {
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

void write_block(Writer& w, const Item& b, uint64_t offset) {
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
  write_content(w, b, offset);
}

void write_delete_set(Writer& w, const DeleteSet& ds) {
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

void write_blocks_since(Writer& w, const Doc& doc, const StateVector& remote) {
  std::vector<std::pair<uint64_t, uint64_t>> clients;  // client, first clock to write
  for (const auto& [client, blocks] : doc.store().clients()) {
    if (blocks.empty()) continue;
    auto it = remote.find(client);
    const uint64_t known = it == remote.end() ? 0 : it->second;
    if (doc.store().state(client) > known) clients.emplace_back(client, std::max(known, blocks.front()->id.clock));
  }
  std::sort(clients.begin(), clients.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
  w.write_var_uint(clients.size());
  for (const auto& [client, start] : clients) {
    const auto& blocks = *doc.store().blocks(client);
    const int64_t first = StructStore::find_index(blocks, start);
    w.write_var_uint(blocks.size() - static_cast<size_t>(first));
    w.write_var_uint(client);
    w.write_var_uint(start);
    write_block(w, *blocks[first], start - blocks[first]->id.clock);
    for (size_t i = static_cast<size_t>(first) + 1; i < blocks.size(); ++i) write_block(w, *blocks[i], 0);
  }
}

}  // namespace

// The whole document's delete set, read straight from the blocks.
void write_store_delete_set(Writer& w, const Doc& doc) {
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

std::string encode_state_as_update(const Doc& doc, const StateVector& remote) {
  Writer w;
  w.bytes().reserve(doc.block_count() * 8 + 64);
  write_blocks_since(w, doc, remote);
  write_store_delete_set(w, doc);
  return w.take();
}

std::string encode_update_since(const Doc& doc, const StateVector& since, const DeleteSet& deletes) {
  Writer w;
  write_blocks_since(w, doc, since);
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
