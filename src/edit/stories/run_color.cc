/*
 * Brings hex colour text to one spelling, so that differently written but equal colours compare
 * equal as strings.
 */
#include "edit/stories/run_color.h"

namespace vmq::edit {

std::optional<std::string> normal_run_color(std::string_view color) {
  if (!color.empty() && color.front() == '#') color.remove_prefix(1);
  // Counted after one leading '#' is dropped: "#ff8800" leaves six and goes on, "##ff8800" leaves
  // seven and gives none.
  if (color.size() != 6 && color.size() != 8) return std::nullopt;
  std::string out = "#";
  for (char c : color) {
    if (c >= '0' && c <= '9') {
      out += c;
    } else if (c >= 'a' && c <= 'f') {
      out += static_cast<char>(c - 'a' + 'A');
    } else if (c >= 'A' && c <= 'F') {
      out += c;
    } else {
      return std::nullopt;
    }
  }
  return out;
}

std::string reported_run_color(std::string_view stored) {
  if (auto normal = normal_run_color(stored)) return std::move(*normal);
  return std::string(stored);
}

}  // namespace vmq::edit
