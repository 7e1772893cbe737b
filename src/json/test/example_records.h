// A small but varied record set, described the way model records are: the
// worked example of the JSON description API, and the records that the unit
// tests, the fuzz target and the benchmark read and write.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "json/codec.h"

namespace vmq::json::example {

// A named value: written "legacy" / "modern".
enum class Flavor : uint8_t { Legacy, Modern };

// Plain record, every field required ("struct Crop").
struct Crop {
  int32_t left = 0;
  int32_t top = 0;
  int32_t right = 0;
  int32_t bottom = 0;
  bool operator==(const Crop&) const = default;
};

// Members shared by every node, flattened into the node's object.
struct Header {
  uint32_t id = 0;
  std::string name;
  std::optional<std::string> description;  // written as null when none
  bool hidden = false;                     // defaulted, left out when false
  bool operator==(const Header&) const = default;
};

struct Box {
  Header header;
  std::optional<Crop> crop;   // left out when none
  std::vector<double> adjust;  // defaulted, left out when empty
  std::string geometry = "rect";  // defaulted, left out when "rect"
  bool operator==(const Box&) const = default;
};

struct Node;
struct Group {
  Header header;
  std::vector<Node> children;  // required
  bool operator==(const Group&) const;
};

// Internally tagged by "kind": {"kind":"box",...} / {"kind":"group",...}.
struct Node : std::variant<Box, Group> {
  using variant::variant;
};

// Adjacently tagged by "type"/"value": {"type":"followText"},
// {"type":"percent","value":0.5}, {"type":"points","value":12.0}.
struct BulletSize : std::variant<std::monostate, double, double> {
  using variant::variant;
};

// Untagged: a plain list of texts or a full object, tried in that order.
struct Cells {
  std::vector<std::string> texts;
  uint32_t height = 0;
  bool operator==(const Cells&) const = default;
};
struct Row : std::variant<std::vector<std::string>, Cells> {
  using variant::variant;
};

struct Slide {
  std::string part_path;                     // "partPath", required
  std::optional<std::string> layout;         // "layoutPartPath": optional, always written
  Flavor flavor = Flavor::Legacy;            // "flavor": defaulted
  OrderedTextMap color_map;                  // "colorMap": defaulted, always written
  std::vector<Node> shapes;                  // "shapes": defaulted
  std::map<std::string, int64_t> guides;     // "guides": sorted map, left out when empty
  std::optional<BulletSize> bullet_size;     // "bulletSize": left out when none
  std::vector<Row> rows;                     // "rows": defaulted, left out when empty
  std::optional<Value> extension;            // "extension": kept buffered, left out when none
  std::string bytes;                         // "hex": custom reader/writer (hex digits)
  double zoom = 1.0;                         // "zoom": defaulted
  uint64_t revision = 0;                     // "revision": defaulted
  uint8_t level = 0;                         // "level": defaulted
  bool operator==(const Slide&) const = default;
};

}  // namespace vmq::json::example

VMQ_JSON_DECLARE(vmq::json::example::Flavor)
VMQ_JSON_DECLARE(vmq::json::example::Crop)
VMQ_JSON_DECLARE(vmq::json::example::Header)
VMQ_JSON_DECLARE(vmq::json::example::Box)
VMQ_JSON_DECLARE(vmq::json::example::Group)
VMQ_JSON_DECLARE(vmq::json::example::Node)
VMQ_JSON_DECLARE(vmq::json::example::BulletSize)
VMQ_JSON_DECLARE(vmq::json::example::Cells)
VMQ_JSON_DECLARE(vmq::json::example::Row)
VMQ_JSON_DECLARE(vmq::json::example::Slide)
