// Small packages built in memory for the loader tests.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "opc/package/package_part.h"

namespace vmq::pptx::load::testing {

inline constexpr const char* kRelTypes = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/";

// A relationship element for a ".rels" part.
std::string rel(const std::string& id, const std::string& type_tail, const std::string& target,
                const std::string& mode = "");
std::string rels_part(const std::vector<std::string>& relationships);

// A named set of parts; `set` replaces a part of the same name.
struct PackageBuilder {
  std::vector<std::pair<std::string, std::string>> parts;

  PackageBuilder& set(const std::string& name, const std::string& content);
  PackageBuilder& remove(const std::string& name);
  std::vector<uint8_t> build() const;
};

// Content types, package relationships and a presentation part holding
// `slide_ids` ("<p:sldId .../>" elements) and no masters.
PackageBuilder minimal_package(const std::string& slide_ids = "", const std::string& presentation_rels = "");

// A slide part with an optional extra root attribute text.
std::string slide_xml(const std::string& root_attributes = "", const std::string& tree = "");
// A notes slide whose body placeholder holds `paragraphs` ("<a:p>...</a:p>").
std::string notes_xml(const std::string& paragraphs, const std::string& extra_shapes = "");

}  // namespace vmq::pptx::load::testing
