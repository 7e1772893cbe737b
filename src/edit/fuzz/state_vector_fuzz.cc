// Fuzzes the reader of a peer's state vector: nothing crashes; a vector it
// takes writes back to bytes it reads as the same vector; and a diff against
// it, on a small deck, changes nothing of the deck.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "crdt/update/update.h"
#include "edit/session/collaboration.h"
#include "edit/session/open_session.h"
#include "edit/update/state_vector_reader.h"

namespace {

vmq::edit::SessionPtr small_deck() {
  vmq::pptx::PptxPackage package;
  package.presentation.slides.push_back({256, "rId2", "ppt/slides/slide1.xml"});
  vmq::pptx::Slide slide;
  slide.part_path = "ppt/slides/slide1.xml";
  package.slides.push_back(slide);
  auto session = vmq::edit::open_session(std::move(package), std::string(64, 'a'), 1);
  if (!session) std::abort();
  return std::move(*session);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace vmq;
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  auto read = edit::read_peer_state_vector(bytes);
  if (read) {
    auto again = edit::read_peer_state_vector(crdt::encode_state_vector(*read));
    if (!again || *again != *read) std::abort();
  }
  static edit::SessionPtr deck = small_deck();
  const std::string before = crdt::encode_state_as_update(deck->doc());
  auto diff = edit::session_diff(*deck, bytes);
  if (diff.ok() != read.ok()) std::abort();
  if (crdt::encode_state_as_update(deck->doc()) != before) std::abort();
  return 0;
}
