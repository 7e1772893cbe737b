// The read-out and search requests.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vmq::edit {

// Where a search looks: one slide, one shape on it, or one story of that
// shape. A story without its shape reads; the search refuses it.
struct FindScope {
  std::string slideId;
  std::optional<std::string> shapeId;
  std::optional<std::string> storyId;
  bool operator==(const FindScope&) const = default;
};

struct FindRequest {
  std::string text;
  std::optional<FindScope> within;  // none: the whole deck
  std::optional<uint32_t> limit;    // none: the search's default
  bool operator==(const FindRequest&) const = default;
};

struct ReadRequest {
  std::optional<std::vector<std::string>> slideIds;  // none: every slide in deck order
  bool operator==(const ReadRequest&) const = default;
};

}  // namespace vmq::edit
