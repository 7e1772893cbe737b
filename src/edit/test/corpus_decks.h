// The shared corpus decks for tests that open real packages; an empty list
// when the shared data is not beside the repository.
#pragma once

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

namespace vmq::edit::testing {

inline std::vector<std::filesystem::path> corpus_decks() {
  const std::filesystem::path dir = std::filesystem::path(VMQ_REPO_ROOT "/../shared") / "corpus" / "pptx";
  std::vector<std::filesystem::path> decks;
  if (!std::filesystem::is_directory(dir)) return decks;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    if (entry.path().extension() == ".pptx") decks.push_back(entry.path());
  }
  std::sort(decks.begin(), decks.end());
  return decks;
}

inline std::vector<uint8_t> read_bytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace vmq::edit::testing
