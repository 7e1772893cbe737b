#include "svg/precheck.h"

#include <algorithm>
#include <set>
#include <utility>
#include <vector>

namespace vmq::svg {
namespace {

bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

}  // namespace

SvgRejection precheck_svg_markup(std::string_view text) {
  if (static_cast<size_t>(std::count(text.begin(), text.end(), '<')) > kMaxMarkupBytes) return SvgRejection::TooLarge;
  if (static_cast<size_t>(std::count(text.begin(), text.end(), '=')) > kMaxMarkupBytes) return SvgRejection::TooLarge;

  std::vector<size_t> open;  // declarations in scope at each open element
  open.reserve(kMaxOpenElements);
  std::set<std::pair<std::string_view, std::string_view>> distinct;
  const size_t n = text.size();
  size_t pos = 0;
  auto skip_past = [&](size_t from, std::string_view terminator) {
    const size_t at = text.find(terminator, from);
    if (at == std::string_view::npos) return false;
    pos = at + terminator.size();
    return true;
  };
  while (true) {
    const size_t lt = text.find('<', pos);
    if (lt == std::string_view::npos) return kAccepted;
    if (lt + 1 == n) return SvgRejection::Malformed;
    const std::string_view rest = text.substr(lt);
    if (rest.starts_with("<!--")) {
      if (!skip_past(lt + 4, "-->")) return SvgRejection::Malformed;
      continue;
    }
    if (rest.starts_with("<![CDATA[")) {
      if (!skip_past(lt + 9, "]]>")) return SvgRejection::Malformed;
      continue;
    }
    if (rest.starts_with("<?")) {
      if (!skip_past(lt + 2, "?>")) return SvgRejection::Malformed;
      continue;
    }
    if (rest.starts_with("<!")) return SvgRejection::Declaration;
    if (rest.starts_with("</")) {
      if (!skip_past(lt + 2, ">")) return SvgRejection::Malformed;
      if (!open.empty()) open.pop_back();
      continue;
    }
    // A start tag: the name, then attributes up to ">" or "/>".
    size_t p = lt + 1;
    while (p < n && !is_blank(text[p]) && text[p] != '/' && text[p] != '>') ++p;
    if (p == n) return SvgRejection::Malformed;
    size_t attributes = 0, declarations = 0;
    bool empty_element = false;
    while (true) {
      while (p < n && is_blank(text[p])) ++p;
      if (p == n) return SvgRejection::Malformed;
      if (text[p] == '/') {
        if (p + 1 >= n || text[p + 1] != '>') return SvgRejection::Malformed;
        empty_element = true;
        p += 2;
        break;
      }
      if (text[p] == '>') {
        ++p;
        break;
      }
      const size_t name_begin = p;
      while (p < n && !is_blank(text[p]) && text[p] != '/' && text[p] != '=' && text[p] != '>') ++p;
      const std::string_view name = text.substr(name_begin, p - name_begin);
      while (p < n && is_blank(text[p])) ++p;
      if (p == n || text[p] != '=') return SvgRejection::Malformed;
      ++p;
      while (p < n && is_blank(text[p])) ++p;
      if (p == n || (text[p] != '"' && text[p] != '\'')) return SvgRejection::Malformed;
      const size_t close = text.find(text[p], p + 1);
      if (close == std::string_view::npos) return SvgRejection::Malformed;
      const std::string_view value = text.substr(p + 1, close - p - 1);
      p = close + 1;
      ++attributes;
      if (name == "xmlns" || name.starts_with("xmlns:")) {
        distinct.emplace(name, value);
        ++declarations;
      }
    }
    const size_t in_scope = (open.empty() ? 0 : open.back()) + declarations;
    if (attributes > kMaxTagAttributes || in_scope > kMaxNamespaceDeclarations ||
        distinct.size() > kMaxNamespaceDeclarations)
      return SvgRejection::TooLarge;
    if (!empty_element) {
      if (open.size() == kMaxOpenElements) return SvgRejection::TooDeep;
      open.push_back(in_scope);
    }
    pos = p;
  }
}

}  // namespace vmq::svg
