// The reading and writing templates behind json/describe.h. Included only
// by .cc files that hold descriptions; each record's code is instantiated
// in its own .cc.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "json/codec.h"
#include "json/detail/unexpected.h"
#include "json/text_source.h"
#include "json/value_source.h"
#include "values/boxed.h"

namespace vmq::json {

// What a custom field reader (Field::read_with, custom<T>) works with: the
// value at hand, read from the text or from a buffered value.
class FieldReader {
 public:
  // Each constructor sets exactly one of the two pointers, and the methods choose their path by
  // testing which one is set. The reader keeps only the address, so the source must outlive it.
  explicit FieldReader(TextSource& source) : text_(&source) {}
  explicit FieldReader(ValueSource& source) : value_(&source) {}

  // Reads the value with the codec of U.
  template <typename U>
  bool read(U& out) {
    // Both branches are compiled for every U, so a codec used here needs a read overload for each
    // source even if only one is met at run time.
    return text_ ? Codec<U>::read(*text_, out) : Codec<U>::read(*value_, out);
  }
  // Gathers the value whole.
  bool buffer(Value& out) {
    // From text, the value still has to be parsed and may fail. A buffered value is already whole,
    // so that path just assigns it and reports success.
    if (text_) return text_->buffer_value(out);
    out = value_->value();
    return true;
  }
  // Fails the read with a message of its own; it gets no position of its
  // own (an enclosing object or array read from text adds one).
  bool fail(std::string message) { return text_ ? text_->fail_custom(std::move(message)) : value_->fail(std::move(message)); }
  bool from_buffered_value() const { return value_ != nullptr; }

 private:
  TextSource* text_ = nullptr;
  ValueSource* value_ = nullptr;
};

// ---- containers ----------------------------------------------------------------

template <typename T>
struct Codec<std::vector<T>> {
  // Elements are appended to whatever out holds, as nothing is cleared first. From here on enter
  // and leave must pair up, so a failure inside the loop breaks out instead of returning.
  static bool read(TextSource& s, std::vector<T>& out) {
    int c = s.peek_ws();
    if (c != '[') {
      if (c < 0) return s.fail_peek("EOF while parsing a value");
      return s.invalid_type_here("a sequence");
    }
    if (!s.enter()) return false;
    bool first = true;
    bool ok = true;
    for (;;) {
      // A positive result means an element follows, 0 means the array has ended, and a negative
      // result means the source has already recorded a failure.
      int r = s.next_element(first);
      if (r <= 0) {
        ok = r == 0;
        break;
      }
      // The element is default-constructed in place and then read, so T must be
      // default-constructible, and after a failure the half-read element is still in the vector.
      out.emplace_back();
      if (!Codec<T>::read(s, out.back())) {
        ok = false;
        break;
      }
    }
    // This runs on success and on failure alike. end_array is handed the outcome, so a failed
    // element passes through it too.
    s.leave();
    return s.end_array(ok);
  }
  static bool read(ValueSource& s, std::vector<T>& out) {
    // The depth is tested before the type, so a value nested too deeply reports the limit whatever
    // it is. On the text side enter() is the call that can refuse to go deeper.
    if (s.too_deep()) return s.fail("recursion limit exceeded");
    if (!s.value().is_array()) return s.invalid_type("a sequence");
    const Array& items = s.value().as_array();
    out.reserve(items.size());
    for (const Value& item : items) {
      out.emplace_back();
      ValueSource child = s.child(item);
      // Returning at once is fine here: a buffered array has no closing bracket to consume and no
      // enter to undo.
      if (!Codec<T>::read(child, out.back())) return false;
    }
    return true;
  }
  static bool write(Writer& w, const std::vector<T>& v) {
    // Strings and doubles go to the writer as one block. The generic loop below is still compiled
    // for them but not reached.
    if constexpr (std::is_same_v<T, std::string>) return w.string_array(v.data(), v.size());
    if constexpr (std::is_same_v<T, double>) return w.f64_array(v.data(), v.size());
    if (!w.begin_array()) return false;
    for (const T& item : v) {
      if (!Codec<T>::write(w, item)) return false;
    }
    return w.end_array();
  }
};

// std::optional and Boxed: null (or, in a record, an absent key) is none.
template <typename Maybe, typename T>
struct MaybeCodec {
  // take_null has two results: the return value says whether reading went well, is_null whether a
  // null was taken. Only when no null was taken is there still a value for T's codec.
  static bool read(TextSource& s, Maybe& out) {
    bool is_null;
    if (!s.take_null(is_null)) return false;
    if (is_null) {
      out.reset();
      return true;
    }
    // The inner value is created before it is read, so T must be default-constructible. If its
    // codec then fails, the optional is left engaged with a partly read value.
    out.emplace();
    return Codec<T>::read(s, *out);
  }
  static bool read(ValueSource& s, Maybe& out) {
    if (s.value().is_null()) {
      out.reset();
      return true;
    }
    out.emplace();
    return Codec<T>::read(s, *out);
  }
  // Whether an empty member's key appears at all is settled earlier, in write_field_at. Once the
  // call gets here the key is written and needs a value, hence the null.
  static bool write(Writer& w, const Maybe& v) { return v ? Codec<T>::write(w, *v) : w.null(); }
};

// Both wrappers share MaybeCodec, which needs only reset, emplace, dereference and a truth test
// from them. With nested optionals a null is taken by the outermost one.
template <typename T>
struct Codec<std::optional<T>> : MaybeCodec<std::optional<T>, T> {};
template <typename T>
struct Codec<Boxed<T>> : MaybeCodec<Boxed<T>, T> {};

// Sorted map: written in ascending byte order of the keys; a key met again
// while reading replaces the earlier value.
template <typename T>
struct Codec<std::map<std::string, T>> {
  static bool read(TextSource& s, std::map<std::string, T>& out) {
    int c = s.peek_ws();
    if (c != '{') {
      if (c < 0) return s.fail_peek("EOF while parsing a value");
      return s.invalid_type_here("a map");
    }
    if (!s.enter()) return false;
    bool first = true;
    bool ok = true;
    for (;;) {
      std::string_view key_view;
      int r = s.next_key(first, key_view);
      if (r <= 0) {
        ok = r == 0;
        break;
      }
      // The map needs a key of its own, and copying it before the value is read means the view is
      // not needed once the source has moved on.
      std::string key(key_view);
      T value{};
      if (!s.object_colon() || !Codec<T>::read(s, value)) {
        ok = false;
        break;
      }
      // The entry goes in only after its value was read in full, so a failed value leaves no entry
      // behind. With {"a":1,"a":2} the second call overwrites the first and the map holds 2.
      out.insert_or_assign(std::move(key), std::move(value));
    }
    s.leave();
    return s.end_object(ok);
  }
  static bool read(ValueSource& s, std::map<std::string, T>& out) {
    if (s.too_deep()) return s.fail("recursion limit exceeded");
    if (!s.value().is_object()) return s.invalid_type("a map");
    // Members are visited in their stored order, so for a repeated key the last one wins here as
    // it does when reading from text.
    for (const Member& m : s.value().as_object()) {
      T value{};
      ValueSource child = s.child(m.second);
      if (!Codec<T>::read(child, value)) return false;
      out.insert_or_assign(m.first, std::move(value));
    }
    return true;
  }
  static bool write(Writer& w, const std::map<std::string, T>& v) {
    if (!w.begin_object()) return false;
    for (const auto& [key, value] : v) {
      if (!w.key(key) || !Codec<T>::write(w, value)) return false;
    }
    return w.end_object();
  }
};

namespace detail {

// ---- helpers ----------------------------------------------------------------------

template <typename T>
struct is_variant : std::false_type {};
template <typename... A>
struct is_variant<std::variant<A...>> : std::true_type {};

// The std::variant a union type is or derives from.
template <typename... A>
std::variant<A...>& variant_base(std::variant<A...>& v) {
  // Argument deduction also accepts a class derived from std::variant and binds to its base part,
  // so this one function serves plain variants and derived union types.
  return v;
}
template <typename... A>
const std::variant<A...>& variant_base(const std::variant<A...>& v) {
  return v;
}
// The call is only looked at for its return type and does not run. For a derived union this gives
// the std::variant base, on which the index, emplace and alternative lookups work.
template <typename U>
using variant_of = std::remove_reference_t<decltype(variant_base(std::declval<U&>()))>;

inline std::string record_expecting(std::string_view name, bool is_variant) {
  return std::string(is_variant ? "struct variant " : "struct ") + std::string(name);
}

inline std::string record_length_text(std::string_view name, bool is_variant, size_t fields) {
  // For a record "PictureCrop" with three fields this gives "struct PictureCrop with 3 elements";
  // with one field the ending is "with 1 element".
  return record_expecting(name, is_variant) + " with " + std::to_string(fields) + (fields == 1 ? " element" : " elements");
}

inline std::string invalid_length(size_t length, std::string_view expecting) {
  // The length is how many elements were found, not how many were wanted; the wanted number is
  // part of the expecting text.
  return "invalid length " + std::to_string(length) + ", expected " + std::string(expecting);
}

inline std::string in_sequence(size_t count) {
  return std::to_string(count) + (count == 1 ? " element in sequence" : " elements in sequence");
}

inline std::string missing_field(std::string_view key) { return "missing field `" + std::string(key) + "`"; }
inline std::string duplicate_field(std::string_view key) { return "duplicate field `" + std::string(key) + "`"; }

// Moves a failure of the buffered step into the text reader (no position).
inline bool pass_up(TextSource& s, Error& error) { return s.fail_custom(std::move(error.message)); }

template <typename M>
bool is_empty_value(const M& v) {
  return v.empty();
}

// Whether a description names a custom function (a plain test of a pointer
// that may hold a function's address).
template <typename Fn>
bool is_set(Fn* fn) {
  return fn != nullptr;
}

template <typename Src, typename Owner, typename M>
bool read_field(Src& s, Owner& out, const Field<Owner, M>& f) {
  // A custom reader replaces the codec entirely. For an optional member that includes null: the
  // function receives it and must deal with it, as MaybeCodec is not involved.
  if (is_set(f.reader)) {
    FieldReader reader(s);
    return f.reader(reader, out.*(f.member));
  }
  return Codec<M>::read(s, out.*(f.member));
}

constexpr bool key_needs_escape(std::string_view key) {
  for (char c : key) {
    // The cast matters where char is signed: the byte 0xC3 would be -61 there, fall below 0x20 and
    // be taken for a control character. Bytes from 0x80 up need no escape.
    if (static_cast<unsigned char>(c) < 0x20 || c == '"' || c == '\\') return true;
  }
  return false;
}

// Writes the I-th field of T's description. Every fact of the field (key,
// escape check, omission rule, custom writer, flattening) is read from the
// constant description at compile time, so a record's writer is straight
// code with no per-field loads or indirect calls it does not need.
template <typename T, size_t I>
[[gnu::always_inline]] inline bool write_field_at(Writer& w, const T& v) {
  // Binding to the constant description makes f usable in the if constexpr tests below, so the
  // branches that do not apply to this field are dropped at compile time.
  static constexpr const auto& f = std::get<I>(Describe<T>::shape.fields);
  using M = typename std::remove_cvref_t<decltype(f)>::member_type;
  const M& m = v.*(f.member);
  // Omission is settled before the key is written, since a key once written needs a value.
  // Returning true here means the field was handled, by writing nothing.
  if constexpr (f.omit == Omit::IfNone) {
    if constexpr (is_optional<M>::value) {
      if (!m.has_value()) return true;
    }
  } else if constexpr (f.omit == Omit::IfEmpty) {
    // For a member type without empty() this rule compiles to nothing, and the field is written
    // each time.
    if constexpr (requires { m.empty(); }) {
      if (m.empty()) return true;
    }
  } else if constexpr (f.omit == Omit::IfFalse) {
    if constexpr (std::is_same_v<M, bool>) {
      if (!m) return true;
    }
  } else if constexpr (f.omit == Omit::IfPredicate) {
    if (f.omit_predicate(m)) return true;
  }
  // A flattened member brings its own keys, so it returns before this field's key is written. The
  // omission rules above have been applied to it by then.
  if constexpr (f.flattened) {
    if constexpr (requires { Codec<M>::write_members(w, m); }) return Codec<M>::write_members(w, m);
  }
  // The escape check is done at compile time, so a key known to need no escaping can go through
  // plain_key without being scanned again.
  static constexpr bool plain = !key_needs_escape(f.key);
  if (!(plain ? w.plain_key(f.key) : w.key(f.key))) return false;
  // A plain test: some compilers do not treat a function's address as a
  // constant when sanitizers are on, and the load from the constant
  // description folds away anyway. Through a helper, so that a description
  // naming a function is not warned about as an always-true test.
  if (is_set(f.writer)) return f.writer(w, m);
  return Codec<M>::write(w, m);
}

// ---- records -------------------------------------------------------------------------

template <typename T, typename... F>
struct RecordOps {
  using Shape = RecordShape<T, F...>;
  // record() and struct_variant() limit this to 64, which gives each field its own bit in the
  // 64-bit seen masks. A flattened field counts too, so that indexes match tuple positions.
  static constexpr size_t N = sizeof...(F);

  static constexpr std::array<std::string_view, N> keys(const Shape& shape) {
    return std::apply([](const auto&... f) { return std::array<std::string_view, N>{f.key...}; }, shape.fields);
  }
  static constexpr bool any_flattened(const Shape& shape) {
    return std::apply([](const auto&... f) { return (false || ... || f.flattened); }, shape.fields);
  }
  static constexpr bool kStrict = Describe<T>::shape.is_strict;
  // A strict record refuses an unknown key on sight, while a flattened member depends on such keys
  // being gathered. In the readers the strict branch comes first, so the flattened member would
  // get nothing.
  static_assert(!(kStrict && any_flattened(Describe<T>::shape)), "a strict record has no flattened member");

  // "unknown field `key`, expected {the keys in declaration order}".
  static std::string unknown_key(std::string_view key) {
    static constexpr auto ks = keys(Describe<T>::shape);
    return unknown_field(key, ks.data(), N);
  }

  // Index of the field named `key`, or -1. Keys usually come in declaration
  // order, so the field after the previous one is tried first.
  static int match(const Shape& shape, std::string_view key, size_t& hint) {
    static constexpr auto ks = keys(Describe<T>::shape);
    static constexpr auto flat = std::apply(
        [](const auto&... f) { return std::array<bool, N>{f.flattened...}; }, Describe<T>::shape.fields);
    // With fields left, note, tags given in that order, the hint runs 0, 1, 2 and each key takes
    // one comparison. It can reach N after the last field, hence the range test first.
    if (hint < N && !flat[hint] && ks[hint] == key) return static_cast<int>(hint++);
    for (size_t i = 0; i < N; ++i) {
      // A flattened field's own key is not matched. If that name turns up in the object it is
      // gathered with the other unclaimed members.
      if (!flat[i] && ks[i] == key) {
        // If left is followed directly by tags, the hint 1 misses, the scan finds index 2 and the
        // hint moves to 3. An unknown key leaves the hint alone, so the next known key can still
        // hit it.
        hint = i + 1;
        return static_cast<int>(i);
      }
    }
    return -1;
  }

  template <typename Src, size_t... I>
  static bool read_at(Src& s, T& out, const Shape& shape, size_t index, std::index_sequence<I...>) {
    // The fold below turns the run-time index into a compile-time one and calls read_field for
    // that field only. The comma yields true on a match, so the search stops even when the read
    // fails; ok carries the real result.
    bool ok = false;
    (void)((index == I ? (ok = read_field(s, out, std::get<I>(shape.fields)), true) : false) || ...);
    return ok;
  }

  // Applies defaults to the unseen fields; the first required one fails.
  template <size_t... I>
  static bool finish(T& out, const Shape& shape, uint64_t seen, std::string& missing, std::index_sequence<I...>) {
    // The fold visits the fields in declaration order. Once ok is false the rest are passed over,
    // so the first missing field is the one named, and defaults set before it remain in the
    // record.
    bool ok = true;
    auto one = [&](const auto& f, size_t i) {
      // Bit i stands for field i: with three fields and seen equal to binary 101, only field 1 is
      // handled here. A flattened field has no key to miss, so it is passed over.
      if (!ok || f.flattened || (seen >> i) & 1) return;
      // Absent::None needs no branch: the member keeps what the constructed record holds. The same
      // is true of Absent::Default when no function was given.
      if (f.absent == Absent::Required) {
        missing = missing_field(f.key);
        ok = false;
      } else if (f.absent == Absent::Default && f.default_fn) {
        f.default_fn(out.*(f.member));
      }
    };
    (one(std::get<I>(shape.fields), I), ...);
    return ok;
  }

  // The flattened member (at most one is meaningful) reads what no field took.
  template <size_t... I>
  static bool read_flattened(T& out, const Shape& shape, const ValueSource& rest, std::index_sequence<I...>) {
    bool ok = true;
    auto one = [&](const auto& f) {
      if (!ok || !f.flattened) return;
      // The codec needs a source it can change and rest is const, so it works on a copy.
      ValueSource vs = rest;
      using M = typename std::remove_cvref_t<decltype(f)>::member_type;
      // The member's codec is called directly, so a read_with on a flattened field has no effect.
      // Unknown keys in the gathered rest follow the member's own rules, strict or not.
      ok = Codec<M>::read(vs, out.*(f.member));
    };
    (one(std::get<I>(shape.fields)), ...);
    return ok;
  }

  // Array form: one value per field in declaration order.
  template <typename Next, typename ReadOne, size_t... I>
  static bool read_positions(T& out, const Shape& shape, Next&& next, ReadOne&& read_one, std::string& failure,
                             std::index_sequence<I...>) {
    bool ok = true;
    // Once the end has been seen next() is not called again, and the remaining fields are judged
    // by their absence rule alone.
    bool ended = false;
    auto one = [&](const auto& f, size_t i) {
      if (!ok) return;
      if (!ended) {
        int r = next();
        // The source has already recorded this failure. The failure text stays empty, which tells
        // the caller not to report a second one.
        if (r < 0) {
          ok = false;
          return;
        }
        ended = r == 0;
      }
      if (ended) {
        // Take left required, note optional and tags defaulted. [5, null] ends before tags and is
        // accepted; [5] ends at note, which is index 1, and gives "invalid length 1, expected
        // struct PictureCrop with 3 elements".
        if (f.absent == Absent::Default) {
          if (f.default_fn) f.default_fn(out.*(f.member));
          return;
        }
        failure = invalid_length(i, record_length_text(shape.name, shape.is_variant, N));
        ok = false;
        return;
      }
      ok = read_one(f);
    };
    (one(std::get<I>(shape.fields), I), ...);
    return ok;
  }

  static bool read(TextSource& s, T& out, const Shape& shape) {
    // A record with a flattened member has no fixed positions for that member's fields, so an
    // array is turned away below as a wrong type.
    constexpr bool flat = any_flattened(Describe<T>::shape);
    int c = s.peek_ws();
    if (c == '{') {
      if (!s.enter()) return false;
      bool ok = read_object(s, out, shape);
      // leave pairs with the enter above whatever the outcome. read_object may therefore return
      // early anywhere without unwinding anything itself.
      s.leave();
      return s.end_object(ok);
    }
    if (c == '[' && !flat) {
      if (!s.enter()) return false;
      std::string failure;
      bool first = true;
      bool ok = read_positions(
          out, shape, [&] { return s.next_element(first); }, [&](const auto& f) { return read_field(s, out, f); },
          failure, std::make_index_sequence<N>{});
      // An empty text means the source or a field's codec already holds the error, and it must not
      // be replaced by a length message.
      if (!ok && !failure.empty()) s.fail_custom(std::move(failure));
      s.leave();
      return s.end_array(ok);
    }
    if (c < 0) return s.fail_peek("EOF while parsing a value");
    return s.invalid_type_here(record_expecting(shape.name, shape.is_variant));
  }

  // The members of an entered object up to its closing brace. `first` is
  // false when a member was taken already (a union's tag); a member named
  // `refused` (that tag again) fails the read.
  static bool read_object(TextSource& s, T& out, const Shape& shape, bool first = true,
                          std::string_view refused = {}) {
    constexpr bool flat = any_flattened(Describe<T>::shape);
    // One bit per field that was read. It catches repeated keys during the walk and tells finish
    // which fields are still open.
    uint64_t seen = 0;
    size_t hint = 0;
    Object rest;
    for (;;) {
      std::string_view key;
      int r = s.next_key(first, key);
      if (r < 0) return false;
      if (r == 0) break;
      // This comes before the lookup, so a second tag fails the read even if the record has a
      // field of the same name.
      if (!refused.empty() && key == refused) return s.fail_custom(duplicate_field(key));
      int index = match(shape, key, hint);
      if (index >= 0) {
        uint64_t bit = uint64_t{1} << index;
        // A repeated known key is refused before its value is parsed. Unknown keys have no bit, so
        // a repeated one is not noticed here.
        if (seen & bit) return s.fail_custom(duplicate_field(key));
        seen |= bit;
        if (!s.object_colon()) return false;
        if (!read_at(s, out, shape, static_cast<size_t>(index), std::make_index_sequence<N>{})) return false;
      } else if constexpr (kStrict) {
        // The check stands before the colon is taken, so the error is raised at the key and the
        // value after it is not looked at.
        return s.fail_here(unknown_key(key));
      } else if constexpr (flat) {
        // The key is copied into the list first and the value is then read into its place there,
        // which keeps the gathered members in text order.
        rest.emplace_back(std::string(key), Value());
        if (!s.object_colon() || !s.buffer_value(rest.back().second)) return false;
      } else {
        if (!s.object_colon() || !s.skip_value()) return false;
      }
    }
    std::string missing;
    // Only after the walk is it known which keys are absent, so defaults and missing-field errors
    // wait until here. This also puts them before the flattened read.
    if (!finish(out, shape, seen, missing, std::make_index_sequence<N>{})) return s.fail_custom(std::move(missing));
    if constexpr (flat) {
      Error error;
      // The gathered members become an object value of their own, which must outlive the
      // ValueSource that reads it. Its error goes to a local Error and is handed to the text
      // reader by pass_up.
      Value rest_value(std::move(rest));
      if (!read_flattened(out, shape, ValueSource(rest_value, error), std::make_index_sequence<N>{})) {
        return pass_up(s, error);
      }
    }
    return true;
  }

  static bool read(ValueSource& s, T& out, const Shape& shape) {
    constexpr bool flat = any_flattened(Describe<T>::shape);
    const Value& v = s.value();
    if (v.is_object()) {
      uint64_t seen = 0;
      size_t hint = 0;
      Object rest;
      for (const Member& m : v.as_object()) {
        int index = match(shape, m.first, hint);
        if (index >= 0) {
          uint64_t bit = uint64_t{1} << index;
          // A gathered Object is a list that can hold the same key twice, so the duplicate check
          // is needed here as well as on the text side.
          if (seen & bit) return s.fail(duplicate_field(m.first));
          seen |= bit;
          ValueSource child = s.child(m.second);
          if (!read_at(child, out, shape, static_cast<size_t>(index), std::make_index_sequence<N>{})) return false;
        } else if constexpr (kStrict) {
          return s.fail(unknown_key(m.first));
        } else if constexpr (flat) {
          rest.push_back(m);
        }
      }
      std::string missing;
      if (!finish(out, shape, seen, missing, std::make_index_sequence<N>{})) return s.fail(std::move(missing));
      if constexpr (flat) {
        Value rest_value(std::move(rest));
        // The rest is passed through sibling rather than child, as in the internally tagged union:
        // these members belong to this object and are not a value nested inside it.
        if (!read_flattened(out, shape, s.sibling(rest_value), std::make_index_sequence<N>{})) return false;
      }
      return true;
    }
    if (v.is_array() && !flat) {
      const Array& items = v.as_array();
      size_t next_index = 0;
      std::string failure;
      // Here next only says whether an item is left; the index moves on in read_one. It therefore
      // counts the items actually handed to a field.
      bool ok = read_positions(
          out, shape, [&] { return next_index < items.size() ? 1 : 0; },
          [&](const auto& f) {
            ValueSource child = s.child(items[next_index++]);
            return read_field(child, out, f);
          },
          failure, std::make_index_sequence<N>{});
      // As on the text side, an empty text means a child has already reported its own error.
      if (!ok) return failure.empty() ? false : s.fail(std::move(failure));
      // Surplus items are refused. Five items for a record of three fields give "invalid length 5,
      // expected 3 elements in sequence".
      if (next_index < items.size()) return s.fail(invalid_length(items.size(), in_sequence(next_index)));
      return true;
    }
    return s.invalid_type(record_expecting(shape.name, shape.is_variant));
  }

  // Whether the fields can be given in ascending key order: each key is
  // written as it stands, no two are equal, and none is flattened (whose
  // members would come in between).
  static constexpr bool sortable(const Shape& shape) {
    const auto ks = keys(shape);
    for (size_t i = 0; i < N; ++i) {
      if (key_needs_escape(ks[i])) return false;
      for (size_t j = i + 1; j < N; ++j) {
        // Equal keys would have no defined order after the unstable sort, so such a record keeps
        // declaration order.
        if (ks[i] == ks[j]) return false;
      }
    }
    return !any_flattened(shape);
  }
  // The field indexes in ascending key order, the order a sorting writer
  // puts the members in.
  static constexpr std::array<size_t, N> key_order(const Shape& shape) {
    const auto ks = keys(shape);
    std::array<size_t, N> order{};
    for (size_t i = 0; i < N; ++i) order[i] = i;
    // Keys are compared as unsigned bytes. For the keys top and left the result is {1, 0}: the
    // field at index 1 is written first.
    std::sort(order.begin(), order.end(), [&](size_t a, size_t b) { return ks[a] < ks[b]; });
    return order;
  }

  static bool write_members(Writer& w, const T& v, const Shape& shape) {
    // With fewer than two fields there is nothing to order. The test is made at compile time, so
    // records that cannot be sorted get no second writer at all.
    if constexpr (N > 1 && sortable(Describe<T>::shape)) {
      // Given in order, the writer has nothing to move when the object closes.
      if (w.sorts_keys()) return write_fields_in_key_order(w, v, std::make_index_sequence<N>{});
    }
    return write_fields(w, v, shape, std::make_index_sequence<N>{});
  }
  template <size_t... I>
  static bool write_fields(Writer& w, const T& v, const Shape&, std::index_sequence<I...>) {
    // The && fold writes from left to right and stops at the first field that fails. An empty
    // record yields true.
    return (write_field_at<T, I>(w, v) && ...);
  }
  template <size_t... I>
  static bool write_fields_in_key_order(Writer& w, const T& v, std::index_sequence<I...>) {
    // The order is computed at compile time and each entry serves as a template argument, so
    // writing in key order costs no lookup at run time.
    static constexpr std::array<size_t, N> order = key_order(Describe<T>::shape);
    return (write_field_at<T, order[I]>(w, v) && ...);
  }
  static bool write(Writer& w, const T& v, const Shape& shape) {
    // The && chain fixes the order of the three calls. When a member fails, end_object is not
    // called and the output is left unfinished.
    return w.begin_object() && write_members(w, v, shape) && w.end_object();
  }
};

// ---- named values -----------------------------------------------------------------

template <typename E, size_t N>
struct NamedOps {
  using Shape = NamedShape<E, N>;

  // The position of the name is the enum's value, so the names in the description must follow the
  // enumerators from 0 upwards. Reordering one without the other changes what is read and written.
  static int match(const Shape& shape, std::string_view name) {
    for (size_t i = 0; i < N; ++i) {
      if (shape.names[i] == name) return static_cast<int>(i);
    }
    return -1;
  }

  static bool read(TextSource& s, E& out, const Shape& shape) {
    int c = s.peek_ws();
    if (c == '"') {
      std::string_view name;
      if (!s.read_string_view(name)) return false;
      int i = match(shape, name);
      if (i < 0) return s.fail_here(unknown_variant(name, shape.names.data(), N));
      out = static_cast<E>(i);
      return true;
    }
    // A value may also be given as an object with one key and a null, such as {"legacy": null}.
    if (c == '{') {
      if (!s.enter()) return false;
      std::string_view name;
      if (!s.read_string_view(name, "variant identifier")) return false;
      int i = match(shape, name);
      if (i < 0) return s.fail_here(unknown_variant(name, shape.names.data(), N));
      if (!s.object_colon() || !s.read_unit("unit")) return false;
      // This object is closed by hand rather than with end_object, so the level is left first and
      // the brace is then checked and eaten below.
      s.leave();
      int d = s.peek_ws();
      if (d == '}') {
        s.eat();
        out = static_cast<E>(i);
        return true;
      }
      if (d < 0) return s.fail_here("EOF while parsing an object");
      // A second member ends up here: in {"legacy": null, "modern": null} the comma stands where
      // the closing brace is needed.
      return s.fail_here("expected value");
    }
    if (c < 0) return s.fail_peek("EOF while parsing a value");
    return s.fail_peek("expected value");
  }

  static bool read(ValueSource& s, E& out, const Shape& shape) {
    const Value& v = s.value();
    if (v.is_string()) {
      int i = match(shape, v.as_string());
      if (i < 0) return s.fail(unknown_variant(v.as_string(), shape.names.data(), N));
      out = static_cast<E>(i);
      return true;
    }
    if (v.is_object()) {
      const Object& members = v.as_object();
      // The buffered counterpart of the single-key form: the count is checked first, so an empty
      // object cannot reach members[0].
      if (members.size() != 1) return s.fail(invalid_value("map", "map with a single key"));
      int i = match(shape, members[0].first);
      if (i < 0) return s.fail(unknown_variant(members[0].first, shape.names.data(), N));
      if (!members[0].second.is_null()) return s.fail(invalid_type(members[0].second.unexpected(), "unit variant"));
      out = static_cast<E>(i);
      return true;
    }
    return s.invalid_type("string or map");
  }

  static bool write(Writer& w, const E& v, const Shape& shape) {
    size_t i = static_cast<size_t>(v);
    // A value outside the names has no text and is written as null. A negative one becomes a very
    // large size_t in the cast and is caught by the same test.
    if (i >= N) return w.null();
    // Worked out once at compile time, one flag per name, so writing a value is an index and one
    // test.
    static constexpr auto clean = [] {
      std::array<bool, N> c{};
      for (size_t k = 0; k < N; ++k) c[k] = !key_needs_escape(Describe<E>::shape.names[k]);
      return c;
    }();
    return clean[i] ? w.plain_string(shape.names[i]) : w.string(shape.names[i]);
  }
};

// The members after a union's tag, read in one pass when the alternative is
// a record; anything else fails, and the union is read buffered instead.
template <typename T, typename... F>
bool read_members_after_tag(TextSource& s, T& out, const RecordShape<T, F...>& shape, std::string_view tag) {
  // Passing false for first says that a member, the tag, has already been taken, and passing the
  // tag as the refused key makes a second one an error.
  return RecordOps<T, F...>::read_object(s, out, shape, false, tag);
}
template <typename T, typename Shape>
bool read_members_after_tag(TextSource& s, T&, const Shape&, std::string_view) {
  // The text of this failure is not meant for the user: it makes read_tag_first return -1, after
  // which read_internal goes back to its mark and reads the object buffered.
  return s.fail_custom("read buffered");
}

// ---- unions -------------------------------------------------------------------------

template <typename U, size_t N>
struct UnionOps {
  using Shape = UnionShape<U, N>;
  using V = variant_of<U>;
  static constexpr size_t kAlternatives = std::variant_size_v<V>;
  // N is 0 only for the untagged form, which has no names. For the others a tag's position in the
  // names is used directly as the variant index.
  static_assert(N == 0 || N == kAlternatives, "one name per alternative, in order");

  static std::string union_expecting(const Shape& shape) {
    if (shape.form == UnionForm::Internal) return "internally tagged enum " + std::string(shape.name);
    return "adjacently tagged enum " + std::string(shape.name);
  }

  static int match(const Shape& shape, std::string_view name) {
    for (size_t i = 0; i < N; ++i) {
      if (shape.names[i] == name) return static_cast<int>(i);
    }
    return -1;
  }

  // The tag read from the text: a string only.
  static bool read_tag(TextSource& s, const Shape& shape, int& index) {
    std::string_view name;
    if (!s.read_string_view(name, "variant identifier")) return false;
    index = match(shape, name);
    // Unlike the buffered overload below, a number is not accepted as a tag here.
    if (index < 0) return s.fail_here(unknown_variant(name, shape.names.data(), N));
    return true;
  }

  // The tag read from a buffered value: a string or a variant index.
  static bool read_tag(ValueSource& s, const Value& tag, const Shape& shape, int& index) {
    if (tag.is_string()) {
      index = match(shape, tag.as_string());
      if (index < 0) return s.fail(unknown_variant(tag.as_string(), shape.names.data(), N));
      return true;
    }
    if (tag.kind() == Value::Kind::U64) {
      // With three names the indexes 0 to 2 are accepted, and 3 gives "variant index 0 <= i < 3".
      // Checking before the cast keeps large numbers from wrapping into range.
      if (tag.as_u64() >= N) {
        return s.fail(invalid_value(tag.unexpected(), "variant index 0 <= i < " + std::to_string(N)));
      }
      index = static_cast<int>(tag.as_u64());
      return true;
    }
    return s.fail(invalid_type(tag.unexpected(), "variant identifier"));
  }

  // Makes alternative `index` the one `out` holds and reads it: with
  // read_unit(K) when alternative K holds no data, else read_value(its value).
  template <typename ReadUnit, typename ReadValue>
  static bool emplace_and_read(V& out, int index, ReadUnit&& read_unit, ReadValue&& read_value) {
    return [&]<size_t... I>(std::index_sequence<I...>) {
      bool ok = false;
      auto one = [&](auto tag) {
        constexpr size_t K = decltype(tag)::value;
        // The old alternative is destroyed before the new one is read. If the read fails, out is
        // left holding alternative K partly filled.
        out.template emplace<K>();
        if constexpr (std::is_same_v<std::variant_alternative_t<K, V>, std::monostate>) {
          return read_unit(K);
        } else {
          return read_value(std::get<K>(out));
        }
      };
      (void)((index == static_cast<int>(I) ? (ok = one(std::integral_constant<size_t, I>{}), true) : false) || ...);
      return ok;
    }(std::make_index_sequence<kAlternatives>{});
  }

  // Reads alternative `index` from the gathered members (internal form) or
  // from the content value (adjacent and untagged forms).
  static bool read_alternative(V& out, int index, ValueSource& content, bool members) {
    // members tells the two uses apart: true when content is the list of what stood beside the
    // tag, false when content is the alternative's own value. Only the unit case makes a
    // difference of it.
    return emplace_and_read(
        out, index,
        [&](size_t) {
          // A variant without data: the internal form ignores what else
          // stands beside the tag; the others accept null only.
          if (members || content.value().is_null()) return true;
          return content.fail(invalid_type(content.value().unexpected(), "unit variant"));
        },
        [&](auto& value) { return Codec<std::remove_cvref_t<decltype(value)>>::read(content, value); });
  }

  // ---- internally tagged ----
  // Alternative `index` from the members that follow its tag in the text.
  static bool read_members_in_pass(TextSource& s, V& out, int index, const Shape& shape) {
    return emplace_and_read(
        out, index,
        [&](size_t) {
          // What stands beside the tag is checked and dropped, as buffered.
          bool first = false;
          for (;;) {
            std::string_view key;
            int r = s.next_key(first, key);
            // Reaching the end of the object is success here, as a unit alternative needs nothing
            // more; a negative result is a failure of the source.
            if (r <= 0) return r == 0;
            if (key == shape.tag) return s.fail_custom(duplicate_field(shape.tag));
            if (!s.object_colon() || !s.skip_value()) return false;
          }
        },
        [&](auto& value) {
          using A = std::remove_cvref_t<decltype(value)>;
          // Only a type with a description in view can be read in this pass, and of those only
          // records. Both other cases fail, which leads to the buffered read.
          if constexpr (requires { Describe<A>::shape; }) {
            return read_members_after_tag(s, value, Describe<A>::shape, shape.tag);
          } else {
            return s.fail_custom("read buffered");
          }
        });
  }

  // The object read in one pass when its first member is the tag: 1 when
  // read, 0 when the tag is not first, -1 on any failure.
  static int read_tag_first(TextSource& s, V& out, const Shape& shape) {
    if (!s.enter()) return -1;
    bool first = true;
    std::string_view key;
    int r = s.next_key(first, key);
    // This return skips leave and end_object although the object was entered. That relies on the
    // caller rewinding to a mark taken before enter. An empty object also gives 0 and is reported
    // by the buffered read.
    if (r <= 0 || key != shape.tag) return r < 0 ? -1 : 0;
    int index = -1;
    if (!s.object_colon() || !read_tag(s, shape, index)) return -1;
    // The begin and end calls must pair up, so the outcome is held in ok and nothing returns
    // between them.
    s.begin_strict_skips();
    bool ok = read_members_in_pass(s, out, index, shape);
    s.end_strict_skips();
    s.leave();
    return s.end_object(ok) ? 1 : -1;
  }

  static bool read_internal(TextSource& s, V& out, const Shape& shape) {
    int c = s.peek_ws();
    // The one-pass read is an attempt only. Whatever it yields other than success, the object is
    // read again from the mark by the gathering loop below, which then decides the result or the
    // error message.
    if (c == '{' && s.streams_unions()) {
      const TextSource::Mark start = s.mark();
      const int read = read_tag_first(s, out, shape);
      if (read > 0) return true;
      s.rewind(start);
      // A tag that merely stands later (0) leaves streaming on for other unions, while an actual
      // failure (-1) turns it off. The alternative left in out by the attempt is replaced when
      // read_alternative emplaces afresh.
      if (read < 0) s.stop_streaming_unions();
    }
    int index = -1;
    Value rest;
    if (c == '{') {
      if (!s.enter()) return false;
      Object members;
      bool first = true;
      bool ok = true;
      for (;;) {
        std::string_view key;
        int r = s.next_key(first, key);
        if (r <= 0) {
          ok = r == 0;
          break;
        }
        if (key == shape.tag) {
          // A tag that was read gives an index of 0 or more, so the index doubles as the mark that
          // the tag has been seen.
          if (index >= 0) {
            ok = s.fail_custom(duplicate_field(shape.tag));
            break;
          }
          if (!s.object_colon() || !read_tag(s, shape, index)) {
            ok = false;
            break;
          }
        } else {
          // The tag may come after any of the other members, and until then their type is unknown,
          // so they are kept as plain values.
          members.emplace_back(std::string(key), Value());
          if (!s.object_colon() || !s.buffer_value(members.back().second)) {
            ok = false;
            break;
          }
        }
      }
      // The missing tag is reported only if the walk itself went well, so an earlier error is not
      // overwritten.
      if (ok && index < 0) ok = s.fail_custom(missing_field(shape.tag));
      s.leave();
      if (!s.end_object(ok)) return false;
      rest = Value(std::move(members));
    } else if (c == '[') {
      if (!s.enter()) return false;
      bool first = true;
      int r = s.next_element(first);
      bool ok = r > 0;
      if (r == 0) ok = s.fail_custom(missing_field(shape.tag));
      // In the array form the first element is the tag and the others are the record's array form:
      // ["picture", 5, null] reads the picture alternative from [5, null].
      if (ok) ok = read_tag(s, shape, index);
      Array items;
      while (ok) {
        int e = s.next_element(first);
        if (e <= 0) {
          ok = e == 0;
          break;
        }
        items.emplace_back();
        if (!s.buffer_value(items.back())) ok = false;
      }
      s.leave();
      if (!s.end_array(ok)) return false;
      rest = Value(std::move(items));
    } else {
      if (c < 0) return s.fail_peek("EOF while parsing a value");
      return s.invalid_type_here(union_expecting(shape));
    }
    // The text of the union has been consumed by now. The alternative is read from the gathered
    // value with an Error of its own, and only its message is carried over to the text reader.
    Error error;
    ValueSource content(rest, error);
    if (read_alternative(out, index, content, true)) return true;
    pass_up(s, error);
    // Strict: the failure stands where the union's text ended.
    if (shape.is_strict) s.fix_position();
    return false;
  }

  static bool read_internal(ValueSource& s, V& out, const Shape& shape) {
    const Value& v = s.value();
    int index = -1;
    Value rest;
    if (v.is_object()) {
      const Value* tag = nullptr;
      Object members;
      for (const Member& m : v.as_object()) {
        if (m.first == shape.tag) {
          if (tag) return s.fail(duplicate_field(shape.tag));
          tag = &m.second;
          // The tag is checked where it is met, so an unknown variant is reported before a second
          // tag further on.
          if (!read_tag(s, *tag, shape, index)) return false;
        } else {
          members.push_back(m);
        }
      }
      if (!tag) return s.fail(missing_field(shape.tag));
      rest = Value(std::move(members));
    } else if (v.is_array()) {
      const Array& items = v.as_array();
      if (items.empty()) return s.fail(missing_field(shape.tag));
      if (!read_tag(s, items[0], shape, index)) return false;
      // A new array without the tag is built, so that the record's positions start at 0. It must
      // stay alive until content has been read.
      rest = Value(Array(items.begin() + 1, items.end()));
    } else {
      return s.invalid_type(union_expecting(shape));
    }
    ValueSource content = s.sibling(rest);
    return read_alternative(out, index, content, true);
  }

  // ---- adjacently tagged ----
  static bool read_adjacent(TextSource& s, V& out, const Shape& shape) {
    int c = s.peek_ws();
    if (c == '{') {
      if (!s.enter()) return false;
      bool ok = read_adjacent_object(s, out, shape);
      s.leave();
      return s.end_object(ok);
    }
    if (c == '[') {
      if (!s.enter()) return false;
      bool ok = read_adjacent_array(s, out, shape);
      s.leave();
      return s.end_array(ok);
    }
    if (c < 0) return s.fail_peek("EOF while parsing a value");
    return s.invalid_type_here(union_expecting(shape));
  }

  // Reads the content of alternative `index` straight from the text.
  static bool read_content_direct(TextSource& s, V& out, int index, const Shape& shape) {
    return emplace_and_read(
        out, index,
        [&](size_t k) {
          bool is_null;
          if (!s.take_null(is_null)) return false;
          if (is_null) return true;
          // The message names the alternative, for example "unit variant BulletSize::followText".
          return s.invalid_type_here("unit variant " + std::string(shape.name) + "::" + std::string(shape.names[k]));
        },
        [&](auto& value) { return Codec<std::remove_cvref_t<decltype(value)>>::read(s, value); });
  }

  template <size_t... I>
  static bool is_unit(int index, std::index_sequence<I...>) {
    // Answers for a run-time index what is known per alternative at compile time: whether it is
    // std::monostate and so may come without content.
    return ((index == static_cast<int>(I) && std::is_same_v<std::variant_alternative_t<I, V>, std::monostate>) || ...);
  }

  // Next key that is the tag (1) or the content (2); others are skipped.
  static int next_relevant(TextSource& s, bool& first, const Shape& shape) {
    for (;;) {
      std::string_view key;
      int r = s.next_key(first, key);
      // Returns 0 at the end of the object and a negative number on failure. For 1 and 2 only the
      // key has been taken, so the caller must still read the colon and the value.
      if (r <= 0) return r;
      if (key == shape.tag) return 1;
      if (key == shape.content) return 2;
      if (!s.object_colon() || !s.skip_value()) return -1;
    }
  }

  static bool read_adjacent_object(TextSource& s, V& out, const Shape& shape) {
    bool first = true;
    int k = next_relevant(s, first, shape);
    if (k < 0) return false;
    if (k == 0) return s.fail_custom(missing_field(shape.tag));
    int index = -1;
    // With the tag first the type is known and the content can be read straight from the text.
    // With the content first it has to be buffered until the tag is found.
    if (k == 1) {
      if (!s.object_colon() || !read_tag(s, shape, index)) return false;
      int k2 = next_relevant(s, first, shape);
      if (k2 < 0) return false;
      if (k2 == 1) return s.fail_custom(duplicate_field(shape.tag));
      if (k2 == 0) {
        // A unit alternative may leave the content out, as in {"type": "followText"}. It is then
        // read from a null made here, so the same emplacing code runs. The object has already
        // ended, so no further keys are looked for.
        if (is_unit(index, std::make_index_sequence<kAlternatives>{})) {
          Value null_value;
          Error error;
          ValueSource content(null_value, error);
          return read_alternative(out, index, content, false);
        }
        return s.fail_custom(missing_field(shape.content));
      }
      if (!s.object_colon() ||
          !read_content_direct(s, out, index, shape)) {
        return false;
      }
    } else {
      Value content_value;
      if (!s.object_colon() || !s.buffer_value(content_value)) return false;
      int k2 = next_relevant(s, first, shape);
      if (k2 < 0) return false;
      if (k2 == 2) return s.fail_custom(duplicate_field(shape.content));
      if (k2 == 0) return s.fail_custom(missing_field(shape.tag));
      if (!s.object_colon() || !read_tag(s, shape, index)) return false;
      Error error;
      ValueSource content(content_value, error);
      if (!read_alternative(out, index, content, false)) return pass_up(s, error);
    }
    // Both keys have been taken by now. The remaining members are skipped, and a further tag or
    // content is a duplicate.
    int k3 = next_relevant(s, first, shape);
    if (k3 < 0) return false;
    if (k3 == 1) return s.fail_custom(duplicate_field(shape.tag));
    if (k3 == 2) return s.fail_custom(duplicate_field(shape.content));
    return true;
  }

  static bool read_adjacent_array(TextSource& s, V& out, const Shape& shape) {
    bool first = true;
    int r = s.next_element(first);
    if (r < 0) return false;
    if (r == 0) return s.fail_custom(invalid_length(0, union_expecting(shape)));
    int index = -1;
    if (!read_tag(s, shape, index)) return false;
    r = s.next_element(first);
    if (r < 0) return false;
    if (r == 0) return s.fail_custom(invalid_length(1, union_expecting(shape)));
    // Nothing is looked for after the second element; control goes back to read_adjacent, which
    // closes the array with end_array.
    return read_content_direct(s, out, index, shape);
  }

  static bool read_adjacent(ValueSource& s, V& out, const Shape& shape) {
    const Value& v = s.value();
    if (v.is_object()) {
      const Value* tag = nullptr;
      const Value* content = nullptr;
      int index = -1;
      for (const Member& m : v.as_object()) {
        if (m.first == shape.tag) {
          if (tag) return s.fail(duplicate_field(shape.tag));
          tag = &m.second;
          if (!read_tag(s, *tag, shape, index)) return false;
          if (content) break;
        } else if (m.first == shape.content) {
          if (content) return s.fail(duplicate_field(shape.content));
          content = &m.second;
        }
      }
      if (!tag) return s.fail(missing_field(shape.tag));
      // Declared outside the branch because content may point at it until the alternative has been
      // read.
      Value null_value;
      if (!content) {
        if (!is_unit(index, std::make_index_sequence<kAlternatives>{})) return s.fail(missing_field(shape.content));
        content = &null_value;
      }
      ValueSource cs = s.child(*content);
      return read_alternative(out, index, cs, false);
    }
    if (v.is_array()) {
      const Array& items = v.as_array();
      if (items.empty()) return s.fail(invalid_length(0, union_expecting(shape)));
      int index = -1;
      if (!read_tag(s, items[0], shape, index)) return false;
      // The tag is read before the length is judged, so [tag] with an unknown name reports the
      // name and not the missing content.
      if (items.size() < 2) return s.fail(invalid_length(1, union_expecting(shape)));
      ValueSource cs = s.child(items[1]);
      if (!read_alternative(out, index, cs, false)) return false;
      // Surplus items are refused only after the content was read, so an error in the content
      // takes precedence. Three items give "invalid length 3, expected 2 elements in sequence".
      if (items.size() > 2) return s.fail(invalid_length(items.size(), in_sequence(2)));
      return true;
    }
    return s.invalid_type(union_expecting(shape));
  }

  // ---- untagged ----
  template <size_t... I>
  static bool try_each(V& out, const Value& v, std::index_sequence<I...>) {
    auto one = [&](auto tag) {
      constexpr size_t K = decltype(tag)::value;
      using A = std::variant_alternative_t<K, V>;
      if constexpr (std::is_same_v<A, std::monostate>) {
        if (!v.is_null()) return false;
        out.template emplace<K>();
        return true;
      } else {
        // A failed try is not an error of the union, so its message is dropped; if none fits, the
        // caller reports one general message.
        Error ignored;
        ValueSource vs(v, ignored);
        // Each alternative is read into an object of its own and moved into out only when it
        // succeeded, so failed tries leave out as it was. The alternatives must be
        // default-constructible and movable.
        A attempt{};
        if (!Codec<A>::read(vs, attempt)) return false;
        out.template emplace<K>(std::move(attempt));
        return true;
      }
    };
    // The fold stops at the first alternative that reads. A lenient one, such as a record that
    // skips unknown keys and requires few, therefore hides those after it, and the order of the
    // alternatives is part of the format.
    return (one(std::integral_constant<size_t, I>{}) || ...);
  }

  // An object the first alternative reads straight from the text is what
  // the buffered tries would take too, as they try that one first; when it
  // does not read, the caller reads buffered from the same point.
  static bool read_first_in_pass(TextSource& s, V& out) {
    using A = std::variant_alternative_t<0, V>;
    // A first alternative without data matches null only, so there is no object to try in one
    // pass.
    if constexpr (std::is_same_v<A, std::monostate>) {
      return false;
    } else {
      if (s.peek_ws() != '{' || !s.streams_unions()) return false;
      const TextSource::Mark start = s.mark();
      A attempt{};
      s.begin_strict_skips();
      const bool ok = Codec<A>::read(s, attempt);
      s.end_strict_skips();
      if (ok) {
        out.template emplace<0>(std::move(attempt));
        return true;
      }
      // The position is restored first so that the caller's buffer_value starts at the opening
      // brace again. out has not been touched, as the attempt was a separate object.
      s.rewind(start);
      s.stop_streaming_unions();
      return false;
    }
  }

  static std::string untagged_failure(const Shape& shape) {
    return "data did not match any variant of untagged enum " + std::string(shape.name);
  }

  // ---- dispatch ----
  static bool read(TextSource& s, U& out, const Shape& shape) {
    V& v = variant_base(out);
    switch (shape.form) {
      case UnionForm::Internal: return read_internal(s, v, shape);
      case UnionForm::Adjacent: return read_adjacent(s, v, shape);
      case UnionForm::Untagged: {
        if (read_first_in_pass(s, v)) return true;
        // The value is buffered once and all alternatives are tried against that copy, so the text
        // is not parsed again for each of them.
        Value buffered;
        if (!s.buffer_value(buffered)) return false;
        if (try_each(v, buffered, std::make_index_sequence<kAlternatives>{})) return true;
        return s.fail_custom(untagged_failure(shape));
      }
    }
    return false;
  }

  static bool read(ValueSource& s, U& out, const Shape& shape) {
    V& v = variant_base(out);
    switch (shape.form) {
      case UnionForm::Internal: return read_internal(s, v, shape);
      case UnionForm::Adjacent: return read_adjacent(s, v, shape);
      case UnionForm::Untagged:
        if (try_each(v, s.value(), std::make_index_sequence<kAlternatives>{})) return true;
        return s.fail(untagged_failure(shape));
    }
    return false;
  }

  // Escape checks of the tag and the names, done once at compile time.
  static constexpr bool kPlainTag = !key_needs_escape(Describe<U>::shape.tag);
  static constexpr std::array<bool, N> kPlainNames = [] {
    std::array<bool, N> c{};
    for (size_t k = 0; k < N; ++k) c[k] = !key_needs_escape(Describe<U>::shape.names[k]);
    return c;
  }();

  static bool write(Writer& w, const U& value, const Shape& shape) {
    const V& v = variant_base(value);
    return std::visit(
        [&](const auto& alt) {
          using A = std::remove_cvref_t<decltype(alt)>;
          constexpr bool unit = std::is_same_v<A, std::monostate>;
          // This must come before the name lookup below, since an untagged union has no names to
          // index.
          if (shape.form == UnionForm::Untagged) {
            if constexpr (unit) {
              return w.null();
            } else {
              return Codec<A>::write(w, alt);
            }
          }
          // The variant's index picks the name, which is why the names must stand in the order of
          // the alternatives.
          std::string_view name = shape.names[v.index()];
          if (!w.begin_object() || !(kPlainTag ? w.plain_key(shape.tag) : w.key(shape.tag)) ||
              !(kPlainNames[v.index()] ? w.plain_string(name) : w.string(name))) {
            return false;
          }
          if constexpr (!unit) {
            if (shape.form == UnionForm::Internal) {
              // The record's fields are written into the object already opened for the tag, so no
              // braces of its own appear. The codec may offer write_members and still return false
              // when its shape is not a record.
              if constexpr (requires { Codec<A>::write_members(w, alt); }) {
                if (!Codec<A>::write_members(w, alt)) return false;
              } else {
                return false;  // only records can stand in an internally tagged union
              }
            } else {
              // The adjacent form puts the whole value under the content key, so any type with a
              // codec can stand here. A unit alternative skips this and is written with its tag
              // alone.
              if (!w.key(shape.content) || !Codec<A>::write(w, alt)) return false;
            }
          }
          return w.end_object();
        },
        v);
  }
};

// ---- dispatch on the shape ---------------------------------------------------------------

template <typename T, typename... F, typename Src>
bool read_shape(Src& s, T& out, const RecordShape<T, F...>& shape) {
  // The type of the shape selects the overload at compile time. Src is either source, and the read
  // overloads of the chosen class take their own path for each.
  return RecordOps<T, F...>::read(s, out, shape);
}
template <typename T, size_t N, typename Src>
bool read_shape(Src& s, T& out, const NamedShape<T, N>& shape) {
  return NamedOps<T, N>::read(s, out, shape);
}
template <typename T, size_t N, typename Src>
bool read_shape(Src& s, T& out, const UnionShape<T, N>& shape) {
  return UnionOps<T, N>::read(s, out, shape);
}
template <typename T, typename Src>
bool read_shape(Src& s, T& out, const CustomShape<T>& shape) {
  // A hand-written codec sees one FieldReader for both sources, so a single function covers
  // reading from text and from a buffered value.
  FieldReader reader(s);
  return shape.read(reader, out);
}

template <typename T, typename... F>
bool write_shape(Writer& w, const T& v, const RecordShape<T, F...>& shape) {
  return RecordOps<T, F...>::write(w, v, shape);
}
template <typename T, size_t N>
bool write_shape(Writer& w, const T& v, const NamedShape<T, N>& shape) {
  return NamedOps<T, N>::write(w, v, shape);
}
template <typename T, size_t N>
bool write_shape(Writer& w, const T& v, const UnionShape<T, N>& shape) {
  return UnionOps<T, N>::write(w, v, shape);
}
template <typename T>
bool write_shape(Writer& w, const T& v, const CustomShape<T>& shape) {
  return shape.write(w, v);
}

template <typename T, typename... F>
bool write_members_shape(Writer& w, const T& v, const RecordShape<T, F...>& shape) {
  // Used when a record is flattened or stands in an internally tagged union: the caller has opened
  // the object and will close it.
  return RecordOps<T, F...>::write_members(w, v, shape);
}
template <typename T, typename Shape>
bool write_members_shape(Writer& w, const T&, const Shape&) {
  // Only records have members to splice into an enclosing object.
  return false;
}

template <typename T, typename Src>
bool read_described(Src& s, T& out) {
  if constexpr (std::is_same_v<Src, ValueSource>) {
    // Every described type read from a buffered value passes this test, so recursive descriptions
    // end with an error instead of exhausting the stack. For text there is no check here; the
    // readers call enter() when they open an object or array.
    if (s.too_deep()) return s.fail("recursion limit exceeded");
  }
  return read_shape(s, out, Describe<T>::shape);
}
template <typename T>
bool write_described(Writer& w, const T& v) {
  return write_shape(w, v, Describe<T>::shape);
}
template <typename T>
bool write_described_members(Writer& w, const T& v) {
  // Reached through Codec<T>::write_members, which the macro defines for each described type,
  // record or not. For the other shapes the overload above answers false.
  return write_members_shape(w, v, Describe<T>::shape);
}

}  // namespace detail
}  // namespace vmq::json
