// Parses a set of XML parts repeatedly and prints the throughput as one JSON
// line. Input file: for each part, its byte length as 8 little-endian bytes
// followed by the bytes. Usage: bench_xml_parse <parts file> <seconds>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "pptx/xml/parser.h"

namespace {

std::vector<std::string> read_parts(const char* path) {
  std::ifstream in(path, std::ios::binary);
  const std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::vector<std::string> parts;
  size_t pos = 0;
  while (pos + 8 <= all.size()) {
    uint64_t length = 0;
    for (int i = 7; i >= 0; --i) length = (length << 8) | static_cast<unsigned char>(all[pos + i]);
    pos += 8;
    if (length > all.size() - pos) break;
    parts.push_back(all.substr(pos, length));
    pos += length;
  }
  return parts;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: %s <parts file> <seconds>\n", argv[0]);
    return 2;
  }
  const std::vector<std::string> parts = read_parts(argv[1]);
  const double seconds = std::atof(argv[2]);
  uint64_t bytes_per_round = 0;
  for (const std::string& part : parts) bytes_per_round += part.size();

  const vmq::pptx::ParseLimits limits;
  size_t failures = 0;
  uint64_t rounds = 0;
  const auto start = std::chrono::steady_clock::now();
  double elapsed = 0;
  do {
    for (const std::string& part : parts) {
      // One budget per part: a round over the corpus is not one package read.
      vmq::pptx::ParseBudget budget(limits);
      auto tree = vmq::pptx::parse_xml_part(part, "bench.xml", budget);
      if (rounds == 0 && std::holds_alternative<vmq::opc::PackageError>(tree)) ++failures;
    }
    ++rounds;
    elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  } while (elapsed < seconds);

  const double mb_per_s = static_cast<double>(bytes_per_round) * static_cast<double>(rounds) / elapsed / 1e6;
  std::printf("{\"parts\": %zu, \"bytes\": %llu, \"rounds\": %llu, \"seconds\": %.6f, \"mb_per_s\": %.3f, "
              "\"failures\": %zu}\n",
              parts.size(), static_cast<unsigned long long>(bytes_per_round), static_cast<unsigned long long>(rounds),
              elapsed, mb_per_s, failures);
  return 0;
}
