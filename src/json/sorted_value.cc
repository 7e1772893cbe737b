#include "json/sorted_value.h"

#include <algorithm>

namespace vmq::json {

SortedValue& SortedValue::put(std::string key, SortedValue value) {
  Object& members = std::get<Object>(data_);
  // Keys usually arrive in order, so the end is tried first.
  auto at = members.end();
  if (!members.empty() && !(members.back().first < key)) {
    at = std::lower_bound(members.begin(), members.end(), key,
                          [](const Member& m, const std::string& k) { return m.first < k; });
  }
  if (at != members.end() && at->first == key) {
    at->second = std::move(value);
    return at->second;
  }
  return members.insert(at, Member(std::move(key), std::move(value)))->second;
}

const SortedValue* SortedValue::find(std::string_view key) const {
  const Object& members = std::get<Object>(data_);
  auto at = std::lower_bound(members.begin(), members.end(), key,
                             [](const Member& m, std::string_view k) { return std::string_view(m.first) < k; });
  if (at != members.end() && at->first == key) return &at->second;
  return nullptr;
}

SortedValue& SortedValue::push(SortedValue value) {
  Array& items = std::get<Array>(data_);
  items.push_back(std::move(value));
  return items.back();
}

// Recursion follows the depth of a value built by code, not of input.
bool write_sorted_value(Writer& w, const SortedValue& v) {
  switch (v.kind()) {
    case SortedValue::Kind::Null: return w.null();
    case SortedValue::Kind::Bool: return w.boolean(v.as_bool());
    case SortedValue::Kind::U64: return w.u64(v.as_u64());
    case SortedValue::Kind::I64: return w.i64(v.as_i64());
    case SortedValue::Kind::F64: return w.f64(v.as_f64());
    case SortedValue::Kind::String: return w.string(v.as_string());
    case SortedValue::Kind::Array:
      if (!w.begin_array()) return false;
      for (const SortedValue& item : v.as_array()) {
        if (!write_sorted_value(w, item)) return false;
      }
      return w.end_array();
    case SortedValue::Kind::Object:
      if (!w.begin_object()) return false;
      for (const SortedValue::Member& m : v.as_object()) {
        if (!w.key(m.first) || !write_sorted_value(w, m.second)) return false;
      }
      return w.end_object();
  }
  return false;
}

std::string sorted_value_json(const SortedValue& value) {
  std::string out;
  {
    Writer w(out, Writer::Staged{});
    write_sorted_value(w, value);
  }
  return out;
}

}  // namespace vmq::json
