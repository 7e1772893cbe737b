// Reads arbitrary bytes as each request type, once with tagged unions read
// in one pass where they can be and once with every union buffered: both
// readings must give the same record or the same message and position.
// Whatever reads must write a text that reads back to the same record.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "edit/requests/proposal_json.h"
#include "edit/requests/request_json.h"
#include "json/describe.h"

namespace {

template <typename T>
std::string outcome(const vmq::json::Result<T>& r) {
  return r.ok() ? "ok: " + vmq::json::to_json(*r) : r.error().text();
}

template <typename T>
void check(std::string_view input) {
  auto one_pass = vmq::json::from_bytes<T>(input);
  auto buffered = vmq::json::from_bytes_buffered<T>(input);
  const std::string written = outcome(one_pass);
  if (written != outcome(buffered)) std::abort();
  if (!one_pass.ok()) return;
  auto again = vmq::json::from_text<T>(written.substr(4));
  if (!again.ok() || outcome(again) != written) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view input(reinterpret_cast<const char*>(data), size);
  check<vmq::edit::EditRequest>(input);
  check<vmq::edit::FindRequest>(input);
  check<vmq::edit::ReadRequest>(input);
  check<vmq::edit::ProposalRequest>(input);
  // A step alone and a target alone, as the request's members.
  check<vmq::edit::EditStep>(input);
  check<vmq::edit::TextTarget>(input);
  check<vmq::edit::ProposalEdit>(input);
  return 0;
}
