// The per-type JSON codec and the entry points for reading and writing.
//
// Every type with a JSON form has a `Codec<T>` with the same four functions:
// read from text, read from a buffered value, write, and (records only) write
// its members into an object that is already open. Records, unions and
// named values get theirs from a short description (see json/describe.h and
// README.md); a header that only needs to name the codec of a type says
//
//     VMQ_JSON_DECLARE(vmq::pptx::Slide)
//
// after including this file, and the description's .cc says
// VMQ_JSON_DEFINE(vmq::pptx::Slide).
//
// Reading into an object assumes it is freshly default-constructed: fields
// that are absent keep (or are set to) their defaults.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "json/error.h"
#include "json/ordered_text_map.h"
#include "json/value.h"
#include "json/writer.h"

namespace vmq::json {

class TextSource;   // streaming reader over JSON text (json/text_source.h)
class ValueSource;  // reader over a buffered Value (json/value_source.h)

template <typename T>
struct Codec;  // specialised per type

#define VMQ_JSON_CODEC_FUNCTIONS(...)                                    \
  static bool read(::vmq::json::TextSource& source, __VA_ARGS__& out);   \
  static bool read(::vmq::json::ValueSource& source, __VA_ARGS__& out);  \
  static bool write(::vmq::json::Writer& writer, const __VA_ARGS__& value)

// Declares the codec of a described type (use at global scope).
#define VMQ_JSON_DECLARE(...)                                                        \
  namespace vmq::json {                                                              \
  template <>                                                                        \
  struct Codec<__VA_ARGS__> {                                                        \
    VMQ_JSON_CODEC_FUNCTIONS(__VA_ARGS__);                                           \
    static bool write_members(::vmq::json::Writer& writer, const __VA_ARGS__& value); \
  };                                                                                 \
  }

// Scalars and the JSON-core types; lists, optionals and maps are templates
// in json/describe.h.
// Their writers are inline: they are one token each.
#define VMQ_JSON_DECLARE_SCALAR(type, write_call)                              \
  template <>                                                                  \
  struct Codec<type> {                                                         \
    static bool read(::vmq::json::TextSource& source, type& out);              \
    static bool read(::vmq::json::ValueSource& source, type& out);             \
    static bool write(::vmq::json::Writer& w, const type& v) { return write_call; } \
  };
VMQ_JSON_DECLARE_SCALAR(std::string, w.string(v))
VMQ_JSON_DECLARE_SCALAR(bool, w.boolean(v))
VMQ_JSON_DECLARE_SCALAR(int64_t, w.i64(v))
VMQ_JSON_DECLARE_SCALAR(int32_t, w.i64(v))
VMQ_JSON_DECLARE_SCALAR(uint64_t, w.u64(v))
VMQ_JSON_DECLARE_SCALAR(uint32_t, w.u64(v))
VMQ_JSON_DECLARE_SCALAR(uint8_t, w.u64(v))
VMQ_JSON_DECLARE_SCALAR(double, w.f64(v))
#undef VMQ_JSON_DECLARE_SCALAR
template <>
struct Codec<Value> {
  VMQ_JSON_CODEC_FUNCTIONS(Value);
};
template <>
struct Codec<OrderedTextMap> {
  VMQ_JSON_CODEC_FUNCTIONS(OrderedTextMap);
};

namespace detail {
using TextReadFn = bool (*)(TextSource&, void*);
using ValueReadFn = bool (*)(ValueSource&, void*);
// Runs one top-level read: white space, the value, white space, then
// "trailing characters" for anything left. `one_pass_unions` false reads
// every tagged union buffered (the reference reading, which the one-pass
// reading must agree with).
bool run_text(std::string_view text, bool validate_utf8, TextReadFn read, void* out, Error& error,
              bool one_pass_unions = true);
bool run_value(const Value& value, ValueReadFn read, void* out, Error& error);
}  // namespace detail

// Reads a T from JSON bytes; strings must be valid UTF-8.
template <typename T>
Result<T> from_bytes(std::string_view bytes) {
  T out{};
  Error error;
  auto read = [](TextSource& s, void* p) { return Codec<T>::read(s, *static_cast<T*>(p)); };
  if (detail::run_text(bytes, true, read, &out, error)) return Result<T>(std::move(out));
  return Result<T>(std::move(error));
}

// Reads a T from text that is already valid UTF-8 (no UTF-8 check).
template <typename T>
Result<T> from_text(std::string_view text) {
  T out{};
  Error error;
  auto read = [](TextSource& s, void* p) { return Codec<T>::read(s, *static_cast<T*>(p)); };
  if (detail::run_text(text, false, read, &out, error)) return Result<T>(std::move(out));
  return Result<T>(std::move(error));
}

// Reads a T from JSON bytes with every tagged union read buffered, never in
// one pass: the same value or error as from_bytes, more slowly (for checks
// of the one-pass reading).
template <typename T>
Result<T> from_bytes_buffered(std::string_view bytes) {
  T out{};
  Error error;
  auto read = [](TextSource& s, void* p) { return Codec<T>::read(s, *static_cast<T*>(p)); };
  if (detail::run_text(bytes, true, read, &out, error, false)) return Result<T>(std::move(out));
  return Result<T>(std::move(error));
}

// Reads a T from a buffered value; the errors carry no position.
template <typename T>
Result<T> from_value(const Value& value) {
  T out{};
  Error error;
  auto read = [](ValueSource& s, void* p) { return Codec<T>::read(s, *static_cast<T*>(p)); };
  if (detail::run_value(value, read, &out, error)) return Result<T>(std::move(out));
  return Result<T>(std::move(error));
}

// Appends the compact JSON form of `value` to `out`. Never fails.
template <typename T>
void append_json(std::string& out, const T& value) {
  Writer writer(out, Writer::Staged{});
  Codec<T>::write(writer, value);
  writer.finish();
}

template <typename T>
std::string to_json(const T& value) {
  std::string out;
  append_json(out, value);
  return out;
}

// Writes `value` into any sink; false once the sink refused a piece.
template <typename T>
bool write_json(ByteSink& sink, const T& value) {
  Writer writer(sink);
  return Codec<T>::write(writer, value) && writer.ok();
}

// Measures `value` against the budget: nothing on success (the budget is
// reduced by the compact length), else the error "over budget".
template <typename T>
std::optional<Error> write_budgeted(BudgetedWriter& sink, const T& value) {
  if (write_json(sink, value)) return std::nullopt;
  return Error{kOverBudget, 0, 0};
}

}  // namespace vmq::json
