// The EMF record players: one record against the player, true to go on and
// false to refuse the record (and with it the whole picture).
#pragma once

#include <cstdint>

#include "metafile/bytes/byte_view.h"
#include "metafile/player/metafile_player.h"

namespace vmq::metafile {

// Any record but end-of-file, the header included. `record` spans exactly
// the record's bytes.
bool play_emf_records(MetafilePlayer& player, const ByteView& record, uint32_t type);

// The block transfer (EMR_BITBLT) without a source bitmap.
bool play_emf_bitblt(MetafilePlayer& player, const ByteView& record);
// EMR_GRADIENTFILL: rectangles in up to 64 strips, triangles in up to 64 bands.
bool play_emf_gradient_fill(MetafilePlayer& player, const ByteView& record);

}  // namespace vmq::metafile
