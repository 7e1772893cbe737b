// Reads arbitrary bytes as each example record type; whatever reads must
// write back to a text that reads again and writes back identically.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "json/describe.h"
#include "json/test/example_records.h"

namespace {

template <typename T>
void round_trip(std::string_view input) {
  auto first = vmq::json::from_bytes<T>(input);
  if (!first.ok()) {
    (void)first.error().text();
    return;
  }
  std::string written = vmq::json::to_json(*first);
  auto second = vmq::json::from_text<T>(written);
  if (!second.ok()) std::abort();
  if (vmq::json::to_json(*second) != written) std::abort();
  vmq::json::BudgetedWriter exact(written.size());
  if (vmq::json::write_budgeted(exact, *second) || exact.remaining() != 0) std::abort();
  if (!written.empty()) {
    vmq::json::BudgetedWriter short_one(written.size() - 1);
    if (!vmq::json::write_budgeted(short_one, *second)) std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view input(reinterpret_cast<const char*>(data), size);
  namespace ex = vmq::json::example;
  round_trip<ex::Slide>(input);
  round_trip<ex::Node>(input);
  round_trip<std::vector<ex::Row>>(input);
  round_trip<vmq::json::Value>(input);
  round_trip<ex::BulletSize>(input);
  // The buffered step over the same value.
  auto value = vmq::json::from_bytes<vmq::json::Value>(input);
  if (value.ok()) {
    auto node = vmq::json::from_value<ex::Node>(*value);
    if (node.ok()) {
      std::string written = vmq::json::to_json(*node);
      if (!vmq::json::from_text<ex::Node>(written).ok()) std::abort();
    }
  }
  return 0;
}
