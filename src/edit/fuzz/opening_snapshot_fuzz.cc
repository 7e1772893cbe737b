// Fuzzes the opening snapshot with whole archives.
#include <cstddef>
#include <cstdint>

#include "edit/fuzz/opening_snapshot_check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  vmq::edit::fuzzing::check_opening_snapshot({data, size});
  return 0;
}
