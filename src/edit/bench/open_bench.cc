// Open benchmark: for each deck given, the best time of loading the package
// and opening its session (the checks; then the fingerprint and the deck
// document, which a session builds when first needed and is built here at
// once), the best of each stage, and the size of the opened document's full-state
// update. One JSON line per deck.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <variant>
#include <vector>

#include "edit/bench/bench_files.h"
#include "edit/session/fingerprint.h"
#include "edit/session/open_session.h"
#include "pptx/load/package_loader.h"

using vmq::edit::bench::json_text;
using vmq::edit::bench::read_file;

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: %s ROUNDS DECK...\n", argv[0]);
    return 2;
  }
  const int rounds = std::max(1, std::atoi(argv[1]));
  for (int i = 2; i < argc; ++i) {
    const auto bytes = read_file(argv[i]);
    double best = -1, best_load = -1, best_session = -1, best_document = -1;
    size_t update_bytes = 0;
    std::string error;
    const auto keep_min = [](double& best_so_far, double seconds) {
      best_so_far = best_so_far < 0 ? seconds : std::min(best_so_far, seconds);
    };
    for (int r = 0; r < rounds; ++r) {
      using Clock = std::chrono::steady_clock;
      const auto start = Clock::now();
      auto loaded = vmq::pptx::load::parse_package(bytes, vmq::pptx::ParseLimits{});
      if (auto* failed = std::get_if<vmq::opc::PackageError>(&loaded)) {
        error = failed->display();
        break;
      }
      const auto loaded_at = Clock::now();
      auto session = vmq::edit::open_session(std::move(std::get<vmq::pptx::PptxPackage>(loaded)),
                                             vmq::edit::source_fingerprint(bytes), 1);
      if (!session) {
        error = vmq::edit::fmt_edit_error(session.error());
        break;
      }
      const auto opened_at = Clock::now();
      (*session)->doc();
      const auto built_at = Clock::now();
      update_bytes = vmq::edit::cached_full_update(**session)->size();
      keep_min(best, std::chrono::duration<double>(built_at - start).count());
      keep_min(best_load, std::chrono::duration<double>(loaded_at - start).count());
      keep_min(best_session, std::chrono::duration<double>(opened_at - loaded_at).count());
      keep_min(best_document, std::chrono::duration<double>(built_at - opened_at).count());
    }
    if (!error.empty()) {
      std::printf("{\"deck\":%s,\"ok\":false,\"error\":%s}\n", json_text(argv[i]).c_str(), json_text(error).c_str());
    } else {
      std::printf(
          "{\"deck\":%s,\"ok\":true,\"seconds\":%.9f,\"loadSeconds\":%.9f,\"sessionSeconds\":%.9f,"
          "\"documentSeconds\":%.9f,\"updateBytes\":%zu,\"sourceBytes\":%zu}\n",
          json_text(argv[i]).c_str(), best, best_load, best_session, best_document, update_bytes, bytes.size());
    }
    std::fflush(stdout);
  }
  return 0;
}
