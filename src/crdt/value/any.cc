#include "crdt/value/any.h"

#include <cmath>

namespace vmq::crdt {

namespace {
const AnyArray kEmptyArray;
const AnyObject kEmptyObject;
}  // namespace

Any Any::null() {
  Any a;
  a.kind_ = Kind::Null;
  return a;
}
Any Any::boolean(bool value) {
  Any a;
  a.kind_ = Kind::Bool;
  a.bool_ = value;
  return a;
}
Any Any::number(double value) {
  Any a;
  a.kind_ = Kind::Number;
  a.number_ = value;
  return a;
}
Any Any::integer(int64_t value) {
  Any a;
  a.kind_ = Kind::Integer;
  a.integer_ = value;
  return a;
}
Any Any::string(std::string value) {
  Any a;
  a.kind_ = Kind::String;
  a.text_ = std::move(value);
  return a;
}
Any Any::bytes(std::string value) {
  Any a;
  a.kind_ = Kind::Bytes;
  a.text_ = std::move(value);
  return a;
}
Any Any::array(AnyArray values) {
  Any a;
  a.kind_ = Kind::Array;
  a.array_ = std::make_shared<const AnyArray>(std::move(values));
  return a;
}
Any Any::object(AnyObject entries) {
  Any a;
  a.kind_ = Kind::Object;
  a.object_ = std::make_shared<const AnyObject>(std::move(entries));
  return a;
}

const AnyArray& Any::as_array() const { return array_ ? *array_ : kEmptyArray; }
const AnyObject& Any::as_object() const { return object_ ? *object_ : kEmptyObject; }

const Any* Any::find(std::string_view key) const {
  for (const auto& [k, v] : as_object())
    if (k == key) return &v;
  return nullptr;
}

// Deep equality. Nesting is bounded by the decoders' depth limit, so the
// recursion here is bounded too.
bool operator==(const Any& a, const Any& b) {
  if (a.kind() != b.kind()) return false;
  switch (a.kind()) {
    case Any::Kind::Undefined:
    case Any::Kind::Null:
      return true;
    case Any::Kind::Bool:
      return a.as_bool() == b.as_bool();
    case Any::Kind::Number:
      if (std::isnan(a.as_number()) && std::isnan(b.as_number())) return true;
      return a.as_number() == b.as_number();
    case Any::Kind::Integer:
      return a.as_integer() == b.as_integer();
    case Any::Kind::String:
    case Any::Kind::Bytes:
      return a.as_string() == b.as_string();
    case Any::Kind::Array:
      return a.as_array() == b.as_array();
    case Any::Kind::Object: {
      const AnyObject& x = a.as_object();
      const AnyObject& y = b.as_object();
      if (x.size() != y.size()) return false;
      for (const auto& [key, value] : x) {
        const Any* other = b.find(key);
        if (!other || !(*other == value)) return false;
      }
      return true;
    }
  }
  return false;
}

}  // namespace vmq::crdt
