// The DeckSession of an opened deck.
//
// Until the deck document's edit session is wired in, this session answers
// from the loaded package itself: the records are built once at opening,
// with the same ids the deck document gives its rows, and never change
// (nothing can edit the deck yet).
#pragma once

#include <cstdint>
#include <memory>

#include "pptx/model/package/pptx_package.h"
#include "python/presentation/deck_session.h"

namespace vmq::python {

// Builds the session's records; runs without the interpreter lock.
std::unique_ptr<DeckSession> make_engine_session(pptx::PptxPackage package,
                                                 std::uint64_t client_id);

}  // namespace vmq::python
