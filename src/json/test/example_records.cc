// The JSON descriptions of the example records: a few lines per record.
#include "json/test/example_records.h"

#include "json/describe.h"

namespace vmq::json::example {
bool Group::operator==(const Group& other) const {
  return header == other.header && children == other.children;
}
}  // namespace vmq::json::example

namespace ex = vmq::json::example;

namespace {

// Custom field: bytes written as lowercase hex digits (the escape hatch that
// Base64 media fields use).
bool read_hex(vmq::json::FieldReader& r, std::string& out) {
  std::string text;
  if (!r.read(text)) return false;
  if (text.size() % 2) return r.fail("invalid value: odd number of hex digits, expected hex bytes");
  auto nibble = [](char c) {
    return c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
  };
  for (size_t i = 0; i < text.size(); i += 2) {
    int hi = nibble(text[i]), lo = nibble(text[i + 1]);
    if (hi < 0 || lo < 0) return r.fail("invalid value: not a hex digit, expected hex bytes");
    out.push_back(static_cast<char>(hi * 16 + lo));
  }
  return true;
}

bool write_hex(vmq::json::Writer& w, const std::string& bytes) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string text;
  for (unsigned char c : bytes) {
    text.push_back(kHex[c >> 4]);
    text.push_back(kHex[c & 15]);
  }
  return w.string(text);
}

}  // namespace

namespace vmq::json {

template <>
struct Describe<ex::Flavor> {
  static constexpr auto shape = named<ex::Flavor>("legacy", "modern");
};

template <>
struct Describe<ex::Crop> {
  using T = ex::Crop;
  static constexpr auto shape = record<T>("Crop",
      field("left", &T::left), field("top", &T::top), field("right", &T::right), field("bottom", &T::bottom));
};

template <>
struct Describe<ex::Header> {
  using T = ex::Header;
  static constexpr auto shape = record<T>("Header",
      field("id", &T::id),
      field("name", &T::name),
      field("description", &T::description),
      field("hidden", &T::hidden).defaulted().skip_if_false());
};

template <>
struct Describe<ex::Box> {
  using T = ex::Box;
  static constexpr auto shape = record<T>("Box",
      field("header", &T::header).flatten(),
      field("crop", &T::crop).skip_if_none(),
      field("adjust", &T::adjust).defaulted().skip_if_empty(),
      field("geometry", &T::geometry).defaulted().skip_if(+[](const std::string& g) { return g == "rect"; }));
};

template <>
struct Describe<ex::Group> {
  using T = ex::Group;
  static constexpr auto shape = record<T>("Group",
      field("header", &T::header).flatten(),
      field("children", &T::children));
};

template <>
struct Describe<ex::Node> {
  static constexpr auto shape = internally_tagged<ex::Node>("Node", "kind", "box", "group");
};

template <>
struct Describe<ex::BulletSize> {
  static constexpr auto shape =
      adjacently_tagged<ex::BulletSize>("BulletSize", "type", "value", "followText", "percent", "points");
};

template <>
struct Describe<ex::Cells> {
  using T = ex::Cells;
  static constexpr auto shape = record<T>("Cells",
      field("texts", &T::texts),
      field("height", &T::height).defaulted());
};

template <>
struct Describe<ex::Row> {
  static constexpr auto shape = untagged<ex::Row>("Row");
};

template <>
struct Describe<ex::Slide> {
  using T = ex::Slide;
  static constexpr auto shape = record<T>("Slide",
      field("partPath", &T::part_path),
      field("layoutPartPath", &T::layout),
      field("flavor", &T::flavor).defaulted(),
      field("colorMap", &T::color_map).defaulted(),
      field("shapes", &T::shapes).defaulted(),
      field("guides", &T::guides).defaulted().skip_if_empty(),
      field("bulletSize", &T::bullet_size).skip_if_none(),
      field("rows", &T::rows).defaulted().skip_if_empty(),
      field("extension", &T::extension).defaulted().skip_if_none(),
      field("hex", &T::bytes).defaulted().skip_if_empty().read_with(read_hex).write_with(write_hex),
      field("zoom", &T::zoom).defaulted(),
      field("revision", &T::revision).defaulted(),
      field("level", &T::level).defaulted());
};

}  // namespace vmq::json

VMQ_JSON_DEFINE(ex::Flavor)
VMQ_JSON_DEFINE(ex::Crop)
VMQ_JSON_DEFINE(ex::Header)
VMQ_JSON_DEFINE(ex::Box)
VMQ_JSON_DEFINE(ex::Group)
VMQ_JSON_DEFINE(ex::Node)
VMQ_JSON_DEFINE(ex::BulletSize)
VMQ_JSON_DEFINE(ex::Cells)
VMQ_JSON_DEFINE(ex::Row)
VMQ_JSON_DEFINE(ex::Slide)
