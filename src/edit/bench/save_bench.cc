// Save benchmark: for each deck given, the stages of saving it after its
// last slide was moved first (so the deck is changed and its document
// built): reading the current snapshot, the baseline snapshot of the source
// package, the plan, and writing the package; and an unchanged save. Best
// of the rounds per stage, one JSON line per deck.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <variant>
#include <vector>

#include "edit/bench/bench_files.h"
#include "edit/rows/root_access.h"
#include "edit/save/save_deck.h"
#include "edit/save/save_plan.h"
#include "edit/session/open_session.h"
#include "edit/snapshot/package_snapshot.h"
#include "edit/snapshot/session_snapshot.h"
#include "pptx/load/package_loader.h"
#include "pptx/write/save_package.h"

namespace {

using vmq::edit::bench::json_text;
using vmq::edit::bench::read_file;

using Clock = std::chrono::steady_clock;

double seconds_since(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

void keep_min(double& best, double seconds) { best = best < 0 ? seconds : std::min(best, seconds); }

}  // namespace

int main(int argc, char** argv) {
  namespace edit = vmq::edit;
  if (argc < 3) {
    std::fprintf(stderr, "usage: %s ROUNDS DECK...\n", argv[0]);
    return 2;
  }
  // atoi gives 0 for text that is not a number. Raising it to 1 makes each timed stage run at
  // least once, so the starting -1 is not printed as a time.
  const int rounds = std::max(1, std::atoi(argv[1]));
  for (int i = 2; i < argc; ++i) {
    const auto bytes = read_file(argv[i]);
    auto loaded = vmq::pptx::load::parse_package(bytes, vmq::pptx::ParseLimits{});
    if (!std::holds_alternative<vmq::pptx::PptxPackage>(loaded)) {
      std::printf("{\"deck\":%s,\"ok\":false}\n", json_text(argv[i]).c_str());
      continue;
    }
    const auto& package = std::get<vmq::pptx::PptxPackage>(loaded);
    auto session = edit::open_session(package, 1);
    // The edit below moves the last slide to the front, which changes nothing in a deck of fewer
    // than two slides.
    if (!session.ok() || package.slides.size() < 2) {
      std::printf("{\"deck\":%s,\"ok\":false}\n", json_text(argv[i]).c_str());
      continue;
    }
    double unchanged = -1, current = -1, baseline = -1, plan = -1, write = -1, whole = -1;
    size_t out_bytes = 0;
    // These saves must come before the slide move: the same session is edited below and is not set
    // back, so later saves see a changed deck.
    for (int r = 0; r < rounds; ++r) {
      auto start = Clock::now();
      auto same = edit::save_deck(**session);
      keep_min(unchanged, seconds_since(start));
      if (!same.ok()) return 1;
    }
    {
      // The block ends the transaction's lifetime before the timed rounds start reading the
      // document.
      auto& doc = (*session)->doc();
      auto txn = doc.transact();
      auto order = *edit::slide_order(doc);
      // The id is read before the removal takes it out of the array. An order of a, b, c becomes
      // c, a, b.
      const std::string last = edit::array_strings(order).back();
      order.remove_range(*txn, order.length() - 1, 1);
      order.insert(*txn, 0, {vmq::crdt::Any::string(last)});
    }
    // Nothing in this loop edits the session or the package, so each round repeats the same work
    // and the best times can be compared.
    for (int r = 0; r < rounds; ++r) {
      auto start = Clock::now();
      auto snapshot = edit::snapshot_deck(**session);
      keep_min(current, seconds_since(start));
      start = Clock::now();
      auto source = edit::snapshot_of_package(package);
      keep_min(baseline, seconds_since(start));
      start = Clock::now();
      auto planned = edit::plan_save(*snapshot, *source, package);
      keep_min(plan, seconds_since(start));
      start = Clock::now();
      auto written = vmq::pptx::write::save_package(package, *planned);
      keep_min(write, seconds_since(start));
      start = Clock::now();
      // The whole save is timed by a call of its own, so its time is not the sum of the four
      // stages above. The output size comes from this call too.
      auto saved = edit::save_deck(**session);
      keep_min(whole, seconds_since(start));
      if (!saved.ok()) return 1;
      out_bytes = saved->size();
    }
    std::printf(
        "{\"deck\":%s,\"ok\":true,\"sourceBytes\":%zu,\"outBytes\":%zu,\"unchangedSeconds\":%.9f,"
        "\"currentSeconds\":%.9f,\"baselineSeconds\":%.9f,\"planSeconds\":%.9f,\"writeSeconds\":%.9f,"
        "\"saveSeconds\":%.9f}\n",
        json_text(argv[i]).c_str(), bytes.size(), out_bytes, unchanged, current, baseline, plan, write, whole);
  }
  return 0;
}
