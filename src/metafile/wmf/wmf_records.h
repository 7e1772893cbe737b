// The WMF record player: one record against the player, true to go on and
// false to refuse the record (and with it the whole picture).
#pragma once

#include <cstdint>

#include "metafile/bytes/byte_view.h"
#include "metafile/player/metafile_player.h"

namespace vmq::metafile {

inline constexpr uint16_t kMetaEof = 0x0000;
inline constexpr uint16_t kMetaSetWindowOrg = 0x020B;
inline constexpr uint16_t kMetaSetWindowExt = 0x020C;

// Any record but the end record; `record` spans exactly the record's bytes.
bool play_wmf_records(MetafilePlayer& player, const ByteView& record, uint16_t function);

}  // namespace vmq::metafile
