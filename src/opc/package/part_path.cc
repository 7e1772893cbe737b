#include "opc/package/part_path.h"

namespace vmq::opc {
namespace {

// Whether `name` is its own normal form: no backslash and every segment
// neither empty, "." nor "..". Nearly every entry name is, and is then
// checked without being rebuilt.
bool is_plain_path(std::string_view name) {
  if (name.empty() || name.find('\\') != std::string_view::npos) return false;
  // Segment by segment, each end found by one search.
  for (size_t start = 0;;) {
    const size_t slash = name.find('/', start);
    const std::string_view segment = name.substr(start, slash == std::string_view::npos ? slash : slash - start);
    if (segment.empty() || segment == "." || segment == "..") return false;
    if (slash == std::string_view::npos) return true;
    start = slash + 1;
  }
}

}  // namespace

bool is_normal_part_path(std::string_view name) {
  return is_plain_path(name) && !(name.size() >= 2 && name[1] == ':');
}

std::optional<std::string> normalize_part_path(std::string_view name) {
  if (is_plain_path(name)) {
    if (name.size() >= 2 && name[1] == ':') return std::nullopt;
    return std::string(name);
  }
  std::string slashed(name);
  for (char& c : slashed) {
    if (c == '\\') c = '/';
  }
  if (!slashed.empty() && slashed[0] == '/') return std::nullopt;
  if (slashed.size() >= 2 && slashed[1] == ':') return std::nullopt;

  std::string normal;
  normal.reserve(slashed.size());
  size_t start = 0;
  while (start <= slashed.size()) {
    size_t end = slashed.find('/', start);
    if (end == std::string::npos) end = slashed.size();
    const std::string_view segment(slashed.data() + start, end - start);
    if (segment == "..") return std::nullopt;
    if (!segment.empty() && segment != ".") {
      if (!normal.empty()) normal += '/';
      normal += segment;
    }
    start = end + 1;
  }
  if (normal.empty()) return std::nullopt;
  return normal;
}

}  // namespace vmq::opc
