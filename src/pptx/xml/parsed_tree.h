// A parsed part held for reading. A tree as the parser builds it owns no
// memory outside its root's arena: its arrays, and the bytes its strings
// view, all live there. This holder gives the tree out as const only, so
// that stays true, and it goes down by freeing the arena at once, without
// visiting a node.
#pragma once

#include <string_view>
#include <utility>

#include "opc/package/shared_bytes.h"
#include "opc/package_error.h"
#include "pptx/xml/element.h"
#include "pptx/xml/parse_budget.h"

namespace vmq::pptx {

class ParsedTree {
 public:
  ParsedTree(ParsedTree&& other) noexcept = default;  // the root moves shallowly, arena and all
  ParsedTree& operator=(ParsedTree&&) = delete;
  ParsedTree(const ParsedTree&) = delete;
  ParsedTree& operator=(const ParsedTree&) = delete;
  ~ParsedTree() { root_.drop_as_parsed(); }

  const XmlElement& root() const { return root_; }

 private:
  friend opc::PackageResult<ParsedTree> parse_xml_tree(std::string_view, std::string_view, ParseBudget&);
  friend opc::PackageResult<ParsedTree> parse_shared_xml_tree(const opc::SharedBytes&, std::string_view,
                                                               ParseBudget&);
  // Only for a root straight from the parser; `input` holds the bytes its
  // strings view when the arena does not.
  explicit ParsedTree(XmlElement&& root, opc::SharedBytes input = {})
      : input_(std::move(input)), root_(std::move(root)) {}
  static opc::PackageResult<ParsedTree> hold(opc::PackageResult<XmlElement>&& parsed, opc::SharedBytes input = {});

  opc::SharedBytes input_;  // declared first, so it outlives the root
  XmlElement root_;
};

// parse_xml_part, holding the result for reading.
opc::PackageResult<ParsedTree> parse_xml_tree(std::string_view bytes, std::string_view part, ParseBudget& budget);
// The same over a part's shared bytes, which the tree views in place and
// holds instead of copying them into its arena.
opc::PackageResult<ParsedTree> parse_shared_xml_tree(const opc::SharedBytes& bytes, std::string_view part,
                                                     ParseBudget& budget);

}  // namespace vmq::pptx
