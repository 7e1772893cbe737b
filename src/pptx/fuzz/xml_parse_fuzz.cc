// Fuzzes the XML part parser. Whatever parses must serialise to text that
// parses again, and serialisation must be stable from the second round on;
// a tree held read-only must equal it and own nothing outside its arena.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

#include "pptx/xml/alternate_content.h"
#include "pptx/xml/parsed_tree.h"
#include "pptx/xml/parser.h"
#include "pptx/xml/queries.h"
#include "pptx/xml/serialize.h"

namespace {

using vmq::pptx::XmlElement;

const XmlElement* parse(std::string_view bytes, vmq::pptx::ParseBudget& budget, XmlElement& storage) {
  auto result = vmq::pptx::parse_xml_part(bytes, "fuzz.xml", budget);
  if (auto* error = std::get_if<vmq::opc::PackageError>(&result)) {
    if (error->display().empty()) __builtin_trap();
    return nullptr;
  }
  storage = std::get<XmlElement>(std::move(result));
  return &storage;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  vmq::pptx::ParseLimits limits;
  limits.max_xml_depth = 64;
  limits.max_attributes_per_element = 16;
  vmq::pptx::ParseBudget budget(limits);
  XmlElement tree;
  if (!parse(input, budget, tree)) return 0;

  // Exercise the read-only walks.
  std::string text;
  vmq::pptx::collect_text(tree, text);
  (void)vmq::pptx::find_descendants(tree, "sp");
  (void)vmq::pptx::paragraph_plain_text(tree.children);
  (void)vmq::pptx::select_alternate_content(tree);
  XmlElement copy = tree;
  if (!(copy == tree)) __builtin_trap();

  // The read-only holder frees its tree without visiting a node: anything a
  // node owned of its own would leak, which the leak checker reports.
  {
    vmq::pptx::ParseBudget held_budget(limits);
    auto held = vmq::pptx::parse_xml_tree(input, "fuzz.xml", held_budget);
    const auto* held_tree = std::get_if<vmq::pptx::ParsedTree>(&held);
    if (!held_tree || !(held_tree->root() == tree)) __builtin_trap();
  }

  // Serialised output must read back (with room for what the first parse admitted).
  vmq::pptx::ParseLimits generous;
  generous.max_xml_depth = 128;
  generous.max_attributes_per_element = 32;
  const std::string first = vmq::pptx::serialize_xml_document(tree);
  vmq::pptx::ParseBudget second_budget(generous);
  XmlElement second_tree;
  if (!parse(first, second_budget, second_tree)) __builtin_trap();
  const std::string second = vmq::pptx::element_to_string(second_tree);
  vmq::pptx::ParseBudget third_budget(generous);
  XmlElement third_tree;
  if (!parse(second, third_budget, third_tree)) __builtin_trap();
  if (vmq::pptx::element_to_string(third_tree) != second) __builtin_trap();
  return 0;
}
