// Any: the plain value model of the document (lib0 "any"): undefined, null,
// booleans, 64-bit floats, 64-bit integers, strings, byte buffers, arrays and
// objects. Arrays and objects are shared immutable trees, so copies are cheap.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace vmq::crdt {

class Any;
using AnyArray = std::vector<Any>;
// Keys in insertion order; equality ignores the order.
using AnyObject = std::vector<std::pair<std::string, Any>>;

class Any {
 public:
  enum class Kind : uint8_t { Undefined, Null, Bool, Number, Integer, String, Bytes, Array, Object };

  Any() = default;  // undefined
  static Any undefined() { return Any(); }
  static Any null();
  static Any boolean(bool value);
  static Any number(double value);
  static Any integer(int64_t value);
  static Any string(std::string value);
  static Any bytes(std::string value);
  static Any array(AnyArray values);
  static Any object(AnyObject entries);

  Kind kind() const { return kind_; }
  bool is_null() const { return kind_ == Kind::Null; }
  bool is_undefined() const { return kind_ == Kind::Undefined; }
  bool as_bool() const { return bool_; }
  double as_number() const { return number_; }
  int64_t as_integer() const { return integer_; }
  // String and Bytes share the text storage.
  const std::string& as_string() const { return text_; }
  // Moves the text out of a value about to be dropped (large byte buffers).
  std::string take_string() && { return std::move(text_); }
  const AnyArray& as_array() const;
  const AnyObject& as_object() const;
  // The value under key of an object, or nullptr.
  const Any* find(std::string_view key) const;

  friend bool operator==(const Any& a, const Any& b);

 private:
  Kind kind_ = Kind::Undefined;
  bool bool_ = false;
  double number_ = 0;
  int64_t integer_ = 0;
  std::string text_;
  std::shared_ptr<const AnyArray> array_;
  std::shared_ptr<const AnyObject> object_;
};

bool operator==(const Any& a, const Any& b);
inline bool operator!=(const Any& a, const Any& b) { return !(a == b); }

}  // namespace vmq::crdt
