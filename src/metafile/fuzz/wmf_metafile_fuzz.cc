// WMF playback from arbitrary bytes. The standard header's type and size
// fields are stamped in (after a placeable header when the input starts with
// one), so the fuzzer spends its time on the records rather than on detection.
#include <cstdint>
#include <vector>

#include "metafile/fuzz/output_invariants.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<uint8_t> bytes(data, data + size);
  const bool placeable = size >= 4 && bytes[0] == 0xD7 && bytes[1] == 0xCD && bytes[2] == 0xC6 && bytes[3] == 0x9A;
  const size_t header = placeable ? 22 : 0;
  if (bytes.size() >= header + 18) {
    bytes[header] = (bytes[header] & 1) + 1;  // type 1 or 2
    bytes[header + 1] = 0;
    bytes[header + 2] = 9;
    bytes[header + 3] = 0;
  }
  vmq::metafile::fuzzing::check_paths(vmq::metafile::convert_metafile(bytes));
  return 0;
}
