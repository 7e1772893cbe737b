#include "opc/package/part_path.h"

namespace vmq::opc {
namespace {

// Whether `name` is its own normal form: no backslash and every segment
// neither empty, "." nor "..". Nearly every entry name is, and is then
// checked in one pass without being rebuilt.
bool is_plain_path(std::string_view name) {
  if (name.empty()) return false;
  size_t segment_start = 0;
  for (size_t i = 0; i <= name.size(); ++i) {
    if (i < name.size() && name[i] != '/') {
      if (name[i] == '\\') return false;
      continue;
    }
    const std::string_view segment = name.substr(segment_start, i - segment_start);
    if (segment.empty() || segment == "." || segment == "..") return false;
    segment_start = i + 1;
  }
  return true;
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
