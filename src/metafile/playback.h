// Playback of a whole metafile: its frame, the walk over its records and the
// verdict. convert_metafile and diagnose_metafile share it.
#pragma once

#include <cstdint>
#include <vector>

#include "metafile/bytes/byte_view.h"
#include "metafile/metafile.h"
#include "metafile/player/metafile_player.h"

namespace vmq::metafile {

struct Playback {
  MetafileDiagnosis diagnosis;
  std::vector<MetafilePath> paths;  // only when the diagnosis says it plays
};

// `bytes` has passed the EMF signature checks.
void play_emf_stream(const ByteView& bytes, Playback& out);
// `bytes` has passed the WMF checks; the standard header starts at `header`.
void play_wmf_stream(const ByteView& bytes, uint64_t header, Playback& out);

// Shared verdicts: a record refused by its player (or read past its end), and
// the end of playback.
void refuse_record(Playback& out, uint32_t type, const char* reason);
// Which limit an aborted player ran into.
const char* abort_reason(const MetafilePlayer& player);
void finish_playback(MetafilePlayer& player, Playback& out);

}  // namespace vmq::metafile
