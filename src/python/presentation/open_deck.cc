// The join point with the package loader and the deck document.
#include "python/presentation/deck_session.h"

namespace vmq::python {

Result<std::unique_ptr<DeckSession>> open_deck(std::span<const std::uint8_t>,
                                               const ParseLimitValues&, std::uint64_t) {
  // The package loader and the edit session are not part of this build yet.
  return BindingError(BindingText{"package loader not available"});
}

}  // namespace vmq::python
