// Fuzzes peer updates on an opened deck (the repository's sample deck,
// client 1, whose scratch replica has taken one empty update, so the input
// goes through the incremental gate): whatever the bytes, nothing crashes; a
// refused update leaves the deck's whole state exactly as it was; an
// accepted one leaves a deck the whole-deck gate passes with the snapshot
// the merge reported, and whose state a fresh replica takes in turn.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "crdt/update/update.h"
#include "edit/session/open_from_bytes.h"
#include "edit/session/remote_update.h"
#include "edit/snapshot/deck_snapshot.h"

namespace {

const std::vector<uint8_t>& sample_deck() {
  static const std::vector<uint8_t> bytes = [] {
    std::ifstream in(std::filesystem::path(VMQ_REPO_ROOT) / "samples" / "sample.pptx", std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }();
  return bytes;
}

vmq::edit::SessionPtr open_replica(uint64_t client) {
  auto session = vmq::edit::open_session_from_bytes(sample_deck(), vmq::pptx::ParseLimits{}, client);
  if (!session) std::abort();  // the sample always opens
  return std::move(*session);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace vmq;
  auto deck = open_replica(1);
  if (!edit::apply_remote_update(*deck, std::string_view("\0\0", 2))) std::abort();
  const std::string before = crdt::encode_state_as_update(deck->doc());
  const uint64_t version = deck->version();
  const std::string_view update(reinterpret_cast<const char*>(data), size);
  auto merged = edit::apply_remote_update(*deck, update);
  if (!merged) {
    if (crdt::encode_state_as_update(deck->doc()) != before || deck->version() != version) std::abort();
    return 0;
  }
  auto whole = edit::package_from_meta(deck->doc(), &deck->package());
  if (!whole || !(whole->snapshot == **merged)) std::abort();
  auto other = open_replica(2);
  if (!edit::apply_remote_update(*other, crdt::encode_state_as_update(deck->doc(), other->doc().state_vector()))) {
    std::abort();
  }
  return 0;
}
