#include "pptx/model/text/named_value_json.h"

#include <string>

#include "json/describe.h"
#include "json/detail/unexpected.h"

namespace vmq::pptx::detail {

namespace {

bool match(const NamedValueRules& rules, std::string_view name, size_t& index) {
  for (size_t i = 0; i < rules.count; ++i) {
    if (rules.names[i] == name) {
      index = i;
      return true;
    }
  }
  return false;
}

bool unknown(json::FieldReader& reader, const NamedValueRules& rules, std::string_view name) {
  return reader.fail(json::detail::unknown_variant(name, rules.names, rules.count));
}

}  // namespace

bool read_named_value(json::FieldReader& reader, const NamedValueRules& rules, size_t& index) {
  // Names are short; gathering the value first keeps one rule set for text
  // and buffered input.
  json::Value value;
  if (!reader.buffer(value)) return false;
  return read_named_value(reader, value, rules, index);
}

bool read_named_value(json::FieldReader& reader, const json::Value& value, const NamedValueRules& rules,
                      size_t& index) {
  switch (value.kind()) {
    case json::Value::Kind::String:
      if (match(rules, value.as_string(), index)) return true;
      return unknown(reader, rules, value.as_string());
    case json::Value::Kind::Object: {
      const json::Object& members = value.as_object();
      if (members.size() != 1) return reader.fail(json::detail::invalid_value("map", "map with a single key"));
      if (!match(rules, members[0].first, index)) return unknown(reader, rules, members[0].first);
      const json::Value& unit = members[0].second;
      bool empty_object = unit.is_object() && unit.as_object().empty();
      if (unit.is_null() || (rules.empty_object_as_unit && empty_object)) return true;
      return reader.fail(json::detail::invalid_type(unit.unexpected(), "unit variant"));
    }
    case json::Value::Kind::U64:
    case json::Value::Kind::I64:
      if (rules.index_when_buffered && reader.from_buffered_value()) {
        if (value.kind() == json::Value::Kind::U64 && value.as_u64() < rules.count) {
          index = static_cast<size_t>(value.as_u64());
          return true;
        }
        return reader.fail(json::detail::invalid_value(
            value.unexpected(), "variant index 0 <= i < " + std::to_string(rules.count)));
      }
      break;
    default: break;
  }
  return reader.fail(json::detail::invalid_type(value.unexpected(), "string or map"));
}

}  // namespace vmq::pptx::detail
