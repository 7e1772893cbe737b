// Reading a named value (a plain enumeration written as its name) by hand:
// its name as a string, or an object whose one key is the name. Shared by
// the capitals and overflow values, whose accepted forms differ slightly
// from the JSON core's stock named values.
#pragma once

#include <cstddef>
#include <string_view>

#include "json/codec.h"

namespace vmq::json {
class FieldReader;  // json/describe.h
}  // namespace vmq::json

namespace vmq::pptx::detail {

struct NamedValueRules {
  const std::string_view* names;
  size_t count;
  bool index_when_buffered;   // a buffered integer 0..count-1 names a value
  bool empty_object_as_unit;  // {"name":{}} as well as {"name":null}
};

// Reads the value at hand into `index`; false with the reader's error.
bool read_named_value(json::FieldReader& reader, const NamedValueRules& rules, size_t& index);
// The same for the value at hand gathered already into `value`.
bool read_named_value(json::FieldReader& reader, const json::Value& value, const NamedValueRules& rules,
                      size_t& index);

}  // namespace vmq::pptx::detail
