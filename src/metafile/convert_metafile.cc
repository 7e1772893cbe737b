#include "metafile/metafile.h"

#include "metafile/playback.h"

namespace vmq::metafile {

namespace {

constexpr uint32_t kEmfSignature = 0x464D4520;  // " EMF"
constexpr uint32_t kPlaceableKey = 0x9AC6CDD7;

Playback play(std::span<const uint8_t> bytes) {
  const ByteView view(bytes);
  Playback out;
  if (view.size() >= 58 && view.u32(0) == 1 && view.u32(40) == kEmfSignature && view.u32(4) >= 88) {
    out.diagnosis.format = MetafileDiagnosis::Format::kEmf;
    play_emf_stream(view, out);
    return out;
  }
  if (view.size() >= 4) {
    const bool placeable = view.u32(0) == kPlaceableKey;
    const uint64_t header = placeable ? 22 : 0;
    if ((!placeable || view.size() >= 24) && (view.u16(header) == 1 || view.u16(header) == 2) &&
        view.u16(header + 2) == 9 && view.holds(header, 12)) {
      out.diagnosis.format = MetafileDiagnosis::Format::kWmf;
      play_wmf_stream(view, header, out);
      return out;
    }
  }
  out.diagnosis.reason = "no metafile";
  return out;
}

}  // namespace

bool has_metafile_signature(std::span<const uint8_t> bytes) {
  const ByteView view(bytes);
  if (view.size() < 4) return false;
  const uint32_t first = view.u32(0);
  if (first == 1) return view.size() >= 44 && view.u32(40) == kEmfSignature;
  return first == kPlaceableKey || first == 0x00090001 || first == 0x00090002;
}

void refuse_record(Playback& out, uint32_t type, const char* reason) {
  out.diagnosis.record_type = type;
  out.diagnosis.reason = reason;
}

const char* abort_reason(const MetafilePlayer& player) {
  if (player.command_count > kMaxPathCommands) return "too many path commands";
  if (player.output.size() >= kMaxMetafilePaths) return "too many paths";
  return "coordinate out of range";
}

void finish_playback(MetafilePlayer& player, Playback& out) {
  std::optional<std::vector<MetafilePath>> paths = player.finish();
  if (paths) {
    out.diagnosis.plays = true;
    out.diagnosis.paths = paths->size();
    out.paths = std::move(*paths);
  } else {
    out.diagnosis.reason = player.aborted ? abort_reason(player) : "no paths";
  }
}

std::optional<std::vector<MetafilePath>> convert_metafile(std::span<const uint8_t> bytes) {
  Playback result = play(bytes);
  if (!result.diagnosis.plays) return std::nullopt;
  return std::move(result.paths);
}

MetafileDiagnosis diagnose_metafile(std::span<const uint8_t> bytes) { return play(bytes).diagnosis; }

}  // namespace vmq::metafile
