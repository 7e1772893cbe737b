// ValueSource: reading the second step of a union from a buffered Value.
// Its errors carry no position (an enclosing TextSource adds one).
#pragma once

#include <string>
#include <string_view>

#include "json/error.h"
#include "json/value.h"

namespace vmq::json {

class ValueSource {
 public:
  ValueSource(const Value& value, Error& error) : value_(&value), error_(&error) {}

  const Value& value() const { return *value_; }
  // A source over a member or element of this value, sharing the error.
  ValueSource child(const Value& value) const { return ValueSource(value, *error_, depth_ + 1); }
  // A source over a value standing in place of this one (the members of a
  // union without its tag), at the same depth.
  ValueSource sibling(const Value& value) const { return ValueSource(value, *error_, depth_); }
  // Values the reader builds nest at most 127 levels; one built otherwise
  // is refused beyond that rather than read with unbounded recursion.
  bool too_deep() const { return depth_ > 128; }

  bool fail(std::string message) {
    *error_ = Error{std::move(message), 0, 0};
    return false;
  }
  // "invalid type: {this value}, expected {expecting}"
  bool invalid_type(std::string_view expecting);
  Error& error() { return *error_; }

 private:
  ValueSource(const Value& value, Error& error, int depth) : value_(&value), error_(&error), depth_(depth) {}
  const Value* value_;
  Error* error_;
  int depth_ = 1;
};

}  // namespace vmq::json
