// Reading the parts of one stage side by side while keeping the outcome of
// reading them one after another under the shared budget.
//
// Each part is first read on its own with a fresh budget (same limits). Then,
// in part order, a part whose own counts still fit under the shared totals is
// taken and its counts are charged; any other part (it failed alone, or its
// counts would break a limit) is read again in turn under the shared budget,
// which gives exactly the error, or the result, of the one-by-one read.
// This holds because every per-part read is a function of its inputs and
// limits only, and the shared counts only grow.
#pragma once

#include <algorithm>
#include <optional>
#include <utility>
#include <variant>
#include <vector>

#include "opc/package/package_entries.h"
#include "opc/package_error.h"
#include "pptx/load/load_pool.h"
#include "pptx/xml/parse_budget.h"

namespace vmq::pptx::load {

// Whether adding every count of `spent` to `budget` keeps each total within
// its limit (and free of overflow).
bool fits_within(const ParseBudget& budget, const ParseBudget& spent);
// Adds every count of `spent` to `budget`; only after fits_within said yes.
void add_spent(ParseBudget& budget, const ParseBudget& spent);

// The inflated size of the part under `name` (0 when there is none): the
// weight by which the reads of a round are ordered.
uint64_t part_size(const opc::PartLookup& lookup, std::string_view name);

// One part read ahead of its turn with counts of its own, for take_in_turn.
template <typename T>
struct ReadAhead {
  std::optional<T> value;  // none when the read failed on its own
  ParseBudget spent;
};

// `read(budget)` returns PackageResult<T>.
template <typename T, typename Read>
ReadAhead<T> read_ahead(const ParseLimits& limits, Read&& read) {
  ReadAhead<T> ahead{std::nullopt, ParseBudget(limits)};
  opc::PackageResult<T> result = read(ahead.spent);
  if (auto* value = std::get_if<T>(&result)) ahead.value = std::move(*value);
  return ahead;
}

// The part in its turn, as read_parts_in_order takes one: what was read
// ahead (if anything) when its counts still fit under `budget`, which is
// then charged with them; otherwise `read` under `budget` itself.
template <typename T, typename Read>
opc::PackageResult<T> take_in_turn(std::optional<ReadAhead<T>>& ahead, ParseBudget& budget, Read&& read) {
  if (ahead && ahead->value && fits_within(budget, ahead->spent)) {
    add_spent(budget, ahead->spent);
    return std::move(*ahead->value);
  }
  return read(budget);
}

// Parts taken per round: bounds the results held ahead of the in-order
// charging, so a hostile package cannot have many parts read past the one
// that breaks a limit.
inline constexpr size_t kPartsPerThreadPerRound = 4;

// `read(i, budget)` reads part i and returns PackageResult<T>; `weight(i)` is
// a rough cost of reading it (its bytes): within a round the heaviest parts
// start first, so one big part does not begin last and hold up the round.
// Without a pool (or with one part) every part is read in order under
// `budget`.
template <typename T, typename Read, typename Weight>
opc::PackageResult<std::vector<T>> read_parts_in_order(LoadPool* pool, size_t count, ParseBudget& budget,
                                                       Read&& read, Weight&& weight) {
  std::vector<T> results;
  results.reserve(count);
  auto read_in_turn = [&](size_t index) -> std::optional<opc::PackageError> {
    opc::PackageResult<T> result = read(index, budget);
    if (auto* error = std::get_if<opc::PackageError>(&result)) return std::move(*error);
    results.push_back(std::move(std::get<T>(result)));
    return std::nullopt;
  };
  if (!pool || pool->threads() < 2 || count < 2) {
    for (size_t index = 0; index < count; ++index) {
      if (auto error = read_in_turn(index)) return std::move(*error);
    }
    return results;
  }

  const size_t round_size = static_cast<size_t>(pool->threads()) * kPartsPerThreadPerRound;
  // Each slot is written by the one task that reads its part and read here
  // only after run() has returned, which orders the two.
  std::vector<std::optional<ReadAhead<T>>> ahead;
  std::vector<size_t> heaviest_first;
  for (size_t first = 0; first < count; first += round_size) {
    const size_t in_round = std::min(round_size, count - first);
    ahead.clear();
    ahead.resize(in_round);
    heaviest_first.resize(in_round);
    for (size_t offset = 0; offset < in_round; ++offset) heaviest_first[offset] = offset;
    std::stable_sort(heaviest_first.begin(), heaviest_first.end(),
                     [&](size_t a, size_t b) { return weight(first + a) > weight(first + b); });
    pool->run(in_round, [&](size_t task) {
      const size_t offset = heaviest_first[task];
      ahead[offset] = read_ahead<T>(*budget.limits,
                                    [&](ParseBudget& part_budget) { return read(first + offset, part_budget); });
    });
    // Charged in part order, so the shared counts grow as in the read in turn.
    for (size_t offset = 0; offset < in_round; ++offset) {
      opc::PackageResult<T> result =
          take_in_turn(ahead[offset], budget, [&](ParseBudget& shared) { return read(first + offset, shared); });
      if (auto* error = std::get_if<opc::PackageError>(&result)) return std::move(*error);
      results.push_back(std::move(std::get<T>(result)));
      ahead[offset].reset();
    }
  }
  return results;
}

}  // namespace vmq::pptx::load
