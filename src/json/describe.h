// Declarative JSON descriptions of records, named values and unions.
//
// Include this only in the .cc that holds a description (it carries the
// reading and writing templates). A description is a specialisation of
// `Describe<T>` with one `shape`, followed by VMQ_JSON_DEFINE(T) at global
// scope, which instantiates T's codec in that .cc:
//
//   template <> struct vmq::json::Describe<Crop> {
//     static constexpr auto shape = record<Crop>("PictureCrop",   // "struct PictureCrop"
//         field("left", &Crop::left),                  // required
//         field("note", &Crop::note).skip_if_none(),   // optional, left out when none
//         field("tags", &Crop::tags).defaulted().skip_if_empty());
//   };
//   VMQ_JSON_DEFINE(Crop)
//
// Field rules (member type decides the value kind):
//   std::string, bool, int64_t, int32_t, uint64_t, uint32_t, uint8_t, double,
//   std::vector<X>, std::optional<X>, std::map<std::string, X> (sorted),
//   OrderedTextMap, Value (kept buffered), and any described type.
//   - A plain field is required: absent -> "missing field `key`".
//   - A std::optional field reads absent or null as none, but must still
//     stand in the array form (null allowed); written as null when none,
//     unless .skip_if_none().
//   - .defaulted() (or .defaulted(fn)): absent keeps the value the freshly
//     constructed record holds (or fn sets it); the array form may end
//     before it. null is still refused unless the member is optional.
//   - .skip_if_none() / .skip_if_empty() / .skip_if_false() / .skip_if(pred):
//     when the writer leaves the field out.
//   - .read_with(fn) / .write_with(fn): custom reading and writing of the
//     member (for example Base64 bytes); see FieldReader.
//   - .flatten(): the member is a record whose members stand in this
//     object; members no field takes are gathered and read into it after
//     the walk (and this record then has no array form).
//   - .required(): a std::optional member whose key must stand (null is
//     still none).
//
// Two regimes of unknown keys: a record skips keys it does not know; one
// described with .strict() (the request records) refuses such a key at
// once, before its value: "unknown field `k`, expected {its keys}". A union
// described with .strict() puts the failures of its members, which it reads
// from the buffered value after its closing brace or bracket, at that point
// of the text instead of leaving them to the enclosing object or array.
//
// Other shapes:
//   named<E>("legacy", "modern")         enum E with values 0..N-1 in order
//   internally_tagged<U>("ShapeNode", "kind", "shape", "picture", ...)
//   adjacently_tagged<U>("BulletSize", "type", "value", "followText", ...)
//   untagged<U>("Row")                   alternatives tried in order
//   struct_variant<T>("GraphicFrameData::Chart", fields...)
//                                        a record named "struct variant ..."
//   custom<T>(read_fn, write_fn)         a hand-written codec
// U is a std::variant (or derives from one) whose alternatives stand in the
// order of the names; std::monostate marks a variant without data.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <variant>
#include <vector>

#include "json/codec.h"
#include "values/boxed.h"

namespace vmq::json {

template <typename T>
struct Describe;  // specialise with `static constexpr auto shape = ...;`

class FieldReader;

// What reading does when a field's key is absent.
enum class Absent : uint8_t {
  Required,  // "missing field `key`"
  None,      // optional members: none; still required in the array form
  Default,   // keeps or sets the default; may be missing at the end of the array form
};

enum class Omit : uint8_t { Never, IfNone, IfEmpty, IfFalse, IfPredicate };

template <typename T>
struct is_optional : std::false_type {};
template <typename T>
struct is_optional<std::optional<T>> : std::true_type {};
template <typename T>
struct is_optional<Boxed<T>> : std::true_type {};

template <typename Owner, typename M>
struct Field {
  using owner_type = Owner;
  using member_type = M;

  std::string_view key;
  M Owner::*member;
  Absent absent = is_optional<M>::value ? Absent::None : Absent::Required;
  Omit omit = Omit::Never;
  bool (*omit_predicate)(const M&) = nullptr;
  void (*default_fn)(M&) = nullptr;
  bool (*reader)(FieldReader&, M&) = nullptr;
  bool (*writer)(Writer&, const M&) = nullptr;
  bool flattened = false;

  constexpr Field required() const {
    static_assert(is_optional<M>::value, "required() is for std::optional members; others are required already");
    Field f = *this;
    f.absent = Absent::Required;
    return f;
  }
  constexpr Field defaulted() const {
    Field f = *this;
    f.absent = Absent::Default;
    return f;
  }
  constexpr Field defaulted(void (*fn)(M&)) const {
    Field f = defaulted();
    f.default_fn = fn;
    return f;
  }
  constexpr Field skip_if_none() const {
    static_assert(is_optional<M>::value, "skip_if_none needs a std::optional member");
    Field f = *this;
    f.omit = Omit::IfNone;
    return f;
  }
  constexpr Field skip_if_empty() const {
    Field f = *this;
    f.omit = Omit::IfEmpty;
    return f;
  }
  constexpr Field skip_if_false() const {
    static_assert(std::is_same_v<M, bool>, "skip_if_false needs a bool member");
    Field f = *this;
    f.omit = Omit::IfFalse;
    return f;
  }
  constexpr Field skip_if(bool (*predicate)(const M&)) const {
    Field f = *this;
    f.omit = Omit::IfPredicate;
    f.omit_predicate = predicate;
    return f;
  }
  constexpr Field read_with(bool (*fn)(FieldReader&, M&)) const {
    Field f = *this;
    f.reader = fn;
    return f;
  }
  constexpr Field write_with(bool (*fn)(Writer&, const M&)) const {
    Field f = *this;
    f.writer = fn;
    return f;
  }
  constexpr Field flatten() const {
    Field f = *this;
    f.flattened = true;
    return f;
  }
};

template <typename Owner, typename M>
constexpr Field<Owner, M> field(std::string_view key, M Owner::*member) {
  return Field<Owner, M>{key, member};
}

// ---- shapes ---------------------------------------------------------------

template <typename T, typename... F>
struct RecordShape {
  std::string_view name;  // "PictureCrop" -> "struct PictureCrop"
  bool is_variant;        // true -> "struct variant {name}"
  std::tuple<F...> fields;
  bool is_strict = false;  // unknown keys refused

  constexpr RecordShape strict() const {
    RecordShape s = *this;
    s.is_strict = true;
    return s;
  }
};

template <typename T, typename... F>
constexpr RecordShape<T, F...> record(std::string_view name, F... fields) {
  static_assert(sizeof...(F) <= 64, "a record holds at most 64 fields");
  return {name, false, std::tuple<F...>{fields...}};
}

template <typename T, typename... F>
constexpr RecordShape<T, F...> struct_variant(std::string_view name, F... fields) {
  static_assert(sizeof...(F) <= 64, "a record holds at most 64 fields");
  return {name, true, std::tuple<F...>{fields...}};
}

template <typename E, size_t N>
struct NamedShape {
  std::array<std::string_view, N> names;
};

template <typename E, typename... S>
constexpr NamedShape<E, sizeof...(S)> named(S... names) {
  static_assert(std::is_enum_v<E>, "named values are enums");
  return {{std::string_view(names)...}};
}

enum class UnionForm : uint8_t { Internal, Adjacent, Untagged };

template <typename U, size_t N>
struct UnionShape {
  UnionForm form;
  std::string_view name;     // "ShapeNode"
  std::string_view tag;      // "kind" / "type"
  std::string_view content;  // "value" (adjacent only)
  std::array<std::string_view, N> names;
  bool is_strict = false;  // member failures placed at the union's end

  constexpr UnionShape strict() const {
    UnionShape s = *this;
    s.is_strict = true;
    return s;
  }
};

template <typename U, typename... S>
constexpr UnionShape<U, sizeof...(S)> internally_tagged(std::string_view name, std::string_view tag, S... names) {
  return {UnionForm::Internal, name, tag, {}, {std::string_view(names)...}};
}

template <typename U, typename... S>
constexpr UnionShape<U, sizeof...(S)> adjacently_tagged(std::string_view name, std::string_view tag,
                                                        std::string_view content, S... names) {
  return {UnionForm::Adjacent, name, tag, content, {std::string_view(names)...}};
}

template <typename U>
constexpr UnionShape<U, 0> untagged(std::string_view name) {
  return {UnionForm::Untagged, name, {}, {}, {}};
}

template <typename T>
struct CustomShape {
  bool (*read)(FieldReader&, T&);
  bool (*write)(Writer&, const T&);
};

template <typename T>
constexpr CustomShape<T> custom(bool (*read)(FieldReader&, T&), bool (*write)(Writer&, const T&)) {
  return {read, write};
}

}  // namespace vmq::json

#include "json/detail/engine.h"

// Defines the codec of T from Describe<T>::shape (use at global scope, in
// the .cc that holds the description).
#define VMQ_JSON_DEFINE(...)                                                                  \
  bool vmq::json::Codec<__VA_ARGS__>::read(::vmq::json::TextSource& source, __VA_ARGS__& out) { \
    return ::vmq::json::detail::read_described<__VA_ARGS__>(source, out);                      \
  }                                                                                            \
  bool vmq::json::Codec<__VA_ARGS__>::read(::vmq::json::ValueSource& source, __VA_ARGS__& out) { \
    return ::vmq::json::detail::read_described<__VA_ARGS__>(source, out);                       \
  }                                                                                             \
  bool vmq::json::Codec<__VA_ARGS__>::write(::vmq::json::Writer& writer, const __VA_ARGS__& value) { \
    return ::vmq::json::detail::write_described<__VA_ARGS__>(writer, value);                        \
  }                                                                                                 \
  bool vmq::json::Codec<__VA_ARGS__>::write_members(::vmq::json::Writer& writer,                    \
                                                    const __VA_ARGS__& value) {                     \
    return ::vmq::json::detail::write_described_members<__VA_ARGS__>(writer, value);                \
  }
