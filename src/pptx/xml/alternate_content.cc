#include "pptx/xml/alternate_content.h"

#include <string>
#include <string_view>

#include "pptx/xml/queries.h"
#include "pptx/xml/text_decoding.h"

namespace vmq::pptx {
namespace {

bool is_understood_namespace(const XmlString* uri) {
  return uri && (*uri == kDrawingMlMainNamespace || *uri == kPresentationMlMainNamespace);
}

// Whether every prefix in the Choice's "Requires" value (at least one) maps to
// a namespace this reader understands.
bool choice_qualifies(const XmlElement& choice, const XmlElement& alternate_content) {
  const XmlString* requires_value = get_attribute(choice, "Requires");
  if (!requires_value) return false;
  const std::string_view value = *requires_value;
  bool any_prefix = false;
  size_t pos = 0;
  size_t token_begin = 0;
  auto check_token = [&](size_t token_end) {
    if (token_end == token_begin) return true;
    any_prefix = true;
    std::string declaration = "xmlns:";
    declaration.append(value.substr(token_begin, token_end - token_begin));
    const XmlString* uri = get_attribute(choice, declaration);
    if (!uri) uri = get_attribute(alternate_content, declaration);
    return is_understood_namespace(uri);
  };
  while (pos < value.size()) {
    const size_t before = pos;
    if (xml::is_white_space(xml::next_code_point(value, pos))) {
      if (!check_token(before)) return false;
      token_begin = pos;
    }
  }
  if (!check_token(value.size())) return false;
  return any_prefix;
}

}  // namespace

std::optional<size_t> select_alternate_content(const XmlElement& alternate_content) {
  std::optional<size_t> fallback;
  for (size_t position = 0; position < alternate_content.children.size(); ++position) {
    const XmlElement* branch = alternate_content.children[position].as_element();
    if (!branch) continue;
    const std::string_view local = local_name(branch->name);
    if (local == "Fallback") {
      if (!fallback) fallback = position;
    } else if (local == "Choice" && choice_qualifies(*branch, alternate_content)) {
      return position;
    }
  }
  return fallback;
}

}  // namespace vmq::pptx
