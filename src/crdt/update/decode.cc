// Decoding of v1 updates into StructRefs. Nothing here touches a document, so
// a malformed update can never leave one half-changed.
#include "crdt/doc/engine.h"
#include "crdt/encoding/any_codec.h"
#include "crdt/encoding/reader.h"
#include "crdt/update/decode_unseen.h"
#include "crdt/update/update.h"

namespace vmq::crdt {

namespace {

// Clocks stay within the exact integer range of a JavaScript number, so
// clock arithmetic can never overflow.
constexpr uint64_t kMaxClock = (uint64_t{1} << 53);

bool parse_json_value(Reader& in, std::string_view text, Any* out) {
  std::string error;
  if (!any_from_json(text, out, &error)) {
    in.fail(decode_text::json(error));
    return false;
  }
  return true;
}

bool read_content(Reader& in, uint8_t ref, Content* c, uint64_t* len) {
  switch (ref) {
    case 1: {  // Deleted
      c->kind = ContentKind::Deleted;
      *len = in.read_var_uint();
      return in.ok();
    }
    case 2: {  // JSON
      c->kind = ContentKind::Json;
      const uint64_t count = in.read_var_uint();
      if (!in.check_count(count)) return false;
      std::vector<Any> values;
      values.reserve(static_cast<size_t>(count));
      for (uint64_t i = 0; i < count && in.ok(); ++i) {
        std::string_view text = in.read_string();
        if (!in.ok()) return false;
        Any v;
        if (text == "undefined") v = Any::undefined();
        else if (!parse_json_value(in, text, &v)) return false;
        values.push_back(std::move(v));
      }
      *len = values.size();
      c->data = std::move(values);
      return in.ok();
    }
    case 3: {  // Binary
      c->kind = ContentKind::Binary;
      c->data = std::make_shared<const BinaryBytes>(std::string(in.read_buffer()));
      *len = 1;
      return in.ok();
    }
    case 4: {  // String
      c->kind = ContentKind::String;
      std::u16string s = utf8_to_utf16(in.read_string());
      *len = s.size();
      c->data = std::move(s);
      return in.ok();
    }
    case 5: {  // Embed
      c->kind = ContentKind::Embed;
      std::string_view text = in.read_string();
      Any v;
      if (!in.ok() || !parse_json_value(in, text, &v)) return false;
      c->set_value(std::move(v));
      *len = 1;
      return true;
    }
    case 6: {  // Format
      c->kind = ContentKind::Format;
      std::string key(in.read_string());
      std::string_view text = in.read_string();
      Any v;
      if (!in.ok() || !parse_json_value(in, text, &v)) return false;
      c->data = std::make_shared<const FormatContent>(FormatContent{std::move(key), std::move(v)});
      *len = 1;
      return true;
    }
    case 7: {  // Type
      c->kind = ContentKind::Type;
      const uint64_t type_ref = in.read_var_uint();
      if (!in.ok()) return false;
      if (type_ref > 6) {
        in.fail(std::string(decode_text::kUnexpectedValue));
        return false;
      }
      auto spec = std::make_shared<TypeSpec>();
      spec->ref = static_cast<TypeRef>(type_ref);
      if (spec->ref == TypeRef::XmlElement || spec->ref == TypeRef::XmlHook) spec->node_name = in.read_string();
      c->data = std::shared_ptr<const TypeSpec>(std::move(spec));
      *len = 1;
      return in.ok();
    }
    case 8: {  // Any
      c->kind = ContentKind::Any;
      const uint64_t count = in.read_var_uint();
      if (!in.check_count(count)) return false;
      std::vector<Any> values;
      values.reserve(static_cast<size_t>(count));
      for (uint64_t i = 0; i < count && in.ok(); ++i) values.push_back(read_any(in));
      *len = values.size();
      c->data = std::move(values);
      return in.ok();
    }
    case 9: {  // Doc
      c->kind = ContentKind::Doc;
      std::string guid(in.read_string());
      Any options = read_any(in);
      if (!in.ok()) return false;
      if (options.kind() != Any::Kind::Object) {
        in.fail(decode_text::target_type("Options"));
        return false;
      }
      c->data = std::make_shared<const DocContent>(DocContent{std::move(guid), std::move(options)});
      *len = 1;
      return true;
    }
    default:
      in.fail(std::string(decode_text::kUnexpectedValue));
      return false;
  }
}

ID read_id(Reader& in) {
  ID id;
  id.client = in.read_var_uint();
  id.clock = in.read_var_uint();
  if (in.ok() && id.clock >= kMaxClock) in.fail(std::string(decode_text::kUnexpectedValue));
  return id;
}

bool read_client_structs(Reader& in, std::vector<std::pair<uint64_t, std::vector<StructRef>>>* clients) {
  const uint64_t count = in.read_var_uint();
  if (!in.check_count(count)) return false;
  const uint64_t client = in.read_var_uint();
  uint64_t clock = in.read_var_uint();
  if (!in.ok()) return false;
  std::vector<StructRef> refs;
  refs.reserve(static_cast<size_t>(count));
  for (uint64_t i = 0; i < count; ++i) {
    const uint8_t info = in.read_u8();
    if (!in.ok()) return false;
    const uint8_t ref = info & 0x1f;
    uint64_t len = 0;
    StructRef s;
    s.id = {client, clock};
    if (ref == 0 || ref == 10) {  // GC or Skip
      len = in.read_var_uint();
      s.is_gc = true;
    } else {
      if (info & 0x80) s.origin = read_id(in);
      if (info & 0x40) s.right_origin = read_id(in);
      if ((info & 0xc0) == 0) {
        if (in.read_var_uint() == 1) s.parent = std::string(in.read_string());
        else s.parent = read_id(in);
        if (info & 0x20) s.parent_sub = std::string(in.read_string());
      }
      if (!in.ok()) return false;
      if (!read_content(in, ref, &s.content, &len)) return false;
    }
    if (!in.ok()) return false;
    // Empty blocks and clocks past the safe range have no meaning.
    if (len == 0 || len >= kMaxClock || clock + len >= kMaxClock) {
      in.fail(std::string(decode_text::kUnexpectedValue));
      return false;
    }
    s.len = len;
    clock += len;
    if (ref != 10) refs.push_back(std::move(s));
  }
  clients->emplace_back(client, std::move(refs));
  return true;
}

// Walks one client's known ranges alongside its incoming ones, which come
// mostly in clock order, so a range is looked up in amortized constant time.
class KnownCursor {
 public:
  explicit KnownCursor(const std::vector<DeleteRange>* ranges) : ranges_(ranges) {}

  bool covers(uint64_t clock, uint64_t len) {
    if (ranges_ == nullptr) return false;
    const std::vector<DeleteRange>& known = *ranges_;
    if (clock < last_clock_) at_ = 0;  // out of order: start over
    last_clock_ = clock;
    while (at_ < known.size() && known[at_].clock + known[at_].len <= clock) ++at_;
    return at_ < known.size() && known[at_].clock <= clock && clock + len <= known[at_].clock + known[at_].len;
  }

 private:
  const std::vector<DeleteRange>* ranges_;
  size_t at_ = 0;
  uint64_t last_clock_ = 0;
};

bool read_delete_set(Reader& in, DeleteSet* ds, const DeleteSet* known) {
  const uint64_t clients = in.read_var_uint();
  if (!in.check_count(clients)) return false;
  for (uint64_t c = 0; c < clients; ++c) {
    const uint64_t client = in.read_var_uint();
    const uint64_t ranges = in.read_var_uint();
    if (!in.check_count(ranges)) return false;
    if (ranges == 0) continue;
    const std::vector<DeleteRange>* known_ranges = nullptr;
    if (known != nullptr) {
      auto found = known->clients().find(client);
      if (found != known->clients().end()) known_ranges = &found->second;
    }
    KnownCursor cursor(known_ranges);
    auto& into = ds->clients()[client];
    for (uint64_t r = 0; r < ranges; ++r) {
      const uint64_t clock = in.read_var_uint();
      const uint64_t len = in.read_var_uint();
      if (!in.ok()) return false;
      if (clock >= kMaxClock || len >= kMaxClock || clock + len >= kMaxClock) {
        in.fail(std::string(decode_text::kUnexpectedValue));
        return false;
      }
      if (len == 0 || cursor.covers(clock, len)) continue;
      // Mostly in clock order: a range that starts where the last ends extends it.
      if (!into.empty() && into.back().clock + into.back().len == clock) {
        into.back().len += len;
      } else {
        into.push_back({clock, len});
      }
    }
    if (into.empty()) ds->clients().erase(client);  // only empty or known ranges
  }
  return in.ok();
}

}  // namespace

namespace {

DecodeResult decode(std::string_view bytes, const DeleteSet* known) {
  DecodeResult result;
  Reader in(bytes);
  DecodedUpdate update;
  const uint64_t clients = in.read_var_uint();
  if (in.ok() && clients > in.remaining()) {
    // Every client entry takes at least three bytes; refuse to reserve a
    // table the bytes cannot fill.
    in.fail(decode_text::allocation("client table of " + std::to_string(clients) + " entries exceeds the " +
                                    std::to_string(in.remaining()) + " bytes left"));
  }
  if (in.ok()) update.clients.reserve(static_cast<size_t>(clients));
  for (uint64_t i = 0; i < clients && in.ok(); ++i) read_client_structs(in, &update.clients);
  if (in.ok()) read_delete_set(in, &update.delete_set, known);
  if (!in.ok()) {
    result.error = in.error();
    return result;
  }
  update.delete_set.normalize();
  result.position = in.position();
  result.update = std::move(update);
  return result;
}

}  // namespace

DecodeResult decode_update_v1(std::string_view bytes) { return decode(bytes, nullptr); }

DecodeResult decode_update_v1_unseen(std::string_view bytes, const DeleteSet& known) { return decode(bytes, &known); }

StateVectorResult decode_state_vector(std::string_view bytes) {
  StateVectorResult result;
  Reader in(bytes);
  StateVector sv;
  const uint64_t count = in.read_var_uint();
  if (in.check_count(count)) {
    for (uint64_t i = 0; i < count && in.ok(); ++i) {
      const uint64_t client = in.read_var_uint();
      const uint64_t clock = in.read_var_uint();
      if (in.ok()) sv[client] = clock;
    }
  }
  if (!in.ok()) {
    result.error = in.error();
    return result;
  }
  result.position = in.position();
  result.vector = std::move(sv);
  return result;
}

}  // namespace vmq::crdt
