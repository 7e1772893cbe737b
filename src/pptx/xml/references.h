// Entity and character references: the five predefined entities and numeric
// character references; nothing is ever looked up in a document type.
#pragma once

#include <string>
#include <string_view>

namespace vmq::pptx::xml {

enum class ReferenceContext { Content, AttributeValue };

enum class ReferenceStatus {
  Resolved,
  Malformed,  // `message` tells why
  Unsafe,     // an undeclared entity, or a character XML does not allow (content only)
};

// Appends the character a reference stands for. `name` is the text between
// "&" and ";". In attribute values every fault is malformed.
ReferenceStatus resolve_reference(std::string_view name, ReferenceContext context, std::string& out,
                                  std::string& message);

// Normalises a decoded attribute value: tab, line feed, carriage return and a
// CR LF pair each become one space; references become their characters.
// Returns false with `message` on a bad reference.
bool normalize_attribute_value(std::string_view decoded, std::string& out, std::string& message);

}  // namespace vmq::pptx::xml
