// Times convert_metafile over the given files (best of several passes each)
// and over built-in hostile inputs, printing one JSON line per input:
// {"file", "bytes", "format", "plays", "paths", "reason", "recordType", "seconds"}.
//
//   bench_metafile [--passes N] [--hostile] FILE...
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "metafile/metafile.h"

namespace {

using Bytes = std::vector<uint8_t>;

void put32(Bytes& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

// An EMF header of 88 bytes (bounds 0..99), then `fill` records of
// SETBKMODE and an end-of-file record.
Bytes emf_of_records(size_t records) {
  Bytes out;
  const uint32_t header[22] = {1, 88, 0, 0, 99, 99, 0, 0, 0, 0, 0x464D4520, 0x10000, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0};
  for (uint32_t v : header) put32(out, v);
  for (size_t i = 2; i < records; ++i) {
    put32(out, 18);
    put32(out, 12);
    put32(out, 1);
  }
  const uint32_t eof[5] = {14, 20, 0, 16, 20};
  for (uint32_t v : eof) put32(out, v);
  return out;
}

Bytes garbage(size_t size, bool emf_head) {
  Bytes out(size);
  uint64_t state = 0x9E3779B97F4A7C15ull;
  for (uint8_t& b : out) {
    state ^= state << 13, state ^= state >> 7, state ^= state << 17;
    b = static_cast<uint8_t>(state);
  }
  if (emf_head) {
    const Bytes head = emf_of_records(2);
    std::copy(head.begin(), head.begin() + 88, out.begin());
  }
  return out;
}

void report(const std::string& name, const Bytes& bytes, int passes) {
  const std::span<const uint8_t> view(bytes.data(), bytes.size());
  const vmq::metafile::MetafileDiagnosis d = vmq::metafile::diagnose_metafile(view);
  double best = 1e30;
  for (int pass = 0; pass < passes; ++pass) {
    const auto start = std::chrono::steady_clock::now();
    auto paths = vmq::metafile::convert_metafile(view);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    best = std::min(best, seconds);
    if (paths.has_value() != d.plays) std::abort();
  }
  const char* format = d.format == vmq::metafile::MetafileDiagnosis::Format::kEmf   ? "EMF"
                       : d.format == vmq::metafile::MetafileDiagnosis::Format::kWmf ? "WMF"
                                                                                    : "none";
  std::printf("{\"file\": \"%s\", \"bytes\": %zu, \"format\": \"%s\", \"plays\": %s, \"paths\": %zu, "
              "\"reason\": \"%s\", \"recordType\": %lld, \"seconds\": %.9f}\n",
              name.c_str(), bytes.size(), format, d.plays ? "true" : "false", d.paths, d.reason.c_str(),
              d.record_type ? static_cast<long long>(*d.record_type) : -1LL, best);
}

}  // namespace

int main(int argc, char** argv) {
  int passes = 5;
  bool hostile = false;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--passes" && i + 1 < argc) {
      passes = std::max(1, std::atoi(argv[++i]));
    } else if (arg == "--hostile") {
      hostile = true;
    } else {
      std::ifstream in(arg, std::ios::binary);
      const Bytes bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
      report(arg, bytes, passes);
    }
  }
  if (hostile) {
    report("hostile: 64 MB of garbage", garbage(64u << 20, false), 1);
    report("hostile: 64 MB of garbage after an EMF header", garbage(64u << 20, true), 1);
    report("hostile: EMF of 200,001 records", emf_of_records(200001), 1);
    report("hostile: EMF of 200,000 records", emf_of_records(200000), 1);
  }
  return 0;
}
