// Fuzzes the opening snapshot with whole archives, then edits the deck as
// the input directs (directed_edits.h).
#include <cstddef>
#include <cstdint>

#include "edit/fuzz/directed_edits.h"
#include "edit/fuzz/opening_snapshot_check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::span<const uint8_t> deck(data, size);
  auto package = vmq::edit::fuzzing::check_opening_snapshot(deck);
  if (package) vmq::edit::fuzzing::check_directed_edits(std::move(*package), deck);
  return 0;
}
