// List auto-numbering shared by rendering and export: counters per level of
// one text body, advanced paragraph by paragraph, and the label each
// paragraph shows in front of its text.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <variant>

#include "pptx/model/text/bullet.h"

namespace vmq::edit {

inline constexpr uint32_t kListLevels = 9;
inline constexpr uint32_t kMaxShownListNumber = 52767;

struct ListNumberingState {
  std::array<uint32_t, kListLevels> counters{};  // 0: no list running at the level
  std::array<uint32_t, kListLevels> starts{};
};

struct ListLabelNone {
  bool operator==(const ListLabelNone&) const = default;
};
struct ListLabelCharacter {
  std::string text;
  bool operator==(const ListLabelCharacter&) const = default;
};
// A number under a scheme this code does not know.
struct ListLabelNumber {
  uint32_t n = 0;
  bool operator==(const ListLabelNumber&) const = default;
};
struct ListLabelFormatted {
  std::string text;
  uint32_t n = 0;
  bool operator==(const ListLabelFormatted&) const = default;
};

using ListLabel = std::variant<ListLabelNone, ListLabelCharacter, ListLabelNumber, ListLabelFormatted>;

ListLabel format_autonumber(ListNumberingState& state, const std::optional<pptx::Bullet>& bullet, uint32_t level,
                            bool has_content);

// The text drawn in front of the paragraph; empty for no label.
std::string next_list_number(const ListLabel& label);

}  // namespace vmq::edit
