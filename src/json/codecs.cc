// Codecs of the scalar kinds, the buffered value and the ordered text map,
// and the top-level read entry points.
#include <limits>

#include "json/codec.h"
#include "json/detail/unexpected.h"
#include "json/text_source.h"
#include "json/value_source.h"

namespace vmq::json {

namespace detail {

bool run_text(std::string_view text, bool validate_utf8, TextReadFn read, void* out, Error& error,
              bool one_pass_unions) {
  TextSource source(text, validate_utf8, error);
  if (!one_pass_unions) source.stop_streaming_unions();
  if (!read(source, out)) return false;
  if (source.peek_ws() >= 0) return source.fail_peek("trailing characters");
  return true;
}

bool run_value(const Value& value, ValueReadFn read, void* out, Error& error) {
  ValueSource source(value, error);
  return read(source, out);
}

}  // namespace detail

bool ValueSource::invalid_type(std::string_view expecting) {
  return fail(detail::invalid_type(value_->unexpected(), expecting));
}

namespace {

// Range check of an integer read as unsigned or signed 64 bits.
template <typename I>
bool fits(uint64_t u) {
  return u <= static_cast<uint64_t>(std::numeric_limits<I>::max());
}
template <typename I>
bool fits_signed(int64_t i) {
  return i >= static_cast<int64_t>(std::numeric_limits<I>::min()) &&
         (i < 0 || static_cast<uint64_t>(i) <= static_cast<uint64_t>(std::numeric_limits<I>::max()));
}

// What the integer reader found, and whether it fits I; the message when not.
template <typename I, typename Found>
bool integer_from(Number::Kind kind, uint64_t u, int64_t i, const Found& found, std::string_view width, I& out,
                  std::string& message) {
  if (kind == Number::Kind::U64) {
    if (!fits<I>(u)) {
      message = detail::invalid_value(found(), width);
      return false;
    }
    out = static_cast<I>(u);
    return true;
  }
  if (kind == Number::Kind::I64) {
    if (!fits_signed<I>(i)) {
      message = detail::invalid_value(found(), width);
      return false;
    }
    out = static_cast<I>(i);
    return true;
  }
  message = detail::invalid_type(found(), width);
  return false;
}

template <typename I>
bool read_integer_text(TextSource& s, I& out, std::string_view width) {
  Number n;
  if (!s.read_number(n, width)) return false;
  if (n.kind == Number::Kind::U64 && fits<I>(n.u)) {
    out = static_cast<I>(n.u);
    return true;
  }
  std::string message;
  if (integer_from(n.kind, n.u, n.i, [&] { return n.unexpected(); }, width, out, message)) return true;
  return s.fail_here(message);
}

template <typename I>
bool read_integer_value(ValueSource& s, I& out, std::string_view width) {
  const Value& v = s.value();
  std::string message;
  switch (v.kind()) {
    case Value::Kind::U64:
      if (integer_from(Number::Kind::U64, v.as_u64(), 0, [&] { return v.unexpected(); }, width, out, message)) return true;
      return s.fail(std::move(message));
    case Value::Kind::I64:
      if (integer_from(Number::Kind::I64, 0, v.as_i64(), [&] { return v.unexpected(); }, width, out, message)) return true;
      return s.fail(std::move(message));
    default: return s.invalid_type(width);
  }
}

}  // namespace

// ---- text ----
bool Codec<std::string>::read(TextSource& s, std::string& out) { return s.read_string(out); }
bool Codec<std::string>::read(ValueSource& s, std::string& out) {
  if (!s.value().is_string()) return s.invalid_type("a string");
  out = s.value().as_string();
  return true;
}

// ---- bool ----
bool Codec<bool>::read(TextSource& s, bool& out) { return s.read_bool(out); }
bool Codec<bool>::read(ValueSource& s, bool& out) {
  if (s.value().kind() != Value::Kind::Bool) return s.invalid_type("a boolean");
  out = s.value().as_bool();
  return true;
}

// ---- integers ----
#define VMQ_JSON_INTEGER_CODEC(type, width)                                                            \
  bool Codec<type>::read(TextSource& s, type& out) { return read_integer_text<type>(s, out, width); } \
  bool Codec<type>::read(ValueSource& s, type& out) { return read_integer_value<type>(s, out, width); }
VMQ_JSON_INTEGER_CODEC(int64_t, "i64")
VMQ_JSON_INTEGER_CODEC(int32_t, "i32")
VMQ_JSON_INTEGER_CODEC(uint64_t, "u64")
VMQ_JSON_INTEGER_CODEC(uint32_t, "u32")
VMQ_JSON_INTEGER_CODEC(uint8_t, "u8")
#undef VMQ_JSON_INTEGER_CODEC

// ---- f64 ----
bool Codec<double>::read(TextSource& s, double& out) {
  Number n;
  if (!s.read_number(n, "f64")) return false;
  switch (n.kind) {
    case Number::Kind::U64: out = static_cast<double>(n.u); break;
    case Number::Kind::I64: out = static_cast<double>(n.i); break;
    case Number::Kind::F64: out = n.f; break;
  }
  return true;
}
bool Codec<double>::read(ValueSource& s, double& out) {
  const Value& v = s.value();
  switch (v.kind()) {
    case Value::Kind::U64: out = static_cast<double>(v.as_u64()); return true;
    case Value::Kind::I64: out = static_cast<double>(v.as_i64()); return true;
    case Value::Kind::F64: out = v.as_f64(); return true;
    default: return s.invalid_type("f64");
  }
}

// ---- buffered value ----
bool Codec<Value>::read(TextSource& s, Value& out) { return s.buffer_value(out); }
bool Codec<Value>::read(ValueSource& s, Value& out) {
  out = s.value();
  return true;
}
bool Codec<Value>::write(Writer& w, const Value& v) {
  switch (v.kind()) {
    case Value::Kind::Null: return w.null();
    case Value::Kind::Bool: return w.boolean(v.as_bool());
    case Value::Kind::U64: return w.u64(v.as_u64());
    case Value::Kind::I64: return w.i64(v.as_i64());
    case Value::Kind::F64: return w.f64(v.as_f64());
    case Value::Kind::String: return w.string(v.as_string());
    case Value::Kind::Array:
      if (!w.begin_array()) return false;
      for (const Value& item : v.as_array()) {
        if (!write(w, item)) return false;
      }
      return w.end_array();
    case Value::Kind::Object:
      if (!w.begin_object()) return false;
      for (const Member& m : v.as_object()) {
        if (!w.key(m.first) || !write(w, m.second)) return false;
      }
      return w.end_object();
  }
  return false;
}

// ---- ordered text map ----
bool Codec<OrderedTextMap>::read(TextSource& s, OrderedTextMap& out) {
  int c = s.peek_ws();
  if (c != '{') {
    if (c < 0) return s.fail_peek("EOF while parsing a value");
    return s.invalid_type_here("a map");
  }
  if (!s.enter()) return false;
  bool first = true;
  bool ok = true;
  std::string key;
  for (;;) {
    std::string_view key_view;
    int r = s.next_key(first, key_view);
    if (r <= 0) {
      ok = r == 0;
      break;
    }
    key.assign(key_view);
    std::string_view value;
    if (!s.object_colon() || !s.read_string_view(value)) {
      ok = false;
      break;
    }
    out.set(key, value);
  }
  s.leave();
  return s.end_object(ok);
}
bool Codec<OrderedTextMap>::read(ValueSource& s, OrderedTextMap& out) {
  if (!s.value().is_object()) return s.invalid_type("a map");
  for (const Member& m : s.value().as_object()) {
    if (!m.second.is_string()) {
      ValueSource child = s.child(m.second);
      return child.invalid_type("a string");
    }
    out.set(m.first, m.second.as_string());
  }
  return true;
}
bool Codec<OrderedTextMap>::write(Writer& w, const OrderedTextMap& v) {
  if (!w.begin_object()) return false;
  for (const auto& [key, value] : v.entries()) {
    if (!w.key(key) || !w.string(value)) return false;
  }
  return w.end_object();
}

}  // namespace vmq::json
