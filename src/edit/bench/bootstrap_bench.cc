// Bootstrap benchmark: loads every deck given once, then times, best of
// ROUNDS per deck in CPU time, writing the package text alone and the whole bootstrap of
// the deck document (package text, rows, stories, comments) into a fresh
// document. One JSON line per deck and a last line with the sums, plus the
// package text bytes so the write rate can be derived.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <iterator>
#include <string>
#include <variant>
#include <vector>

#include "edit/bootstrap/bootstrap_document.h"
#include "edit/bootstrap/package_text.h"
#include "edit/schema/deck_schema.h"
#include "pptx/load/package_loader.h"

namespace {

std::vector<uint8_t> read_file(const char* path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The calling thread's CPU time: the bootstrap runs on one thread, and CPU
// time stays comparable while other work shares the machine.
double thread_seconds() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

template <typename F>
double best_seconds(int rounds, F&& run) {
  double best = 1e300;
  for (int round = 0; round < rounds; ++round) {
    const double start = thread_seconds();
    run();
    best = std::min(best, thread_seconds() - start);
  }
  return best;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: %s ROUNDS DECK...\n", argv[0]);
    return 2;
  }
  const int rounds = std::max(1, std::atoi(argv[1]));
  double text_total = 0, bootstrap_total = 0;
  size_t text_bytes_total = 0, decks = 0;
  for (int i = 2; i < argc; ++i) {
    const auto bytes = read_file(argv[i]);
    auto loaded = vmq::pptx::load::parse_package(bytes, vmq::pptx::ParseLimits{});
    if (!std::holds_alternative<vmq::pptx::PptxPackage>(loaded)) continue;
    const auto& package = std::get<vmq::pptx::PptxPackage>(loaded);
    size_t text_bytes = 0;
    const double text_seconds = best_seconds(rounds, [&] { text_bytes = vmq::edit::write_package_text(package).size(); });
    bool ok = true;
    const double bootstrap_seconds = best_seconds(rounds, [&] {
      vmq::crdt::Doc doc(vmq::edit::kBootstrapClientId);
      ok = ok && !vmq::edit::bootstrap_document(doc, package, "0123456789abcdef");
    });
    std::printf("{\"deck\":\"%s\",\"ok\":%s,\"textSeconds\":%.9f,\"textBytes\":%zu,\"bootstrapSeconds\":%.9f}\n",
                argv[i], ok ? "true" : "false", text_seconds, text_bytes, bootstrap_seconds);
    text_total += text_seconds;
    bootstrap_total += bootstrap_seconds;
    text_bytes_total += text_bytes;
    ++decks;
  }
  std::printf("{\"decks\":%zu,\"textSeconds\":%.9f,\"textBytes\":%zu,\"textMBps\":%.1f,\"bootstrapSeconds\":%.9f}\n",
              decks, text_total, text_bytes_total, text_bytes_total / 1e6 / std::max(text_total, 1e-12),
              bootstrap_total);
  return 0;
}
