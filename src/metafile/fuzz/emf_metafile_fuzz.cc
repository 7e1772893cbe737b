// EMF playback from arbitrary bytes. Inputs long enough for a header get the
// EMF signature stamped in, so the fuzzer spends its time on the records
// rather than on detection; shorter ones are converted as they are.
#include <cstdint>
#include <vector>

#include "metafile/fuzz/output_invariants.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<uint8_t> bytes(data, data + size);
  if (bytes.size() >= 88) {
    const uint8_t type[4] = {1, 0, 0, 0};
    const uint8_t signature[4] = {0x20, 0x45, 0x4D, 0x46};
    for (int i = 0; i < 4; ++i) bytes[i] = type[i], bytes[40 + i] = signature[i];
    if (bytes[4] < 88 && bytes[5] == 0 && bytes[6] == 0 && bytes[7] == 0) bytes[4] = 88;
  }
  vmq::metafile::fuzzing::check_paths(vmq::metafile::convert_metafile(bytes));
  return 0;
}
