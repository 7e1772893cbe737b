// Every XML and relationship part of every shared corpus deck, for tests
// that check a property of each part.
#pragma once

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string_view>
#include <variant>
#include <vector>

#include "opc/package/package_entries.h"

namespace vmq::pptx::testing {

inline std::filesystem::path corpus_directory() {
  return std::filesystem::path(VMQ_REPO_ROOT) / ".." / "shared" / "corpus" / "pptx";
}

// Calls `visit(deck, part path, part text)` for each part of the decks whose
// entries read; false when the corpus is absent.
inline bool for_each_corpus_xml_part(
    const std::function<void(const std::filesystem::path&, std::string_view, std::string_view)>& visit) {
  const std::filesystem::path corpus = corpus_directory();
  if (!std::filesystem::is_directory(corpus)) return false;
  for (const auto& file : std::filesystem::directory_iterator(corpus)) {
    if (file.path().extension() != ".pptx") continue;
    std::ifstream in(file.path(), std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto entries = opc::read_package_entries(bytes);
    auto* read = std::get_if<opc::PackageEntries>(&entries);
    if (!read) continue;
    for (const opc::PackagePart& part : read->parts) {
      if (!part.path.ends_with(".xml") && !part.path.ends_with(".rels")) continue;
      visit(file.path(), part.path,
            std::string_view(reinterpret_cast<const char*>(part.bytes.data()), part.bytes.size()));
    }
  }
  return true;
}

}  // namespace vmq::pptx::testing
