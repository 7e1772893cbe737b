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
  ValueSource child(const Value& value) const { return ValueSource(value, *error_); }

  bool fail(std::string message) {
    *error_ = Error{std::move(message), 0, 0};
    return false;
  }
  // "invalid type: {this value}, expected {expecting}"
  bool invalid_type(std::string_view expecting);
  Error& error() { return *error_; }

 private:
  const Value* value_;
  Error* error_;
};

}  // namespace vmq::json
