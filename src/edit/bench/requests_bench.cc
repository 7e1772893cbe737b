// Request benchmark: reads a batch-edit request text from a file and
// decodes it repeatedly for a while (UTF-8 checked, as the binding reads a
// request); prints the best time as one JSON line.
//
//   bench_requests <file> <seconds>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "edit/requests/request_json.h"

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: bench_requests <file> <seconds>\n");
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const double seconds = std::atof(argv[2]);
  using clock = std::chrono::steady_clock;
  auto since = [](clock::time_point t) { return std::chrono::duration<double>(clock::now() - t).count(); };

  auto first = vmq::edit::read_edit_request(text);
  if (!first.ok()) {
    std::fprintf(stderr, "read failed: %s\n", first.error().text().c_str());
    return 1;
  }
  const size_t steps = first->steps.size();
  double best = 1e30;
  const auto start = clock::now();
  do {
    const auto t0 = clock::now();
    auto request = vmq::edit::read_edit_request(text);
    best = std::min(best, since(t0));
    if (!request.ok() || request->steps.size() != steps) return 1;
  } while (since(start) < seconds);
  std::printf("{\"bytes\":%zu,\"steps\":%zu,\"seconds\":%.6f}\n", text.size(), steps, best);
  return 0;
}
