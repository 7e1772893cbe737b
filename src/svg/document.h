// The parsed form of a picture text: a flat list of nodes in document order
// with names resolved against their namespace declarations. Parsed by the
// project's XML tokenizer; a document type is refused, never processed, and
// only the predefined entities and character references resolve.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "svg/rejection.h"

namespace vmq::svg {

inline constexpr std::string_view kSvgNamespace = "http://www.w3.org/2000/svg";
inline constexpr std::string_view kXlinkNamespace = "http://www.w3.org/1999/xlink";
inline constexpr std::string_view kXmlNamespace = "http://www.w3.org/XML/1998/namespace";

// Nodes the parser makes, at most; the next one fails the parse.
inline constexpr size_t kMaxDocumentNodes = 131'072;

enum class NodeKind : uint8_t { Element, Text, Comment, ProcessingInstruction };

struct SvgAttribute {
  std::string local;
  std::string ns;  // empty: no namespace
  std::string value;
};

inline constexpr uint32_t kNoNode = UINT32_MAX;

struct SvgNode {
  NodeKind kind = NodeKind::Element;
  uint32_t parent = kNoNode;
  std::string local;  // elements
  std::string ns;     // elements; empty: no namespace
  bool has_ns = false;
  std::vector<SvgAttribute> attributes;
  std::vector<uint32_t> children;
  std::string text;  // text nodes: the character data
};

struct SvgDocument {
  std::vector<SvgNode> nodes;  // document order; nodes[root] is the root element
  uint32_t root = kNoNode;
  size_t source_bytes = 0;

  const SvgNode& root_element() const { return nodes[root]; }
  // The value of the element's first attribute with this local name and no
  // namespace, or null.
  const std::string* attribute(const SvgNode& element, std::string_view local) const;
};

struct ParsedSvg {
  SvgRejection code = kAccepted;  // Declaration for a document type, Malformed otherwise
  SvgDocument document;
};

ParsedSvg parse_svg_document(std::string_view text);

}  // namespace vmq::svg
